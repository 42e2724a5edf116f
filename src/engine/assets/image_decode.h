// PNG and JPEG decoding into 8-bit RGBA pixels, the form textures are made from.
//
// Decoding is refused, with one log line and no result, for data that is not a PNG or JPEG the
// decoder can read, and for images wider or taller than the cap: a hostile or broken file must
// not make the app allocate without bound.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// The largest width or height accepted by default (a 4096 x 4096 RGBA image is 64 MiB).
inline constexpr int kMaxImageSide = 4096;

// Decoded pixels, rows from the top, 4 bytes per pixel (R, G, B, A; straight alpha).
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Decodes `bytes` (PNG or JPEG). `label` names the source in the log line of a failure. Returns
// null, after logging "image decode failed: <label> (<reason>)", when the data does not decode
// or a side exceeds `maxSide`.
std::shared_ptr<const DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string_view label,
                                                int maxSide = kMaxImageSide);

// Reads and decodes an image file (for instance a device icon from the host's icon folder).
// A missing or unreadable file gives null and a log line naming the path.
std::shared_ptr<const DecodedImage> DecodeImageFile(const std::filesystem::path& path,
                                                    int maxSide = kMaxImageSide);

}  // namespace engine
