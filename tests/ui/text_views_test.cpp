/*
 * Checks the views that put strings on screen: localized labels, the retry view and the controls
 * built from templates. A label takes its string from the registered controller's table when it
 * starts, so the tests set the key and any replacement table before the first frame or an explicit
 * start. Template tests build a control through a registry of their own, then drive it through its
 * public fields and its button. Strings from the host must appear exactly as written, markup
 * included.
 */
#include "ui/text_views.h"

#include <gtest/gtest.h>

#include "engine/assets/template_registry.h"
#include "engine/widgets/layout.h"
#include "resources/resource_getter.h"
#include "ui/control_templates.h"
#include "ui/support/fake_ui_controller.h"
#include "ui/support/ui_test.h"
#include "ui/themed_controls.h"
#include "ui/ui_templates.h"

namespace quill::testing {
namespace {

// The controller is built after the scene in UiTest and destroyed before it. It registers itself
// as the instance, so the string table is in place before a test body adds its first label.
class TextViewsTest : public UiTest {
 protected:
  FakeUiController controller;
};

// With both a Text and a TextMesh on the object, just the Text is filled; the mesh gets the string
// when it is the sole target, as the last part shows.
TEST_F(TextViewsTest, TextLocalizationFillsTheUiTextBeforeTheMesh) {
  auto& object = Ui("Label").gameObject();
  auto& text = object.AddComponent<engine::Text>();
  auto& mesh = object.AddComponent<engine::TextMesh>();
  auto& loc = object.AddComponent<TextLocalization>();
  loc.TextKey = "editPage";
  Frame();
  const std::string expected = controller.strings().Get()->GetTextForKey("editPage");
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(text.text(), expected);
  EXPECT_TRUE(mesh.text.empty());

  struct Case {
    const char* key;
    const char* shown;
  };
  // An unknown key and an empty key each have their own placeholder, so a wrong key can be told
  // from one that was never set.
  const Case cases[] = {{"noSuchKeyAnywhere", "Text Not Found"}, {"", "Err Key"}};
  for (const Case& c : cases) {
    // The new text is expected straight after the call, with no frame in between.
    loc.UpdateTextKey(c.key);
    EXPECT_EQ(text.text(), c.shown) << c.key;
  }

  auto& meshOnly = Ui("MeshOnly").gameObject();
  auto& onlyMesh = meshOnly.AddComponent<engine::TextMesh>();
  meshOnly.AddComponent<TextLocalization>().TextKey = "editPage";
  Frame();
  EXPECT_EQ(onlyMesh.text, expected);
}

TEST_F(TextViewsTest, HostTextsShowTagsAsWritten) {
  // Works on a copy of the table with one entry replaced, so the other strings stay as they were.
  // It has to be set before the label starts and reads its key.
  auto table = std::make_shared<GlobalLocalization>(*controller.strings().Get());
  const std::string tagged = "<color=#ff0000>Red</color> & <b>bold</b>";
  table->editPage = tagged;
  controller.mutableStrings().Set(table);

  auto& object = Ui("Label").gameObject();
  auto& text = object.AddComponent<engine::Text>();
  object.AddComponent<TextLocalization>().TextKey = "editPage";
  Frame();
  EXPECT_EQ(text.PlainText(), tagged);
  // Parsed tags would split the text into differently styled runs; a single run shows that the
  // markup stayed plain characters.
  ASSERT_EQ(text.Runs().size(), 1u);
}

// The container starts 10 wide and must take the label's preferred width as soon as the text is
// set. Its layout group controls the child's width and its fitter follows the preferred size, so a
// skipped layout would leave it at 10.
TEST_F(TextViewsTest, TheContainerIsLaidOutAtOnce) {
  auto& container = Ui("Container", nullptr, {10, 10});
  container.gameObject().AddComponent<engine::HorizontalLayoutGroup>().childControlWidth = true;
  auto& fitter = container.gameObject().AddComponent<engine::ContentSizeFitter>();
  fitter.horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  auto& label = Ui("Label", &container.gameObject());
  auto& text = label.gameObject().AddComponent<engine::Text>();
  text.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  auto& loc = label.gameObject().AddComponent<TextLocalization>();
  loc.TextContainer = &container.gameObject();
  loc.TextKey = "editPage";
  loc.EnsureStarted();  // before any frame, so no layout pass ran
  EXPECT_NEAR(container.size().x, text.preferredWidth(), 0.5f);
}

TEST_F(TextViewsTest, RetryViewHidesTheImageButKeepsTheButtonWiring) {
  engine::TemplateRegistry registry;
  RegisterUiTemplates(registry);
  engine::SceneObject* root = (*registry.Find("LoadErrorRetryView"))(scene, &canvasObject);
  ASSERT_NE(root, nullptr);
  auto* view = root->GetComponent<LoadErrorRetryView>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->reloadButton && view->reloadImage && view->errorTitle);
  int reloads = 0;
  // Added before Setup, so the press below also proves that hiding the image leaves existing
  // handlers attached and the button usable.
  view->reloadButton->onClick.Add([&reloads] { ++reloads; });
  view->Setup("Could not load the list", false);
  EXPECT_FALSE(view->reloadImage->gameObject().activeSelf());
  EXPECT_EQ(view->errorTitle->text(), "Could not load the list");
  view->reloadButton->Press();
  EXPECT_EQ(reloads, 1);
  view->Setup("Try again", true);
  EXPECT_TRUE(view->reloadImage->gameObject().activeInHierarchy());

  // Whatever the host sends is shown as written and laid out without trouble.
  std::string longCjk;
  for (int i = 0; i < 1250; ++i) longCjk += "\xE5\xAE\xA2";  // 1,250 CJK characters (3,750 bytes)
  // The cases are no text, one unbroken word of 5,000 characters, 2,500 ideographs around an
  // unclosed tag (7,515 bytes), and tags in the wrong order. PlainText must return each one whole.
  const std::string texts[] = {"", std::string(5000, 'x'), longCjk + "<color=#ff0000>" + longCjk, "</color><b>"};
  for (const std::string& t : texts) {
    view->Setup(t, true);
    Frame();
    EXPECT_EQ(view->errorTitle->PlainText(), t);
    // An empty text may have no lines; a text with content must produce at least one.
    EXPECT_FALSE(view->errorTitle->Lines().empty() && !t.empty());
  }
}

TEST_F(TextViewsTest, ControlTemplatesCarryTheirFields) {
  engine::TemplateRegistry registry;
  RegisterUiTemplates(registry);
  for (const char* name : {"ZentTrigger", "LoadErrorRetryView", "PopupNavigationBar"})
    EXPECT_TRUE(registry.Contains(name)) << name;

  engine::SceneObject* bar = (*registry.Find("PopupNavigationBar"))(scene, &canvasObject);
  auto* nav = bar->GetComponent<PopupNavigationBar>();
  ASSERT_NE(nav, nullptr);
  EXPECT_TRUE(nav->title && nav->backButton && nav->rightButton);
  // Rich text is off, so a title containing tags shows them literally.
  EXPECT_FALSE(nav->title->richText);

  engine::SceneObject* triggerObject = (*registry.Find("ZentTrigger"))(scene, &canvasObject);
  auto* trigger = triggerObject->GetComponent<ZentTrigger>();
  ASSERT_NE(trigger, nullptr);
  ASSERT_TRUE(trigger->title);
  int clicks = 0;
  trigger->clickDelegate = [&clicks](ZentTrigger&) { ++clicks; };
  Frame();
  // The press goes in through the Button and must come out at clickDelegate, which shows that the
  // two are connected in the built control.
  triggerObject->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(clicks, 1);
  // Taken while light and unselected, as the reference that the selected colour has to differ
  // from.
  const engine::Color lightTitle = trigger->title->color();
  trigger->SetIsTriggerSelected(true);
  EXPECT_NE(trigger->title->color(), lightTitle);
  gui.SetSystemLuminanceMode(true);
  EXPECT_EQ(trigger->state(), ZentTrigger::STATE_SELECTED_DARK);
}

}  // namespace
}  // namespace quill::testing
