// The furniture catalogue and the material records, both text assets of the resource archive.
// The first byte picks the reader.
#include "engine/assets/material_record.h"
#include "engine/assets/model_resource_config.h"
#include "fuzz_common.h"

QUILL_FUZZ_QUIET()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = quill::fuzz::Text(data + 1, size - 1);
  if (data[0] & 1) {
    std::string why;
    (void)engine::ParseMaterialRecord(text, &why);
  } else {
    engine::ModelResourceConfig config = engine::ParseModelResourceConfig(text);
    engine::ApplyCatalogueFixUps(config);
  }
  return 0;
}
