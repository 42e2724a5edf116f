#include "ui/navigation_shrink_title.h"

#include <gtest/gtest.h>

#include "engine/assets/template_registry.h"
#include "ui/support/fake_ui_controller.h"
#include "ui/support/ui_test.h"
#include "ui/ui_templates.h"

namespace quill::testing {
namespace {

class NavigationShrinkTitleTest : public UiTest {
 protected:
  FakeUiController controller{true};
};

TEST_F(NavigationShrinkTitleTest, TheLimitFollowsTheOrientation) {
  engine::TemplateRegistry registry;
  RegisterUiTemplates(registry);
  engine::SceneObject* root = (*registry.Find("NavigationShrinkTitle"))(scene, &canvasObject);
  ASSERT_NE(root, nullptr);
  auto* title = root->GetComponentInChildren<engine::Text>(true);
  ASSERT_NE(title, nullptr);
  title->SetText("A rather long floor name that cannot fit");  // 41 x 24 units at size 48
  Frame();
  auto* shrink = root->GetComponent<NavigationShrinkTitle>();
  ASSERT_TRUE(shrink && shrink->nestedContentSizeFitter);
  struct Step {
    bool landscape;
    float limit;
  };
  for (const Step& s : {Step{true, 204}, Step{false, 126}, Step{true, 204}, Step{false, 126}}) {
    if (s.landscape != controller.isOrientationLandscape()) controller.Turn(s.landscape);
    EXPECT_EQ(shrink->nestedContentSizeFitter->m_HorizontalLimit, s.limit);
    EXPECT_FLOAT_EQ(engine::AsRect(*root)->size().x, s.limit) << "laid out again at once";
  }
  // A short title keeps its own width.
  title->SetText("Home");
  Frame();
  EXPECT_LT(engine::AsRect(*root)->size().x, 126);

  // A destroyed title is no longer called.
  engine::DestroyUniversal(root);
  Frame();
  EXPECT_EQ(controller.onScreenOrientationChangedAction.Count(), 0u);
  controller.Turn(true);
}

}  // namespace
}  // namespace quill::testing
