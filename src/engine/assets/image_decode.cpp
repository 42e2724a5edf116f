#include "engine/assets/image_decode.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "engine/base/log.h"

namespace engine {

namespace {

std::shared_ptr<const DecodedImage> Refuse(std::string_view label, std::string_view reason) {
  LogError("image decode failed: " + std::string(label) + " (" + std::string(reason) + ")");
  return nullptr;
}

std::string CapReason(uint64_t width, uint64_t height, int maxSide) {
  return std::to_string(width) + "x" + std::to_string(height) + " exceeds the cap of " + std::to_string(maxSide);
}

bool IsPng(std::span<const uint8_t> bytes) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool IsJpeg(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// libpng reports errors through a long jump back into RunPng; everything that lives across the
// jump is plain data owned by this struct. Colour values are taken as stored (no gamma handling),
// as textures expect them.
struct PngReader {
  const uint8_t* data;
  size_t size;
  size_t at;
  png_structp png;
  png_infop info;
  unsigned char* pixels;
  png_bytep* rows;
  png_uint_32 width;
  png_uint_32 height;
  char message[200];
};

void PngError(png_structp png, png_const_charp message) {
  auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
  std::snprintf(reader->message, sizeof reader->message, "%s", message ? message : "corrupt PNG");
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}  // damaged ancillary chunks are skipped quietly

void PngRead(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  if (length > reader->size - reader->at) png_error(png, "image data ends early");
  std::memcpy(out, reader->data + reader->at, length);
  reader->at += length;
}

// 0 on success, with `reader.pixels` holding width * height * 4 bytes (malloc'd); otherwise 1
// (reason in `reader.message`) or 2 (past the cap or empty; the size in width and height).
int RunPng(PngReader& reader, int maxSide) {
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, PngError, PngWarning);
  if (!reader.png) return 1;
  reader.info = png_create_info_struct(reader.png);
  if (!reader.info) {
    png_destroy_read_struct(&reader.png, nullptr, nullptr);
    return 1;
  }
  if (setjmp(png_jmpbuf(reader.png))) {
    png_destroy_read_struct(&reader.png, &reader.info, nullptr);
    std::free(reader.pixels);
    std::free(reader.rows);
    reader.pixels = nullptr;
    reader.rows = nullptr;
    return 1;
  }
  png_set_read_fn(reader.png, &reader, PngRead);
  // The header alone first: the size cap applies before any pixel memory is taken.
  png_read_info(reader.png, reader.info);
  reader.width = png_get_image_width(reader.png, reader.info);
  reader.height = png_get_image_height(reader.png, reader.info);
  if (reader.width == 0 || reader.height == 0 || reader.width > static_cast<png_uint_32>(maxSide) ||
      reader.height > static_cast<png_uint_32>(maxSide)) {
    png_destroy_read_struct(&reader.png, &reader.info, nullptr);
    return 2;
  }
  png_set_expand(reader.png);       // palette and low-bit grey to 8 bits, tRNS to alpha
  png_set_scale_16(reader.png);     // 16 bits to 8, rounded
  png_set_gray_to_rgb(reader.png);
  png_set_filler(reader.png, 0xFF, PNG_FILLER_AFTER);  // opaque alpha where the image has none
  png_set_interlace_handling(reader.png);
  png_read_update_info(reader.png, reader.info);
  if (png_get_rowbytes(reader.png, reader.info) != static_cast<size_t>(reader.width) * 4)
    png_error(reader.png, "unexpected row layout");
  const size_t stride = static_cast<size_t>(reader.width) * 4;
  reader.pixels = static_cast<unsigned char*>(std::malloc(stride * reader.height));
  reader.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * reader.height));
  if (!reader.pixels || !reader.rows) png_error(reader.png, "out of memory");
  for (png_uint_32 y = 0; y < reader.height; ++y) reader.rows[y] = reader.pixels + stride * y;
  png_read_image(reader.png, reader.rows);
  png_read_end(reader.png, nullptr);
  png_destroy_read_struct(&reader.png, &reader.info, nullptr);
  std::free(reader.rows);
  reader.rows = nullptr;
  return 0;
}

std::shared_ptr<const DecodedImage> DecodePng(std::span<const uint8_t> bytes, std::string_view label, int maxSide) {
  PngReader reader;
  std::memset(&reader, 0, sizeof reader);
  reader.data = bytes.data();
  reader.size = bytes.size();
  const int outcome = RunPng(reader, maxSide);
  if (outcome == 1) return Refuse(label, reader.message[0] ? reader.message : "corrupt PNG");
  if (outcome == 2) {
    if (reader.width == 0 || reader.height == 0) return Refuse(label, "no pixels");
    return Refuse(label, CapReason(reader.width, reader.height, maxSide));
  }
  auto image = std::make_shared<DecodedImage>();
  image->width = static_cast<int>(reader.width);
  image->height = static_cast<int>(reader.height);
  image->rgba.assign(reader.pixels, reader.pixels + static_cast<size_t>(image->width) * image->height * 4);
  std::free(reader.pixels);
  return image;
}

// libjpeg reports errors by calling error_exit, which must not return: it jumps back to the
// decode below. Everything that lives across the jump is plain data owned by this struct.
struct JpegReader {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  jpeg_progress_mgr progress;
  std::jmp_buf failed;
  char message[JMSG_LENGTH_MAX];
  bool warned;
  unsigned char* pixels;
};

// Progressive files can hold any number of scans, each a pass over the whole image: a few
// hundred is far past what an encoder writes, so more is treated as a hostile file.
constexpr int kMaxJpegScans = 200;

void JpegErrorExit(j_common_ptr common) {
  auto* reader = reinterpret_cast<JpegReader*>(common->client_data);
  (*common->err->format_message)(common, reader->message);
  std::longjmp(reader->failed, 1);
}

void JpegMessage(j_common_ptr common, int level) {
  // Warnings (level -1) are corrupt data libjpeg would paper over: take the first as the reason.
  auto* reader = reinterpret_cast<JpegReader*>(common->client_data);
  if (level < 0 && !reader->warned) {
    reader->warned = true;
    (*common->err->format_message)(common, reader->message);
  }
}

void JpegProgress(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  auto* reader = reinterpret_cast<JpegReader*>(common->client_data);
  if (info->input_scan_number > kMaxJpegScans) {
    std::snprintf(reader->message, sizeof reader->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(reader->failed, 1);
  }
}

// 0 on success, with `reader.pixels` holding width * height * 4 bytes (malloc'd); otherwise 1
// (reason in `reader.message`) or 2 (past the cap; the size in the info fields).
int RunJpeg(JpegReader& reader, const uint8_t* data, size_t size, int maxSide) {
  reader.info.err = jpeg_std_error(&reader.errors);
  reader.errors.error_exit = JpegErrorExit;
  reader.errors.emit_message = JpegMessage;
  reader.info.client_data = &reader;
  if (setjmp(reader.failed)) {
    jpeg_destroy_decompress(&reader.info);
    std::free(reader.pixels);
    reader.pixels = nullptr;
    return 1;
  }
  jpeg_create_decompress(&reader.info);
  reader.progress.progress_monitor = JpegProgress;
  reader.info.progress = &reader.progress;
  jpeg_mem_src(&reader.info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&reader.info, TRUE);
  // The header alone first: the size cap applies before any pixel memory is taken.
  if (reader.info.image_width == 0 || reader.info.image_height == 0 ||
      reader.info.image_width > static_cast<JDIMENSION>(maxSide) ||
      reader.info.image_height > static_cast<JDIMENSION>(maxSide)) {
    jpeg_destroy_decompress(&reader.info);
    return 2;
  }
  reader.info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&reader.info);
  const size_t stride = static_cast<size_t>(reader.info.output_width) * 4;
  reader.pixels = static_cast<unsigned char*>(std::malloc(stride * reader.info.output_height));
  if (!reader.pixels) {
    std::snprintf(reader.message, sizeof reader.message, "out of memory");
    jpeg_destroy_decompress(&reader.info);
    return 1;
  }
  while (reader.info.output_scanline < reader.info.output_height) {
    JSAMPROW row = reader.pixels + stride * reader.info.output_scanline;
    if (jpeg_read_scanlines(&reader.info, &row, 1) != 1) break;
  }
  const bool complete = reader.info.output_scanline == reader.info.output_height;
  if (complete) jpeg_finish_decompress(&reader.info);
  jpeg_destroy_decompress(&reader.info);
  if (!complete || reader.warned) {
    if (!reader.warned) std::snprintf(reader.message, sizeof reader.message, "image data ends early");
    std::free(reader.pixels);
    reader.pixels = nullptr;
    return 1;
  }
  return 0;
}

std::shared_ptr<const DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes, std::string_view label, int maxSide) {
  JpegReader reader;
  std::memset(&reader, 0, sizeof reader);
  const int outcome = RunJpeg(reader, bytes.data(), bytes.size(), maxSide);
  if (outcome == 1) return Refuse(label, reader.message[0] ? reader.message : "corrupt JPEG");
  if (outcome == 2) {
    if (reader.info.image_width == 0 || reader.info.image_height == 0) return Refuse(label, "no pixels");
    return Refuse(label, CapReason(reader.info.image_width, reader.info.image_height, maxSide));
  }
  auto image = std::make_shared<DecodedImage>();
  image->width = static_cast<int>(reader.info.output_width);
  image->height = static_cast<int>(reader.info.output_height);
  image->rgba.assign(reader.pixels, reader.pixels + static_cast<size_t>(image->width) * image->height * 4);
  std::free(reader.pixels);
  return image;
}

}  // namespace

std::shared_ptr<const DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string_view label,
                                                int maxSide) {
  if (bytes.empty()) return Refuse(label, "empty");
  if (IsPng(bytes)) return DecodePng(bytes, label, maxSide);
  if (IsJpeg(bytes)) return DecodeJpeg(bytes, label, maxSide);
  return Refuse(label, "not a PNG or JPEG");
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
