#include "engine/assets/image_decode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "engine/base/files.h"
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

// The whole factor that brings both sides within `fitSide` (1 when they already are, or when no
// fitting is asked for).
uint32_t FitFactor(uint32_t width, uint32_t height, int fitSide) {
  if (fitSide <= 0) return 1;
  const uint32_t fit = static_cast<uint32_t>(std::max(fitSide, kMinFitSide));
  const uint32_t side = std::max(width, height);
  return side <= fit ? 1 : (side + fit - 1) / fit;
}

// Reduction by a whole factor while source rows arrive, in any order and in parts (interlaced
// passes): per result pixel the sums of alpha and of alpha-weighted colour, so that the colour
// of transparent pixels does not bleed into the result. Plain data, as it lives across the
// decoders' long jumps; the sums are malloc'd by Start and freed by Release. With sources of at
// most 4096 pixels a side and a fit side of at least 16 the factor is at most 256, so the sums
// (at most 255 * 255 per source pixel) fit in 32 bits.
struct BoxSums {
  uint32_t srcWidth;
  uint32_t srcHeight;
  uint32_t factor;
  uint32_t width;   // of the result
  uint32_t height;
  uint32_t* sums;   // width * height * 4: alpha, red * alpha, green * alpha, blue * alpha

  bool Start(uint32_t w, uint32_t h, uint32_t f) {
    srcWidth = w;
    srcHeight = h;
    factor = f;
    width = (w + f - 1) / f;
    height = (h + f - 1) / f;
    sums = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(width) * height * 4, sizeof(uint32_t)));
    return sums != nullptr;
  }
  // Adds the RGBA pixels start, start + step, ... of source row y.
  void Add(uint32_t y, const unsigned char* row, uint32_t start, uint32_t step) {
    uint32_t* line = sums + static_cast<size_t>(y / factor) * width * 4;
    for (uint32_t x = start; x < srcWidth; x += step) {
      const unsigned char* p = row + static_cast<size_t>(x) * 4;
      uint32_t* s = line + static_cast<size_t>(x / factor) * 4;
      const uint32_t a = p[3];
      s[0] += a;
      s[1] += p[0] * a;
      s[2] += p[1] * a;
      s[3] += p[2] * a;
    }
  }
  // The result's RGBA pixels (width * height * 4 bytes, malloc'd), or null when out of memory.
  unsigned char* Finish() const {
    auto* out = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(width) * height * 4));
    if (!out) return nullptr;
    for (uint32_t y = 0; y < height; ++y) {
      const uint32_t rows = std::min(factor, srcHeight - y * factor);
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t count = rows * std::min(factor, srcWidth - x * factor);
        const size_t at = (static_cast<size_t>(y) * width + x) * 4;
        const uint32_t* s = sums + at;
        unsigned char* o = out + at;
        if (s[0] == 0) {
          o[0] = o[1] = o[2] = o[3] = 0;
          continue;
        }
        o[0] = static_cast<unsigned char>((s[1] + s[0] / 2) / s[0]);
        o[1] = static_cast<unsigned char>((s[2] + s[0] / 2) / s[0]);
        o[2] = static_cast<unsigned char>((s[3] + s[0] / 2) / s[0]);
        o[3] = static_cast<unsigned char>((s[0] + count / 2) / count);
      }
    }
    return out;
  }
  void Release() {
    std::free(sums);
    sums = nullptr;
  }
};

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
  unsigned char* row;  // one source row, when the image is reduced
  BoxSums box;         // sums of the reduction (box.sums null when the image is taken whole)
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

// 0 on success, with `reader.pixels` holding width * height * 4 bytes (malloc'd; the reduced
// size when fitted, in reader.box); otherwise 1 (reason in `reader.message`) or 2 (past the cap
// or empty; the size in width and height).
int RunPng(PngReader& reader, int maxSide, int fitSide) {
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
    std::free(reader.row);
    reader.box.Release();
    reader.pixels = nullptr;
    reader.rows = nullptr;
    reader.row = nullptr;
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
  const int passes = png_set_interlace_handling(reader.png);
  png_read_update_info(reader.png, reader.info);
  if (png_get_rowbytes(reader.png, reader.info) != static_cast<size_t>(reader.width) * 4)
    png_error(reader.png, "unexpected row layout");
  const size_t stride = static_cast<size_t>(reader.width) * 4;
  if (const uint32_t factor = FitFactor(reader.width, reader.height, fitSide); factor > 1) {
    // Row by row into the sums; an interlaced image delivers each pass's pixels of a row in
    // place (the rest of the row buffer is stale), so only those are added.
    reader.row = static_cast<unsigned char*>(std::malloc(stride));
    if (!reader.row || !reader.box.Start(reader.width, reader.height, factor)) png_error(reader.png, "out of memory");
    const bool interlaced = passes > 1;
    for (int pass = 0; pass < passes; ++pass) {
      const uint32_t start = interlaced ? PNG_PASS_START_COL(pass) : 0;
      const uint32_t step = interlaced ? 1u << PNG_PASS_COL_SHIFT(pass) : 1;
      for (png_uint_32 y = 0; y < reader.height; ++y) {
        png_read_row(reader.png, reader.row, nullptr);
        if (!interlaced || PNG_ROW_IN_INTERLACE_PASS(y, pass)) reader.box.Add(y, reader.row, start, step);
      }
    }
    png_read_end(reader.png, nullptr);
    png_destroy_read_struct(&reader.png, &reader.info, nullptr);
    std::free(reader.row);
    reader.row = nullptr;
    reader.pixels = reader.box.Finish();
    reader.box.Release();
    if (!reader.pixels) {
      std::snprintf(reader.message, sizeof reader.message, "out of memory");
      return 1;
    }
    reader.width = reader.box.width;
    reader.height = reader.box.height;
    return 0;
  }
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

std::shared_ptr<const DecodedImage> DecodePng(std::span<const uint8_t> bytes, std::string_view label, int maxSide,
                                              int fitSide) {
  PngReader reader;
  std::memset(&reader, 0, sizeof reader);
  reader.data = bytes.data();
  reader.size = bytes.size();
  const int outcome = RunPng(reader, maxSide, fitSide);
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
  unsigned char* row;  // one scanline, when the image is reduced
  BoxSums box;         // sums of the reduction (box.sums null when the image is taken whole)
  JDIMENSION width;    // of the result
  JDIMENSION height;
};

// Progressive files can hold any number of scans, each a pass over the whole image: a few
// hundred is far past what an encoder writes, so more is treated as a hostile file.
constexpr int kMaxJpegScans = 200;
// The decoder's own working memory when an image is reduced: a progressive file keeps all its
// coefficients (about 6 bytes a pixel at full colour), which the reduction cannot shrink.
constexpr long kFittedJpegWorkMemory = 32L << 20;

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

// 0 on success, with `reader.pixels` holding reader.width * reader.height * 4 bytes (malloc'd);
// otherwise 1 (reason in `reader.message`) or 2 (past the cap; the size in the info fields).
int RunJpeg(JpegReader& reader, const uint8_t* data, size_t size, int maxSide, int fitSide) {
  reader.info.err = jpeg_std_error(&reader.errors);
  reader.errors.error_exit = JpegErrorExit;
  reader.errors.emit_message = JpegMessage;
  reader.info.client_data = &reader;
  if (setjmp(reader.failed)) {
    jpeg_destroy_decompress(&reader.info);
    std::free(reader.pixels);
    std::free(reader.row);
    reader.box.Release();
    reader.pixels = nullptr;
    reader.row = nullptr;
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
  if (FitFactor(reader.info.image_width, reader.info.image_height, fitSide) > 1) {
    // The decoder scales by 1/2, 1/4 or 1/8 on its own, cheaply: the strongest that keeps the
    // larger side at or above the fit side; the sums do the rest.
    const JDIMENSION side = std::max(reader.info.image_width, reader.info.image_height);
    const JDIMENSION fit = static_cast<JDIMENSION>(std::max(fitSide, kMinFitSide));
    unsigned int denom = 1;
    while (denom < 8 && (side + denom * 2 - 1) / (denom * 2) >= fit) denom *= 2;
    reader.info.scale_num = 1;
    reader.info.scale_denom = denom;
    reader.info.mem->max_memory_to_use = kFittedJpegWorkMemory;
  }
  jpeg_start_decompress(&reader.info);
  const size_t stride = static_cast<size_t>(reader.info.output_width) * 4;
  if (const uint32_t factor = FitFactor(reader.info.output_width, reader.info.output_height, fitSide); factor > 1) {
    reader.row = static_cast<unsigned char*>(std::malloc(stride));
    if (!reader.row || !reader.box.Start(reader.info.output_width, reader.info.output_height, factor)) {
      std::snprintf(reader.message, sizeof reader.message, "out of memory");
      std::longjmp(reader.failed, 1);
    }
    while (reader.info.output_scanline < reader.info.output_height) {
      const JDIMENSION y = reader.info.output_scanline;
      JSAMPROW row = reader.row;
      if (jpeg_read_scanlines(&reader.info, &row, 1) != 1) break;
      reader.box.Add(y, reader.row, 0, 1);
    }
    const bool complete = reader.info.output_scanline == reader.info.output_height;
    if (complete) jpeg_finish_decompress(&reader.info);
    jpeg_destroy_decompress(&reader.info);
    std::free(reader.row);
    reader.row = nullptr;
    if (complete && !reader.warned) reader.pixels = reader.box.Finish();
    reader.box.Release();
    if (!complete || reader.warned || !reader.pixels) {
      if (!reader.warned) std::snprintf(reader.message, sizeof reader.message, complete ? "out of memory" : "image data ends early");
      std::free(reader.pixels);
      reader.pixels = nullptr;
      return 1;
    }
    reader.width = reader.box.width;
    reader.height = reader.box.height;
    return 0;
  }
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
  reader.width = reader.info.output_width;
  reader.height = reader.info.output_height;
  return 0;
}

std::shared_ptr<const DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes, std::string_view label, int maxSide,
                                               int fitSide) {
  JpegReader reader;
  std::memset(&reader, 0, sizeof reader);
  const int outcome = RunJpeg(reader, bytes.data(), bytes.size(), maxSide, fitSide);
  if (outcome == 1) return Refuse(label, reader.message[0] ? reader.message : "corrupt JPEG");
  if (outcome == 2) {
    if (reader.info.image_width == 0 || reader.info.image_height == 0) return Refuse(label, "no pixels");
    return Refuse(label, CapReason(reader.info.image_width, reader.info.image_height, maxSide));
  }
  auto image = std::make_shared<DecodedImage>();
  image->width = static_cast<int>(reader.width);
  image->height = static_cast<int>(reader.height);
  image->rgba.assign(reader.pixels, reader.pixels + static_cast<size_t>(image->width) * image->height * 4);
  std::free(reader.pixels);
  return image;
}

}  // namespace

std::shared_ptr<const DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string_view label,
                                                int maxSide, int fitSide) {
  if (bytes.empty()) return Refuse(label, "empty");
  if (IsPng(bytes)) return DecodePng(bytes, label, maxSide, fitSide);
  if (IsJpeg(bytes)) return DecodeJpeg(bytes, label, maxSide, fitSide);
  return Refuse(label, "not a PNG or JPEG");
}

std::shared_ptr<const DecodedImage> DecodeImageFile(const std::filesystem::path& path, int maxSide, int fitSide,
                                                    uint64_t maxBytes) {
  bool tooLarge = false;
  const std::optional<std::vector<uint8_t>> bytes = ReadFileBytesUpTo(path.string(), maxBytes, &tooLarge);
  if (tooLarge) {
    LogError("image file too large: " + path.string() + " (over " + std::to_string(maxBytes) + " bytes)");
    return nullptr;
  }
  if (!bytes) {
    LogError("image file not readable: " + path.string());
    return nullptr;
  }
  return DecodeImage(*bytes, path.string(), maxSide, fitSide);
}

}  // namespace engine
