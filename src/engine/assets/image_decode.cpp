#include "engine/assets/image_decode.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/log.h"

// Private copy of the decoder: static functions, so another folder's use of stb cannot clash.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

std::shared_ptr<const DecodedImage> Refuse(std::string_view label, std::string_view reason) {
  LogError("image decode failed: " + std::string(label) + " (" + std::string(reason) + ")");
  return nullptr;
}

}  // namespace

std::shared_ptr<const DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string_view label,
                                                int maxSide) {
  if (bytes.empty()) return Refuse(label, "empty");
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Refuse(label, "too large");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // The header alone first: the size cap applies before any pixel memory is taken.
  if (!stbi_info_from_memory(data, length, &width, &height, &channels))
    return Refuse(label, stbi_failure_reason() ? stbi_failure_reason() : "not an image");
  if (width <= 0 || height <= 0) return Refuse(label, "no pixels");
  if (width > maxSide || height > maxSide)
    return Refuse(label, std::to_string(width) + "x" + std::to_string(height) + " exceeds the cap of " +
                             std::to_string(maxSide));
  stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (!pixels) return Refuse(label, stbi_failure_reason() ? stbi_failure_reason() : "corrupt");
  auto image = std::make_shared<DecodedImage>();
  image->width = width;
  image->height = height;
  image->rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(pixels);
  return image;
}

std::shared_ptr<const DecodedImage> DecodeImageFile(const std::filesystem::path& path, int maxSide) {
  // A folder opens as a stream whose first read throws; a failing read must give null, not an
  // exception.
  std::error_code ec;
  std::ifstream in;
  if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
  if (!in.is_open() || !in) {
    LogError("image file not readable: " + path.string());
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    LogError("image file not readable: " + path.string());
    return nullptr;
  }
  return DecodeImage(bytes, path.string(), maxSide);
}

}  // namespace engine
