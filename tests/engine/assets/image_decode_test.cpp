#include "engine/assets/image_decode.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "test_support.h"

namespace {

using assets_test::LogRecorder;

std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(QUILL_ASSETS_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

// The PNG with its header claiming another size (the chunk's check sum made to match).
std::vector<uint8_t> PngClaiming(std::vector<uint8_t> png, uint32_t w, uint32_t h) {
  // Signature (8), IHDR length (4), "IHDR" (4), width, height, 5 more bytes, then the CRC.
  PutBigEndian(png, 16, w, 4);
  PutBigEndian(png, 20, h, 4);
  PutBigEndian(png, 29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)), 4);
  return png;
}

// The JPEG with its frame header claiming another size.
std::vector<uint8_t> JpegClaiming(std::vector<uint8_t> jpeg, uint16_t w, uint16_t h) {
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      // FF Cn, length (2), precision (1), height (2), width (2).
      PutBigEndian(jpeg, i + 5, h, 2);
      PutBigEndian(jpeg, i + 7, w, 2);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

// A w x h image where neighbouring pixels differ and every odd column is see-through.
std::vector<uint8_t> Varied(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 7), p[1] = static_cast<uint8_t>(y * 5), p[2] = static_cast<uint8_t>((x + y) * 3);
      p[3] = x % 2 ? 0 : 255;
    }
  return rgba;
}

// RGBA pixels as a PNG, optionally Adam7-interlaced (the test writers do not interlace).
std::vector<uint8_t> PngOf(const std::vector<uint8_t>& rgba, int w, int h, bool interlaced) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "PNG encoding failed";
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[y] = const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * w * 4]);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(ImageDecode, PngKeepsExactPixelsTopRowFirst) {
  const auto png = assets_test::EncodePng(5, 3);
  auto image = engine::DecodeImage(png, "test.png");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 5);
  EXPECT_EQ(image->height, 3);
  ASSERT_EQ(image->rgba.size(), 5u * 3u * 4u);
  const uint8_t* p = &image->rgba[(2 * 5 + 4) * 4];  // x 4, y 2
  EXPECT_EQ(p[0], 4);
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[2], 7);
  EXPECT_EQ(p[3], 255);
}

// Appends one PNG chunk (length, type, data, check sum).
void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(data.size() >> (8 * i)));
  out.insert(out.end(), body.begin(), body.end());
  const uint32_t crc = static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(crc >> (8 * i)));
}

// A PNG from its header fields and rows (each row without its filter byte); `extra` holds the
// chunks between the header and the data.
std::vector<uint8_t> MakePng(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType,
                             const std::vector<std::vector<uint8_t>>& rows, const std::vector<uint8_t>& extra = {}) {
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header(13, 0);
  PutBigEndian(header, 0, w, 4);
  PutBigEndian(header, 4, h, 4);
  header[8] = depth;
  header[9] = colorType;
  AppendChunk(out, "IHDR", header);
  out.insert(out.end(), extra.begin(), extra.end());
  std::vector<uint8_t> raw;
  for (const auto& row : rows) {
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  std::vector<uint8_t> packed(compressBound(static_cast<uLong>(raw.size())));
  uLongf size = packed.size();
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);
  AppendChunk(out, "IDAT", packed);
  AppendChunk(out, "IEND", {});
  return out;
}

TEST(ImageDecode, PngFormsAllBecomeStraightRgba) {
  // A palette with transparency entries, as icon exporters write them.
  std::vector<uint8_t> extra;
  AppendChunk(extra, "PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255});
  AppendChunk(extra, "tRNS", {0, 128});
  auto image = engine::DecodeImage(MakePng(3, 1, 8, 3, {{0, 1, 2}}, extra), "palette.png");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->rgba, (std::vector<uint8_t>{255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255}));

  // Two-bit grey: 0, 1, 2, 3 spread over 0 to 255, opaque.
  image = engine::DecodeImage(MakePng(4, 1, 2, 0, {{0x1b}}), "gray2.png");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->rgba, (std::vector<uint8_t>{0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}));

  // Sixteen-bit RGB without alpha: the high bytes, opaque.
  image = engine::DecodeImage(MakePng(1, 1, 16, 2, {{0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc}}), "rgb16.png");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->rgba, (std::vector<uint8_t>{0x12, 0x56, 0x9a, 255}));
}

TEST(ImageDecode, JpegDecodesToOpaqueRgba) {
  const auto jpeg = assets_test::EncodeJpeg(16, 8);
  auto image = engine::DecodeImage(jpeg, "test.jpg");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 16);
  EXPECT_EQ(image->height, 8);
  EXPECT_EQ(image->rgba[3], 255);
  EXPECT_NEAR(image->rgba[(3 * 16 + 10) * 4], 10, 6);  // lossy, but close
}

TEST(ImageDecode, RefusesDataThatIsNotAReadableImage) {
  const auto png = assets_test::EncodePng(32, 32);
  const auto jpeg = assets_test::EncodeJpeg(32, 32);
  auto half = [](const std::vector<uint8_t>& b) { return std::vector<uint8_t>(b.begin(), b.begin() + static_cast<long>(b.size() / 2)); };
  auto head = [](const std::vector<uint8_t>& b, size_t n) { return std::vector<uint8_t>(b.begin(), b.begin() + static_cast<long>(n)); };
  std::vector<uint8_t> badCrc = png;
  badCrc[40] ^= 0x55;  // inside the first data chunk
  const std::vector<uint8_t> text{'h', 'e', 'l', 'l', 'o'};
  std::vector<uint8_t> gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
  };
  for (const Case& c : {Case{"empty", {}}, Case{"text", text}, Case{"gif", gif},
                        Case{"truncated png", half(png)}, Case{"png signature only", head(png, 8)},
                        Case{"png header only", head(png, 33)}, Case{"damaged png", badCrc},
                        Case{"truncated jpeg", half(jpeg)}, Case{"jpeg start only", head(jpeg, 3)},
                        Case{"jpeg without its end", head(jpeg, jpeg.size() - 2)},
                        // Huffman table counts summing past 256: once an out-of-bounds write.
                        Case{"stb_huffman.jpg", Fixture("stb_huffman.jpg")}}) {
    LogRecorder log;
    EXPECT_EQ(engine::DecodeImage(c.bytes, c.label), nullptr) << c.label;
    EXPECT_TRUE(log.AnyContains(std::string("image decode failed: ") + c.label)) << c.label;
  }
}

TEST(ImageDecode, RefusesImagesPastTheSizeCap) {
  LogRecorder log;
  const auto wide = assets_test::EncodePng(engine::kMaxImageSide + 1, 1);
  EXPECT_EQ(engine::DecodeImage(wide, "wide.png"), nullptr);
  EXPECT_TRUE(log.AnyContains("4097x1 exceeds the cap of 4096"));
  const auto wideJpeg = assets_test::EncodeJpeg(1, engine::kMaxImageSide + 1);
  EXPECT_EQ(engine::DecodeImage(wideJpeg, "tall.jpg"), nullptr);
  EXPECT_TRUE(log.AnyContains("1x4097 exceeds the cap of 4096"));

  // Headers claiming far more than the data holds: refused from the header, before any pixel
  // memory (60000 x 60000 RGBA would be 14 GB).
  EXPECT_EQ(engine::DecodeImage(PngClaiming(assets_test::EncodePng(4, 4), 60000, 60000), "claim.png"), nullptr);
  EXPECT_TRUE(log.AnyContains("image decode failed: claim.png (60000x60000 exceeds the cap of 4096)"));
  EXPECT_EQ(engine::DecodeImage(JpegClaiming(assets_test::EncodeJpeg(8, 8), 60000, 60000), "claim.jpg"), nullptr);
  EXPECT_TRUE(log.AnyContains("image decode failed: claim.jpg (60000x60000 exceeds the cap of 4096)"));
  // Within the cap but past the data: the decoder runs out of data and says so.
  EXPECT_EQ(engine::DecodeImage(PngClaiming(assets_test::EncodePng(4, 4), 4000, 4000), "short.png"), nullptr);
  EXPECT_EQ(engine::DecodeImage(JpegClaiming(assets_test::EncodeJpeg(8, 8), 4000, 4000), "short.jpg"), nullptr);
  EXPECT_TRUE(log.AnyContains("image decode failed: short.png"));
  EXPECT_TRUE(log.AnyContains("image decode failed: short.jpg"));

  const auto tall = assets_test::EncodePng(2, 65);
  EXPECT_EQ(engine::DecodeImage(tall, "tall.png", 64), nullptr);
  EXPECT_NE(engine::DecodeImage(tall, "tall.png", 65), nullptr);  // the cap itself is allowed
}

// Pictures shown small are reduced while they decode: the smallest whole factor that brings both
// sides within the fit side (JPEGs first by the decoder's own 1/2, 1/4, 1/8).
TEST(ImageDecode, FitSideReducesByTheSmallestWholeFactor) {
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    int fitSide;
    int width, height;
  };
  const Row rows[] = {
      {"wide png", assets_test::EncodePng(1000, 10), 256, 250, 3},
      {"png just past", assets_test::EncodePng(300, 200), 256, 150, 100},
      {"png at the fit side", assets_test::EncodePng(256, 20), 256, 256, 20},
      {"no fitting asked", assets_test::EncodePng(300, 200), 0, 300, 200},
      {"fit side raised to 16", assets_test::EncodePng(64, 64), 4, 16, 16},
      {"jpeg scaled by the decoder only", assets_test::EncodeJpeg(2048, 1024), 256, 256, 128},
      {"jpeg scaled by 1/2, then by 2", assets_test::EncodeJpeg(1000, 600), 256, 250, 150},
  };
  for (const Row& row : rows) {
    auto image = engine::DecodeImage(row.bytes, row.name, engine::kMaxImageSide, row.fitSide);
    ASSERT_NE(image, nullptr) << row.name;
    EXPECT_EQ(image->width, row.width) << row.name;
    EXPECT_EQ(image->height, row.height) << row.name;
    EXPECT_EQ(image->rgba.size(), static_cast<size_t>(row.width) * row.height * 4) << row.name;
  }
  // The fit side does not lift the cap on the source.
  LogRecorder log;
  EXPECT_EQ(engine::DecodeImage(assets_test::EncodePng(engine::kMaxImageSide + 1, 1), "wide.png",
                                engine::kMaxImageSide, 256),
            nullptr);
  EXPECT_TRUE(log.AnyContains("4097x1 exceeds the cap of 4096"));
}

// Each reduced pixel is the alpha-weighted mean of the pixels it covers (see-through pixels lend
// it no colour), whether the PNG is stored row by row or interlaced.
TEST(ImageDecode, ReducedPixelsAreAlphaWeightedMeansInterlacedOrNot) {
  const int w = 37, h = 29, f = 3;  // fit side 16: a factor of 3 gives 13 x 10
  const std::vector<uint8_t> source = Varied(w, h);
  std::vector<uint8_t> expected;
  for (int oy = 0; oy < (h + f - 1) / f; ++oy)
    for (int ox = 0; ox < (w + f - 1) / f; ++ox) {
      uint32_t a = 0, r = 0, g = 0, b = 0, n = 0;
      for (int y = oy * f; y < std::min(h, oy * f + f); ++y)
        for (int x = ox * f; x < std::min(w, ox * f + f); ++x) {
          const uint8_t* p = &source[(static_cast<size_t>(y) * w + x) * 4];
          a += p[3], r += p[0] * p[3], g += p[1] * p[3], b += p[2] * p[3], ++n;
        }
      expected.push_back(static_cast<uint8_t>((r + a / 2) / a));
      expected.push_back(static_cast<uint8_t>((g + a / 2) / a));
      expected.push_back(static_cast<uint8_t>((b + a / 2) / a));
      expected.push_back(static_cast<uint8_t>((a + n / 2) / n));
    }
  for (const bool interlaced : {false, true}) {
    auto image = engine::DecodeImage(PngOf(source, w, h, interlaced), "varied.png", engine::kMaxImageSide, 16);
    ASSERT_NE(image, nullptr) << interlaced;
    EXPECT_EQ(image->width, 13);
    EXPECT_EQ(image->height, 10);
    EXPECT_EQ(image->rgba, expected) << (interlaced ? "interlaced" : "row by row");
  }
  // Taken whole, the interlaced file gives back its exact pixels.
  auto whole = engine::DecodeImage(PngOf(source, w, h, true), "varied.png");
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->rgba, source);
}

// A file's size is checked before any of it is read: a huge file the host names costs nothing.
TEST(ImageDecode, FilesPastTheByteCapAreRefusedUnread) {
  assets_test::TempDir dir;
  const auto png = assets_test::AsString(assets_test::EncodePng(6, 6));
  const auto giant = dir.Write("giant.png", png);
  std::filesystem::resize_file(giant, uintmax_t{1} << 30);  // 1 GiB, mostly holes
  const auto atCap = dir.Write("at_cap.png", "not a picture");
  std::filesystem::resize_file(atCap, engine::kMaxImageFileBytes);

  LogRecorder log;
  EXPECT_EQ(engine::DecodeImageFile(giant), nullptr);
  EXPECT_TRUE(log.AnyContains("image file too large: " + giant.string()));
  // A file of the cap's size is read (and here fails to decode).
  EXPECT_EQ(engine::DecodeImageFile(atCap), nullptr);
  EXPECT_FALSE(log.AnyContains("image file too large: " + atCap.string()));
  EXPECT_TRUE(log.AnyContains("image decode failed: " + atCap.string()));
  // A caller's own, smaller cap.
  const auto lamp = dir.Write("lamp.png", png);
  EXPECT_EQ(engine::DecodeImageFile(lamp, engine::kMaxImageSide, 0, png.size() - 1), nullptr);
  EXPECT_NE(engine::DecodeImageFile(lamp, engine::kMaxImageSide, 0, png.size()), nullptr);
  // A named pipe in place of an icon: refused at once, not waited on.
  const auto pipe = dir.path() / "pipe.png";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(engine::DecodeImageFile(pipe), nullptr);
  EXPECT_TRUE(log.AnyContains("image file not readable: " + pipe.string()));
}

TEST(ImageDecode, FilesFromTheIconFolder) {
  assets_test::TempDir dir;
  const auto file = dir.Write("lamp.png", assets_test::AsString(assets_test::EncodePng(6, 6)));
  auto image = engine::DecodeImageFile(file);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 6);

  LogRecorder log;
  EXPECT_EQ(engine::DecodeImageFile(dir.path() / "gone.png"), nullptr);
  EXPECT_TRUE(log.AnyContains("image file not readable: " + (dir.path() / "gone.png").string()));
  const auto junk = dir.Write("junk.png", "not a picture");
  EXPECT_EQ(engine::DecodeImageFile(junk), nullptr);
  EXPECT_TRUE(log.AnyContains("image decode failed: " + junk.string()));
  // A folder where a file was expected: null, not an exception.
  EXPECT_EQ(engine::DecodeImageFile(dir.path()), nullptr);
}

}  // namespace
