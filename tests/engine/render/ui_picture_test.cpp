// The UI pass: screen-space quads and texts, clipping, group alpha, world-space canvases.
#include <gtest/gtest.h>

#include "picture_support.h"

namespace engine::test {
namespace {

class UiPictureTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    if (HasFatalFailure()) return;
    renderer_->SetUiSource([this](Scene&, std::vector<UiCanvasDraw>& out) { out = canvases; });
  }
  std::vector<UiCanvasDraw> canvases;
};

UiDrawItem Quad(Rect r, Color c) {
  UiDrawItem item;
  item.shape = UiQuad{r.min(), r.max(), {0, 0}, {1, 1}, nullptr, c};
  return item;
}

TEST_F(UiPictureTest, ClipRectKeepsItemsInsideTheViewport) {
  TopDownCamera(5);
  UiDrawItem item = Quad({0, 0, 128, 128}, Color::red);
  item.clip = Rect{0, 0, 64, 128};
  canvases.push_back({false, nullptr, 0, {item}});
  const RgbaImage image = Frame();
  EXPECT_EQ(image.At(20, 64), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(image.At(100, 64), (Color32{255, 255, 255, 255}));
}

TEST_F(UiPictureTest, GroupAlphaDimsAndLaterItemsDrawOnTop) {
  TopDownCamera(5);
  UiDrawItem faded = Quad({0, 0, 64, 128}, Color::blue);
  faded.alpha = 0.5f;
  UiDrawItem under = Quad({64, 0, 64, 128}, Color::red);
  UiDrawItem over = Quad({64, 0, 64, 64}, Color::green);
  // Two canvases: the higher sort order draws later, whatever the list order.
  canvases.push_back({false, nullptr, 1, {over}});
  canvases.push_back({false, nullptr, 0, {faded, under}});
  const RgbaImage image = Frame();
  const Color32 f = image.At(20, 64);
  EXPECT_NEAR(f.r, 128, 2);
  EXPECT_NEAR(f.b, 255, 2);
  EXPECT_EQ(image.At(100, 100), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(image.At(100, 20), (Color32{0, 255, 0, 255}));
}

TEST_F(UiPictureTest, TextDrawsInsideItsBoxAtItsAnchor) {
  TopDownCamera(5);
  UiDrawItem item;
  UiText text;
  text.runs = {{"Hi", Color::black}};
  text.fontSize = 20;
  text.box = {10, 80, 100, 40};  // y 80..120
  text.anchor = TextAnchor::UpperLeft;
  item.shape = text;
  canvases.push_back({false, nullptr, 0, {item}});
  const RgbaImage image = Frame();
  int inside = 0, outside = 0, minX = 999;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if (Luma(image.At(x, y)) > 128) continue;
      const bool in = x >= 10 && x < 110 && y >= 95 && y < 120;  // the first line: top 20 px
      (in ? inside : outside)++;
      minX = std::min(minX, x);
    }
  EXPECT_GT(inside, 30);
  EXPECT_EQ(outside, 0);
  EXPECT_LT(minX, 16);  // starts at the box's left edge
}

TEST_F(UiPictureTest, WorldSpaceCanvasIsDepthTestedAgainstTheScene) {
  Camera& cam = TopDownCamera(5);
  AddMesh("Table", BoxMesh({2, 2, 2}), UnlitMaterial(Color::blue), {2, 2, 0});  // top at y 3
  UiDrawItem item = Quad({-4, -1, 8, 2}, Color::red);
  // The canvas lies flat at height 1 (x right, local y along +z).
  item.localToCanvas = Matrix4x4::TRS({0, 1, 0}, Quaternion::Euler(90, 0, 0), Vector3::one);
  canvases.push_back({true, &cam, 0, {item}});
  const RgbaImage image = Frame();
  EXPECT_EQ(PixelAt(image, cam, {-2, 0, 0}), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(image, cam, {2, 0, 0}), (Color32{0, 0, 255, 255}));  // the table stands above it
}

}  // namespace
}  // namespace engine::test
