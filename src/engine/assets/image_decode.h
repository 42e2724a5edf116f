// PNG and JPEG decoding into 8-bit RGBA pixels, the form textures are made from.
//
// Decoding is refused, with one log line and no result, for data that is not a PNG or JPEG the
// decoder can read, for images wider or taller than the cap, and for image files past the file
// size cap: a hostile or broken file must not make the app allocate without bound. Where the
// picture is shown small (device icons), a `fitSide` reduces it while it is decoded, so a huge
// image costs the memory of the small one.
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
// The largest image file read; a larger one is refused from its size, before any byte is read.
// Real icons and map previews are far smaller.
inline constexpr uint64_t kMaxImageFileBytes = uint64_t{16} << 20;
// The smallest `fitSide` honoured (smaller ones are raised to it).
inline constexpr int kMinFitSide = 16;

// Decoded pixels, rows from the top, 4 bytes per pixel (R, G, B, A; straight alpha).
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Decodes `bytes` (PNG or JPEG). `label` names the source in the log line of a failure. Returns
// null, after logging "image decode failed: <label> (<reason>)", when the data does not decode
// or a side exceeds `maxSide`.
//
// With a `fitSide` above 0, an image wider or taller than `fitSide` is reduced while it is
// decoded by the smallest whole factor that brings both sides within it: each result pixel is
// the alpha-weighted mean of the source pixels it covers (JPEGs are first scaled down in the
// decoder itself, by up to 1/8). Memory then follows the result's size, not the source's: the
// result, one sum per result pixel and a source row. `maxSide` still refuses larger sources,
// which bounds the time; a progressive JPEG too large for the decoder's working memory cap
// (32 MiB, about a 2900 x 2900 source) is refused.
std::shared_ptr<const DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string_view label,
                                                int maxSide = kMaxImageSide, int fitSide = 0);

// Reads and decodes an image file (for instance a device icon from the host's icon folder),
// with `maxSide` and `fitSide` as DecodeImage takes them. A missing or unreadable file, and one
// of more than `maxBytes` bytes (refused from its size, unread), gives null and a log line
// naming the path.
std::shared_ptr<const DecodedImage> DecodeImageFile(const std::filesystem::path& path,
                                                    int maxSide = kMaxImageSide, int fitSide = 0,
                                                    uint64_t maxBytes = kMaxImageFileBytes);

}  // namespace engine
