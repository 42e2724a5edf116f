// PNG and JPEG decoding, with the default size cap.
#include <span>

#include "engine/assets/image_decode.h"
#include "fuzz_common.h"

QUILL_FUZZ_QUIET()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto image = engine::DecodeImage(std::span<const uint8_t>(data, size), "fuzz");
  if (image && image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4)
    quill::fuzz::Fail("decoded pixels do not match the size");
  return 0;
}
