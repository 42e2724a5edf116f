/*
 * Builds the throwaway input that the asset tests read: encoded images, temporary folders and zip
 * archives. Images start as one computed pixel pattern, which stb_image_write encodes and passes
 * on to Append. Archives are written with libzip, and ClaimSize then edits the finished bytes on
 * disk, so it must run after WriteZip. Zip failures throw instead of returning a status.
 */
#include "test_support.h"

#include <atomic>
#include <iterator>
#include <stdexcept>
#include <tuple>
#include <unistd.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace assets_test {

namespace {

std::vector<uint8_t> Pixels(int w, int h) {
  // Widened before multiplying, so the size is not computed in int.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      // Red and green hold the position modulo 256, so they identify a pixel uniquely only up to
      // 256 x 256.
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 7, p[3] = 255;
    }
  return rgba;
}

// stb may call this several times per image, so it appends; context is the output vector passed in
// by the encoder functions.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> EncodePng(int w, int h) {
  std::vector<uint8_t> out;
  const auto rgba = Pixels(w, h);
  stbi_write_png_to_func(Append, &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

std::vector<uint8_t> EncodeJpeg(int w, int h) {
  std::vector<uint8_t> out;
  const auto rgba = Pixels(w, h);
  stbi_write_jpg_to_func(Append, &out, w, h, 4, rgba.data(), 95);
  return out;
}

TempDir::TempDir() {
  // The process id separates parallel test runs, the counter separates folders within one run.
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("quill_assets_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload reports failure instead of throwing, which a destructor must not do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& name, const std::string& bytes) const {
  const auto file = path_ / name;
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

void WriteZip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& files,
              bool stored) {
  int error = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) throw std::runtime_error("zip_open failed");
  for (const auto& [path, bytes] : files) {
    // The final 0 leaves the buffer with the caller: libzip reads it only at zip_close, so files
    // must stay alive until then.
    zip_source_t* src = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = src ? zip_file_add(zip, path.c_str(), src, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) throw std::runtime_error("zip add failed");
    if (stored) zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  if (zip_close(zip) != 0) throw std::runtime_error("zip_close failed");
}

void ClaimSize(const std::filesystem::path& file, const std::string& entry, uint32_t size) {
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  auto put = [&](size_t at) {
    // Zip numbers are little endian: size 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xff);
  };
  int patched = 0;
  // Local headers carry the size at byte 22 and the name at 30; central ones at 24 and 46.
  for (const auto& [signature, sizeAt, nameAt] : {std::tuple{std::string("PK\x03\x04", 4), 22, 30},
                                                  std::tuple{std::string("PK\x01\x02", 4), 24, 46}}) {
    for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4)) {
      if (bytes.compare(at + nameAt, entry.size(), entry) == 0) {
        put(at + sizeAt);
        ++patched;
      }
    }
  }
  // An entry has one local and one central header; on any other count the throw leaves the file on
  // disk unchanged.
  if (patched != 2) throw std::runtime_error("ClaimSize: entry not found once in each header");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace assets_test
