// The host's string table: any text either fails to read or gives a full table whose text reads
// back to the same table.
#include <string>

#include "engine/base/json_record.h"
#include "fuzz_common.h"
#include "services/global_localization.h"

QUILL_FUZZ_QUIET()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto table = quill::GlobalLocalization::FromJson(quill::fuzz::Text(data, size));
  if (!table) return 0;
  const std::string first = engine::json::ToJson(*table);
  auto again = quill::GlobalLocalization::FromJson(first);
  if (!again) quill::fuzz::Fail("a written string table does not read back");
  if (engine::json::ToJson(*again) != first) quill::fuzz::Fail("string table write, read, write changed the text");
  (void)table->GetTextForKey(std::string(quill::fuzz::Text(data, size < 40 ? size : 40)));
  return 0;
}
