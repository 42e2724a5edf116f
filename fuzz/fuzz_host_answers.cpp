// The host's answers to each operation, through the same entry points and pending-call registry as
// a real answer. The first byte picks the operation (low four bits) and the road: bit 4 set takes
// the answer as an error, bit 5 set takes the rest as the whole envelope text (its identifier is
// "fuzz"); otherwise the rest is the answer's value, wrapped in an envelope as the host does.
#include <functional>
#include <string>

#include "engine/base/main_thread_queue.h"
#include "fuzz_common.h"
#include "host/host_call.h"
#include "host/native_method_center.h"
#include "host/robot_map_records.h"

QUILL_FUZZ_QUIET()

namespace {

template <class Resp>
quill::WrapResponseAction Pending(bool& answered) {
  return quill::WrapResponseAction::JsonFlatten<Resp>([&answered](quill::Result<Resp> result) {
    answered = true;
    if (result.IsFailure()) (void)result.error().ToString();
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  using Make = std::function<quill::WrapResponseAction(bool&)>;
  static const Make kOperations[] = {
      Pending<quill::FetchDeviceResponse>,    Pending<quill::FetchRoomResponse>,
      Pending<quill::FetchRobotMapResponse>,  Pending<quill::CreateRoomResponse>,
      Pending<quill::DeleteRoomResponse>,     Pending<quill::RenameRoomResponse>,
      Pending<quill::SetDeviceStateResponse>, Pending<quill::RefreshSate>,
      Pending<quill::SaveBuildingResponse>,
  };
  constexpr size_t kCount = sizeof kOperations / sizeof kOperations[0];
  const Make& make = kOperations[(data[0] & 0x0F) % kCount];
  const bool asError = data[0] & 0x10;
  const bool wholeEnvelope = data[0] & 0x20;
  const std::string rest(quill::fuzz::Text(data + 1, size - 1));

  bool answered = false;
  quill::NativeMethodCenter::AddAction("fuzz", make(answered));
  const std::string text = wholeEnvelope ? rest : quill::CallbackPayload::WrapValue("fuzz", rest);
  if (asError)
    quill::NativeMethodCenter::OnApiError(text);
  else
    quill::NativeMethodCenter::OnApiOk(text);
  engine::MainThreadQueue::Instance().Drain();
  // A well-formed envelope around any value must reach the caller: nothing may stay pending.
  if (!wholeEnvelope && !answered) quill::fuzz::Fail("a wrapped answer never reached its caller");
  // Drop what an unmatched envelope left pending.
  if (quill::NativeMethodCenter::IsPending("fuzz")) {
    quill::NativeMethodCenter::PopActionFromPayload(quill::CallbackPayload("fuzz", ""));
  }
  engine::MainThreadQueue::Instance().Clear();
  return 0;
}
