#include "engine/assets/image_decode.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using assets_test::LogRecorder;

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
  auto png = assets_test::EncodePng(32, 32);
  const std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  const std::vector<uint8_t> text{'h', 'e', 'l', 'l', 'o'};
  std::vector<uint8_t> gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
  };
  for (const Case& c : {Case{"empty", {}}, Case{"text", text}, Case{"truncated", truncated}, Case{"gif", gif}}) {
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

  const auto tall = assets_test::EncodePng(2, 65);
  EXPECT_EQ(engine::DecodeImage(tall, "tall.png", 64), nullptr);
  EXPECT_NE(engine::DecodeImage(tall, "tall.png", 65), nullptr);  // the cap itself is allowed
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
