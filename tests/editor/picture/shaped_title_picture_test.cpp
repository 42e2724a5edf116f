// A navigation title that shrinks to fit, in Chinese, Arabic and English, drawn by the GL
// renderer (Mesa, headless) and measured by the UI's default fonts: the drawn glyphs stay inside
// the title's box, because fitting measures the same shaped layout the renderer draws.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "engine/assets/freetype_font.h"
#include "engine/assets/template_registry.h"
#include "engine/render/context.h"
#include "engine/render/image.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/draw_list.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/ui_system.h"
#include "ui/navigation_shrink_title.h"
#include "ui/support/fake_ui_controller.h"
#include "ui/ui_templates.h"

namespace quill::testing {
namespace {

constexpr int kWidth = 480, kHeight = 320;

float Luma(engine::Color32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

class ShapedTitlePicture : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = engine::HeadlessContext::Create(kWidth, kHeight);
    ASSERT_NE(context_, nullptr) << "no headless GL (Mesa's surfaceless EGL)";
    scene_ = std::make_unique<engine::Scene>();
    scene_->screen.width = kWidth;
    scene_->screen.height = kHeight;
    auto& camera = scene_->CreateObject("Camera").AddComponent<engine::Camera>();
    camera.backgroundColor = engine::Color::white;
    scene_->SetMainCamera(&camera);
    engine::SceneObject& canvas = scene_->CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>().FitToScreen();
    canvas_ = &canvas;
    renderer_ = engine::SceneRenderer::Create(*context_);
    ASSERT_NE(renderer_, nullptr);
    renderer_->SetUiSource(engine::BuildUiDrawList);
    renderer_->Attach(*scene_);
  }
  void TearDown() override {
    if (renderer_) renderer_->Detach();
    renderer_.reset();
    scene_.reset();
    context_.reset();
  }

  FakeUiController controller_{false};  // portrait: titles are held to 126 points (378 units)
  std::unique_ptr<engine::HeadlessContext> context_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<engine::SceneRenderer> renderer_;
  engine::SceneObject* canvas_ = nullptr;
};

TEST_F(ShapedTitlePicture, LongTitlesFitByTheirDrawnGlyphs) {
  // The UI's own default: the system fonts, shaped, not a stand-in.
  ASSERT_EQ(engine::UiSystem::Of(*scene_).defaultFont, nullptr);
  ASSERT_NE(dynamic_cast<const engine::FreeTypeFont*>(&engine::UiSystem::Of(*scene_).font()), nullptr);

  engine::TemplateRegistry registry;
  RegisterUiTemplates(registry);
  engine::SceneObject* root = (*registry.Find("NavigationShrinkTitle"))(*scene_, canvas_);
  ASSERT_NE(root, nullptr);
  engine::RectTransform& rect = engine::UseRect(*root);
  rect.SetAnchorMin({0.5f, 0.5f});
  rect.SetAnchorMax({0.5f, 0.5f});
  rect.SetAnchoredPosition({0, 0});
  auto* title = root->GetComponentInChildren<engine::Text>(true);
  ASSERT_NE(title, nullptr);

  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"chinese", "\u4E3B\u5367\u5BA4\u548C\u513F\u7AE5\u623F\u7684\u8D70\u5ECA"},  // 主卧室和儿童房的走廊
      {"arabic", "\u063A\u0631\u0641\u0629 \u0627\u0644\u0646\u0648\u0645 \u0627\u0644\u0631\u0626\u064A\u0633\u064A\u0629 \u0648\u0627\u0644\u0645\u0645\u0631"},
      {"english", "A rather long floor name"},
  };
  for (const Case& c : cases) {
    title->SetText(c.text);
    for (int i = 0; i < 3; ++i) scene_->Step(1.0f / 30);
    const engine::RgbaImage image = engine::ReadPixels(*context_);
    std::filesystem::create_directories("editor_pictures");
    engine::WritePng(std::filesystem::path("editor_pictures") / (std::string("shaped_title_") + c.name + ".png"), image);

    // The title took the portrait limit: it is longer than the limit unwrapped.
    EXPECT_FLOAT_EQ(rect.size().x, NavigationShrinkTitle::kPortraitLimit) << c.name;
    EXPECT_GT(title->preferredWidth(), NavigationShrinkTitle::kPortraitLimit) << c.name;
    const auto corners = engine::UseRect(title->gameObject()).WorldCorners();
    const float x0 = corners[0].x, y0 = corners[0].y, x1 = corners[2].x, y1 = corners[2].y;

    int inside = 0, outside = 0, minX = INT_MAX, maxX = INT_MIN;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        if (Luma(image.At(x, y)) > 200) continue;
        // A pixel's centre within the box, with a pixel for anti-aliased edges.
        const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
        const bool in = cx >= x0 - 1 && cx <= x1 + 1 && cy >= y0 - 1 && cy <= y1 + 1;
        (in ? inside : outside)++;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
    EXPECT_GT(inside, 200) << c.name << ": the title is drawn";
    EXPECT_EQ(outside, 0) << c.name << ": nothing of the title is drawn outside its box";
    // Wrapped to the box, the lines use most of its width.
    EXPECT_GT(maxX - minX, (x1 - x0) * 0.5f) << c.name;
    EXPECT_GE(title->Lines().size(), 2u) << c.name;
  }
}

}  // namespace
}  // namespace quill::testing
