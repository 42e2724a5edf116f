// Contexts, shaders in both dialects, screenshots.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/image_decode.h"
#include "engine/render/context.h"
#include "engine/render/image.h"
#include "engine/render/shaders.h"
#include "picture_support.h"

namespace engine::test {
namespace {

TEST(HeadlessContextTest, RefusesABadSizeAndResizes) {
  EXPECT_EQ(HeadlessContext::Create(0, 10), nullptr);
  auto ctx = HeadlessContext::Create(32, 16);
  ASSERT_NE(ctx, nullptr);
  EXPECT_FALSE(ctx->Resize(-1, 5));
  // A refused resize must leave the old size in place. After the accepted one, the size is taken
  // from pixels read back, so it is the drawing surface that has changed and not just the stored
  // numbers.
  EXPECT_EQ(ctx->width(), 32);
  ASSERT_TRUE(ctx->Resize(20, 40));
  const RgbaImage image = ReadPixels(*ctx);
  EXPECT_EQ(image.width, 20);
  EXPECT_EQ(image.height, 40);
}

TEST(ShaderTest, EveryProgramBuildsAsGlslEs300) {
  auto ctx = HeadlessContext::Create(8, 8, GlApi::Es30);
  if (!ctx) GTEST_SKIP() << "no GL ES 3.0 through EGL here";
  for (int k = 0; k < kProgramKindCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(BuildProgram(SourceFor(static_cast<ProgramKind>(k), ShaderDialect::Es300), "es").has_value());
  }
  // The loop above gives no variant, so Lit was built there in its default form only; these add
  // three more forms of it.
  for (const LitVariant v : {LitVariant{kMaxLights, true, true}, LitVariant{3, false, true}, LitVariant{1, true, false, 4}}) {
    SCOPED_TRACE(v.key());
    EXPECT_TRUE(BuildProgram(SourceFor(ProgramKind::Lit, ShaderDialect::Es300, v), "es lit").has_value());
  }
}

TEST_F(PictureTest, ScreenshotKeepsTheTopRowOnTop) {
  TopDownCamera(5);
  AddMesh("North", FloorMesh(10, 5), UnlitMaterial(Color::red), {0, 0, 2.5f});  // the upper half
  const RgbaImage image = Frame();
  const auto path = std::filesystem::temp_directory_path() / "quill_render_test" / "shot.png";
  ASSERT_TRUE(WritePng(path, image));
  // Image files run top down: the file's first row is the red one.
  const auto decoded = DecodeImageFile(path);
  ASSERT_NE(decoded, nullptr);
  ASSERT_EQ(decoded->width, 128);
  // Byte offset of row 127 in a picture 128 pixels wide with 4 bytes each: 127 * 128 * 4 = 65024.
  // Adding 64 * 4 reaches the middle column, and + 1 the green byte, which tells white (255) from
  // red (0) where the red byte is 255 in both.
  const size_t lastRow = static_cast<size_t>(127) * 128 * 4;
  EXPECT_EQ(decoded->rgba[64 * 4], 255);
  EXPECT_EQ(decoded->rgba[64 * 4 + 1], 0);
  EXPECT_EQ(decoded->rgba[lastRow + 64 * 4 + 1], 255);  // white at the bottom
  std::filesystem::remove_all(path.parent_path());
  EXPECT_FALSE(WritePng(path, RgbaImage{}));
}

}  // namespace
}  // namespace engine::test
