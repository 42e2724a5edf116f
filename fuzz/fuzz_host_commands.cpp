// Commands from the host. The first byte picks a command name (its value is the rest of the input)
// or, past the last name, takes the whole rest as the generic envelope {"methodName", "value"}.
// Queued work runs before the next input.
#include <string>
#include <vector>

#include "engine/base/main_thread_queue.h"
#include "fuzz_common.h"
#include "host/native_invoke_quill_proxy.h"
#include "host/native_method_center.h"

QUILL_FUZZ_QUIET()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::vector<std::string> names = quill::NativeInvokeQuillProxy::Instance().MethodNames();
  const std::string rest(quill::fuzz::Text(data + 1, size - 1));
  const size_t pick = data[0] % (names.size() + 1);
  if (pick < names.size())
    quill::NativeInvokeQuillProxy::Instance().NativeInvokeQuill(names[pick], rest);
  else
    quill::NativeMethodCenter::OnNativeInvokeQuill(rest);
  engine::MainThreadQueue::Instance().Drain();
  engine::MainThreadQueue::Instance().Clear();
  return 0;
}
