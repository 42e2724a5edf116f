// Pictures of the toolkit gallery in both themes, drawn with Mesa's software GL at half size
// (540 x 1170): popup shadows and arrows, the spinner, rounded rows and typed text.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "desktop/gallery.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/freetype_font.h"
#include "engine/base/clock.h"
#include "engine/render/context.h"
#include "engine/render/image.h"
#include "engine/render/scene_renderer.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/draw_list.h"
#include "engine/widgets/ui_system.h"
#include "resources/resource_manager.h"

namespace quill::desktop {
namespace {

using engine::Color32;
using engine::Rect;
using engine::RgbaImage;

float Luma(Color32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

class GalleryPictureTest : public ::testing::TestWithParam<bool> {
 protected:
  static constexpr int kW = 540, kH = 1170;

  void SetUp() override {
    context_ = engine::HeadlessContext::Create(kW, kH);
    ASSERT_NE(context_, nullptr) << "no headless GL (Mesa's surfaceless EGL)";
    ResourceManager::ResetForTests();
    ResourceManager::mainBundle.reset();
    ASSERT_TRUE(
        ResourceManager::LoadMainBundle(std::filesystem::path(engine::kBuiltMainBundlePath).parent_path().string()));
    scene_ = std::make_unique<engine::Scene>();
    scene_->screen.width = kW;
    scene_->screen.height = kH;
    if (auto font = engine::FreeTypeFont::LoadDefault()) engine::UiSystem::Of(*scene_).defaultFont = std::move(font);
    renderer_ = engine::SceneRenderer::Create(*context_);
    ASSERT_NE(renderer_, nullptr);
    renderer_->SetUiSource(engine::BuildUiDrawList);
    renderer_->groupAlpha = engine::GroupAlpha;
    renderer_->Attach(*scene_);
    gallery_ = Gallery::Build(*scene_, GetParam());
    for (int i = 0; i < 20; ++i) scene_->Step(1.0f / 30);
  }
  void TearDown() override {
    gallery_.reset();
    if (renderer_) renderer_->Detach();
    renderer_.reset();
    scene_.reset();
    context_.reset();
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }
  RgbaImage Picture() {
    scene_->Step(1.0f / 30);
    return engine::ReadPixels(*context_);
  }
  static Color32 At(const RgbaImage& image, float x, float y) {
    return image.At(static_cast<int>(x), static_cast<int>(y));
  }
  // Pixels of `r` whose luma passes `test`.
  static int Count(const RgbaImage& image, Rect r, const std::function<bool(float)>& test) {
    int n = 0;
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
      for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) n += test(Luma(image.At(x, y)));
    return n;
  }
  bool dark() const { return GetParam(); }

  engine::ScopedManualClock clock_;
  std::unique_ptr<engine::HeadlessContext> context_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<engine::SceneRenderer> renderer_;
  std::unique_ptr<Gallery> gallery_;
};

TEST_P(GalleryPictureTest, ThemeBackgroundAndPopupCards) {
  const RgbaImage image = Picture();
  const Gallery::Spots s = gallery_->spots();
  // Far from everything: the theme's screen background.
  EXPECT_NEAR(Luma(At(image, 530, 600)), dark() ? 0 : 255, 2);
  // A popup card's middle: white, or the dark popup surface.
  const Rect top = s.arrowPopups[2];
  EXPECT_NEAR(Luma(At(image, top.center().x, top.center().y + 20)), dark() ? 45 : 255, 4);
}

TEST_P(GalleryPictureTest, PopupShadowAndArrows) {
  const RgbaImage image = Picture();
  const Gallery::Spots s = gallery_->spots();
  if (!dark()) {
    // The shadow: a grey band just below each popup card (8 down, 24 soft), gone further out.
    for (const Rect& r : s.arrowPopups) {
      const float below = Luma(At(image, r.center().x + 30, r.yMin() - 4));
      EXPECT_LT(below, 245);
      EXPECT_GT(below, 150);
      EXPECT_NEAR(Luma(At(image, r.center().x + 30, r.yMin() - 30)), 255, 3);
    }
  }
  // Each arrow: its tip region has the card's colour, beside it the background's.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const engine::Vector2 tip = s.arrowTips[i];
    const float at = Luma(At(image, tip.x, tip.y));
    EXPECT_NEAR(at, dark() ? 45 : 255, 12);
    if (dark()) {
      // Off to the side of the arrow the screen is black.
      const bool vertical = i < 2;
      const float side = Luma(At(image, tip.x + (vertical ? 0 : 14), tip.y + (vertical ? 14 : 0)));
      EXPECT_LT(side, 10);
    }
  }
  // The dim background covers the framed panel around its popup.
  const float dimmed = Luma(At(image, s.dimPanel.xMin() + 6, s.dimPanel.center().y));
  EXPECT_LT(dimmed, dark() ? 10 : 170);
}

TEST_P(GalleryPictureTest, SpinnerShowsAFrame) {
  const RgbaImage image = Picture();
  // The loading toast's box in the middle of the screen, the spinner in its upper half: bright
  // strokes on the dark box.
  const Rect spinner{kW / 2.0f - 24, kH / 2.0f + 4, 48, 48};
  const int bright = Count(image, spinner, [](float l) { return l > 150; });
  const int darkBox = Count(image, spinner, [](float l) { return l < 90; });
  EXPECT_GT(bright, 60);
  EXPECT_GT(darkBox, 200);
}

TEST_P(GalleryPictureTest, RowsAreRoundedByTheirCornerKind) {
  const RgbaImage image = Picture();
  const Rect rows = gallery_->spots().rows;
  const float surface = dark() ? 0x1E : 255;
  const float grouped = dark() ? 0x14 : 0xF5;
  auto luma = [&](float unitsX, float unitsFromTop) {
    return Luma(At(image, rows.xMin() + unitsX * 0.5f, rows.yMax() - unitsFromTop * 0.5f));
  };
  // Row 1 (top corners): its top-left corner is cut, its bottom-left is square.
  EXPECT_NEAR(luma(3, 3), grouped, 6);
  EXPECT_NEAR(luma(3, 117), surface, 6);
  // Row 3 (bottom corners): the other way round.
  EXPECT_NEAR(luma(3, 243), surface, 6);
  EXPECT_NEAR(luma(3, 357), grouped, 6);
  // Row 5 (all corners, 24 px): a pill; its middle is the surface.
  EXPECT_NEAR(luma(6, 534), grouped, 6);
  EXPECT_NEAR(luma(240, 588), surface, 6);
}

TEST_P(GalleryPictureTest, TypedTextIsVisible) {
  const Rect field = gallery_->spots().field;
  const Rect inner{field.xMin() + 20, field.yMin() + 10, field.width - 40, field.height - 20};
  auto ink = [&](float l) { return dark() ? l > 200 : l < 90; };
  const int before = Count(Picture(), inner, ink);  // the placeholder is half strength
  ASSERT_NE(gallery_->field(), nullptr);
  gallery_->Command({"focus"});
  engine::UiSystem::Of(*scene_).TypeText("Living room 客厅");
  const int after = Count(Picture(), inner, ink);
  EXPECT_LT(before, 20);
  EXPECT_GT(after, 300);
  EXPECT_EQ(gallery_->field()->text(), "Living room 客厅");
}

INSTANTIATE_TEST_SUITE_P(Themes, GalleryPictureTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
}  // namespace quill::desktop
