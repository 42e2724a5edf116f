#include "ui/navigation_shrink_title.h"

#include <gtest/gtest.h>

#include "engine/assets/freetype_font.h"
#include "engine/assets/template_registry.h"
#include "ui/support/fake_ui_controller.h"
#include "ui/support/ui_test.h"
#include "ui/ui_templates.h"

namespace quill::testing {
namespace {

// Titles are measured with the fonts the app draws them in (DejaVu Sans, shaped), not the fixture's
// fixed-advance stand-in: whether a word fits is a question of its real glyphs.
class NavigationShrinkTitleTest : public UiTest {
 protected:
  void SetUp() override {
    auto font = engine::FreeTypeFont::LoadDefault();
    ASSERT_NE(font, nullptr) << "the system fonts (fonts-dejavu-core) are missing";
    ui.defaultFont = std::move(font);
  }
  FakeUiController controller{true};
};

TEST_F(NavigationShrinkTitleTest, TheLimitFollowsTheOrientation) {
  engine::TemplateRegistry registry;
  RegisterUiTemplates(registry);
  engine::SceneObject* root = (*registry.Find("NavigationShrinkTitle"))(scene, &canvasObject);
  ASSERT_NE(root, nullptr);
  auto* title = root->GetComponentInChildren<engine::Text>(true);
  ASSERT_NE(title, nullptr);
  title->SetText("A rather long floor name that cannot fit");  // about 1000 units at size 48
  Frame();
  ASSERT_GT(title->preferredWidth(), NavigationShrinkTitle::kLandscapeLimit);
  auto* shrink = root->GetComponent<NavigationShrinkTitle>();
  ASSERT_TRUE(shrink && shrink->nestedContentSizeFitter);
  struct Step {
    bool landscape;
    float limit;
  };
  // Points of the phone screen at three canvas units a point.
  for (const Step& s : {Step{true, 612}, Step{false, 378}, Step{true, 612}, Step{false, 378}}) {
    if (s.landscape != controller.isOrientationLandscape()) controller.Turn(s.landscape);
    EXPECT_EQ(shrink->nestedContentSizeFitter->m_HorizontalLimit, s.limit);
    EXPECT_FLOAT_EQ(engine::AsRect(*root)->size().x, s.limit) << "laid out again at once";
  }
  EXPECT_GE(title->Lines().size(), 2u) << "a long title wraps inside the limit";

  // Short titles keep their own width and one line in both orientations. "Home" is wider than
  // 126 units in this font, so a limit taken as canvas units would break it.
  for (const char* text : {"Home", "Living Room", "Edit Floor"}) {
    title->SetText(text);
    for (bool landscape : {false, true}) {
      if (landscape != controller.isOrientationLandscape()) controller.Turn(landscape);
      Frame();
      const float width = engine::AsRect(*root)->size().x;
      EXPECT_FLOAT_EQ(width, title->preferredWidth()) << text << (landscape ? " landscape" : " portrait");
      EXPECT_EQ(title->Lines().size(), 1u) << text << (landscape ? " landscape" : " portrait");
    }
  }
  title->SetText("Home");
  Frame();
  EXPECT_GT(title->preferredWidth(), 126) << "measured in the real font";

  // A destroyed title is no longer called.
  engine::DestroyUniversal(root);
  Frame();
  EXPECT_EQ(controller.onScreenOrientationChangedAction.Count(), 0u);
  controller.Turn(true);
}

}  // namespace
}  // namespace quill::testing
