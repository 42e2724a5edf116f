// The stored home's text: any input either fails to read or reads into a building whose text,
// read again and written again, is the same text (saves and change checks rely on it).
#include <string>

#include "fuzz_common.h"
#include "model/building_json.h"

QUILL_FUZZ_QUIET()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = quill::fuzz::Text(data, size);
  if (auto building = quill::ReadBuildingJson(text)) {
    const std::string first = quill::BuildingToJson(*building);
    auto again = quill::ReadBuildingJson(first);
    if (!again) quill::fuzz::Fail("a written building does not read back");
    if (quill::BuildingToJson(*again) != first) quill::fuzz::Fail("write, read, write changed the text");
  }
  if (auto floor = quill::ReadFloorJson(text)) {
    const std::string first = quill::FloorToJson(*floor);
    auto again = quill::ReadFloorJson(first);
    if (!again) quill::fuzz::Fail("a written floor does not read back");
    if (quill::FloorToJson(*again) != first) quill::fuzz::Fail("floor write, read, write changed the text");
  }
  quill::LoadStoredBuilding(text);
  return 0;
}
