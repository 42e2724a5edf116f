// Texts of the editor's bars, pick menu, hint cards and name panel on the module scene, measured
// with the app's own font at phone and tablet sizes: every text stands inside its box (no line
// wider than it, no line lost below it, no word broken), the row menus end on a whole button with
// a cue while they scroll, the submenus hold their buttons, the hint cards grow with their text
// beside the pick menu, and a long name keeps its end inside the name field.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app_controller/app_controller.h"
#include "desktop/sample_building.h"
#include "editor/editor_menus.h"
#include "editor/floor2d_editor.h"
#include "editor/guide_views.h"
#include "editor/pick_menu.h"
#include "engine/assets/freetype_font.h"
#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/scene/scene.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/touch.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/scroll_rect.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/tool_menu.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/sample_data.h"
#include "module/quill_module_scene.h"
#include "support/temp_folder.h"

namespace quill::testing {
namespace {

constexpr float kFrame = 1.0f / 30;

struct ScreenSize {
  int width, height;
};
constexpr ScreenSize kPhone{1080, 2340}, kSmallPhone{540, 1170}, kOldPhone{720, 1280}, kTablet{2560, 1600};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Why `text` does not stand inside its rectangle at its size, measured with its own font apart
// from any fitting the product does; empty when it does.
std::string WhyNotInBox(const engine::Text& text) {
  const engine::Rect box = text.rectTransform().rect();
  const float size = static_cast<float>(text.fontSize());
  const bool wrap = text.horizontalOverflow == engine::HorizontalWrapMode::Wrap;
  const std::string plain = text.PlainText();
  const auto lines = text.metrics().WrapLines(plain, size, wrap ? box.width : 0);
  std::ostringstream why;
  for (const std::string& line : lines)
    if (const float w = text.metrics().LineWidth(line, size); w > box.width + 0.5f)
      why << "line \"" << line << "\" is " << w << " wide in " << box.width << "; ";
  const float height = static_cast<float>(lines.size()) * text.lineHeight();
  if (height > box.height + 0.5f) why << lines.size() << " lines take " << height << " in " << box.height << "; ";
  std::vector<std::string> drawn;
  for (const std::string& line : lines)
    for (std::string& w : Words(line)) drawn.push_back(std::move(w));
  if (drawn != Words(plain)) why << "a word is broken across lines; ";
  return why.str();
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 1) {
  return inner.xMin() >= outer.xMin() - slack && inner.xMax() <= outer.xMax() + slack &&
         inner.yMin() >= outer.yMin() - slack && inner.yMax() <= outer.yMax() + slack;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.xMin() < b.xMax() - 1 && b.xMin() < a.xMax() - 1 && a.yMin() < b.yMax() - 1 && b.yMin() < a.yMax() - 1;
}

class TextInBoxTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  ~TextInBoxTest() override {
    module_.reset();
    scene_.reset();
  }

  // The module on its sample home with the real font, editing the first floor.
  void StartEditing() {
    auto font = engine::FreeTypeFont::LoadDefault();
    ASSERT_NE(font, nullptr) << "the system fonts (fonts-dejavu-core) are missing";
    engine::SetDataFolder(data_.path().string());
    host_ = desktop::InstallDesktopHost(data_.path(), [](std::string_view) {});
    desktop::WriteSampleBuildingIfMissing(*desktop::SampleDashboardContext(data_.path()).floorPlanPath, 0);
    scene_ = std::make_unique<engine::Scene>();
    scene_->screen.width = GetParam().width;
    scene_->screen.height = GetParam().height;
    engine::UiSystem::Of(*scene_).defaultFont = std::move(font);
    QuillModuleOptions options;
    options.dataFolder = data_.path();
    options.mainBundlePath = host_.mainBundlePath;
    module_ = std::make_unique<QuillModuleScene>(*scene_, options);
    Run(2);
    ASSERT_EQ(AppController::CurrentPage(), Page::Main);
    editor()->EditButtonClicked();
    Run(1);
    ASSERT_EQ(AppController::CurrentPage(), Page::EditRoom);
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) scene_->Step(kFrame);
  }
  Floor2DEditor* editor() { return module_->currentEditor(); }
  bool Portrait() const { return GetParam().height > GetParam().width; }
  engine::Rect Screen() const {
    return {0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
  }
  engine::SceneObject* Shown(const std::string& name) {
    engine::SceneObject* o = scene_->Find(name);
    return o && o->activeInHierarchy() ? o : nullptr;
  }

  // Every shown text under `root` stands inside its box.
  void ExpectTextsInBoxes(engine::SceneObject& root, const std::string& what) {
    int texts = 0;
    for (engine::Text* text : root.GetComponentsInChildren<engine::Text>()) {
      if (!text->isActiveAndEnabled() || text->PlainText().empty()) continue;
      ++texts;
      const std::string why = WhyNotInBox(*text);
      EXPECT_TRUE(why.empty()) << what << ": \"" << text->PlainText() << "\" (" << text->gameObject().name() << "): " << why;
    }
    EXPECT_GT(texts, 0) << what << " shows no text";
  }

  engine::ScopedManualClock clock_;
  TempFolder data_;
  desktop::DesktopHost host_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<QuillModuleScene> module_;
};

// The bars, the submenus, both pick menu tabs and the hint cards, each as the editor shows it:
// every text inside its box.
TEST_P(TextInBoxTest, EditorTextsStandInsideTheirBoxes) {
  StartEditing();
  Floor2DEditor& e = *editor();
  struct Case {
    const char* what;
    std::function<void()> show;
    const char* root;
  };
  const Case cases[] = {
      {"room bar", [&] { e.ShowMenu(ToolMenuCategory::RoomOperation); }, "Menu-RoomOperation"},
      {"room type submenu", [&] { e.ShowMenu(ToolMenuCategory::RoomChangeType); }, "Menu-RoomChangeType"},
      {"opening bar", [&] { e.ShowMenu(ToolMenuCategory::OpeningOperation); }, "Menu-openingOperation"},
      {"furniture bar", [&] { e.ShowMenu(ToolMenuCategory::DecorationOperation); }, "Menu-decorationOperation"},
      {"pick menu, rooms", [&] {}, "PickMenu"},
      {"pick menu, doors and windows",
       [&] {
         if (PickMenu* m = e.pickMenu.get()) m->TriggerClicked(*m->opening_btn);
       },
       "PickMenu"},
      {"add-room card", [&] { e.ShowaddRoomGuideUserGuideBubble(); }, "LeftUserGuideCard"},
      {"device card", [&] { e.ShowDeviceGuideBubble(); }, "LeftUserGuideCard"},
  };
  for (const Case& c : cases) {
    c.show();
    Run(0.5f);
    engine::SceneObject* root = Shown(c.root);
    ASSERT_NE(root, nullptr) << c.what << " did not show";
    ExpectTextsInBoxes(*root, c.what);
  }
}

// A row longer than the room bar may be ends on a whole button, with the cue at its end until it
// is scrolled there; the type submenu's fixed width holds both its buttons.
TEST_P(TextInBoxTest, RowMenusShowWholeButtons) {
  StartEditing();
  editor()->ShowMenu(ToolMenuCategory::RoomOperation);
  Run(0.3f);
  engine::SceneObject* bar = Shown("Menu-RoomOperation");
  ASSERT_NE(bar, nullptr);
  auto* row = bar->GetComponent<ToolMenuHorizontal>();
  ASSERT_NE(row, nullptr);
  engine::SceneObject* cue = row->scrollCue.get();
  ASSERT_NE(cue, nullptr);
  const engine::Rect menu = engine::ScreenRectOf(engine::UseRect(*bar));
  float visibleRight = menu.xMax();
  const bool scrolls = row->ScrollsFurther();
  EXPECT_EQ(cue->activeInHierarchy(), scrolls);
  if (cue->activeInHierarchy()) visibleRight = engine::ScreenRectOf(engine::UseRect(*cue)).xMin();
  int whole = 0;
  for (int i = 0; i < row->buttonCount(); ++i) {
    const engine::Rect b = engine::ScreenRectOf(engine::UseRect(*row->ButtonAtIndex(i)));
    if (b.xMin() >= visibleRight - 1) continue;  // beyond the cue: scrolled to
    EXPECT_LE(b.xMax(), visibleRight + 1) << "button " << i << " is cut at the bar's visible end";
    EXPECT_GE(b.xMin(), menu.xMin() - 1) << "button " << i;
    ++whole;
  }
  EXPECT_GE(whole, 1);
  if (scrolls) {
    EXPECT_LT(whole, row->buttonCount());
    // A finger on the cue scrolls the row on, a tap at a time, until its end shows and the cue goes.
    auto fingers = std::make_shared<engine::ScriptedFingers>();
    engine::Touch::Of(*scene_).SetSource(fingers);
    engine::ScrollRect* scroll = bar->GetComponentInChildren<engine::ScrollRect>();
    int taps = 0;
    for (float before = scroll->normalizedPosition().x; cue->activeInHierarchy() && taps < 6; ++taps) {
      fingers->Down(0, engine::ScreenRectOf(engine::UseRect(*cue)).center());
      scene_->Step(kFrame);
      fingers->Up(0);
      Run(0.2f);
      EXPECT_GT(scroll->normalizedPosition().x, before) << "tap " << taps << " on the cue did not scroll the row";
      before = scroll->normalizedPosition().x;
    }
    EXPECT_FALSE(cue->activeInHierarchy()) << "the cue stays at the row's end";
    EXPECT_LE(taps, 3) << "the cue scrolls the row on by too little";
  }

  editor()->ShowMenu(ToolMenuCategory::RoomChangeType);
  Run(0.3f);
  engine::SceneObject* type = Shown("Menu-RoomChangeType");
  ASSERT_NE(type, nullptr);
  auto* typeRow = type->GetComponent<ToolMenuHorizontal>();
  ASSERT_NE(typeRow, nullptr);
  const engine::Rect typeRect = engine::ScreenRectOf(engine::UseRect(*type));
  ASSERT_EQ(typeRow->buttonCount(), 2);
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(Inside(engine::ScreenRectOf(engine::UseRect(*typeRow->ButtonAtIndex(i))), typeRect))
        << "type button " << i << " passes the submenu's edge";
  EXPECT_FALSE(typeRow->ScrollsFurther());
}

// The hint cards stand beside the pick menu, collapsed or not, and inside the screen.
TEST_P(TextInBoxTest, HintCardsStandBesideThePickMenu) {
  StartEditing();
  Floor2DEditor& e = *editor();
  PickMenu* pick = e.pickMenu.get();
  ASSERT_NE(pick, nullptr);
  for (auto show : {&Floor2DEditor::ShowaddRoomGuideUserGuideBubble, &Floor2DEditor::ShowDeviceGuideBubble}) {
    (e.*show)();
    Run(0.3f);
    engine::SceneObject* card = Shown("LeftUserGuideCard");
    ASSERT_NE(card, nullptr);
    engine::SceneObject* box = card->FindDescendant("contentViewRect");
    ASSERT_NE(box, nullptr);
    const engine::Rect r = engine::ScreenRectOf(engine::UseRect(*box));
    EXPECT_FALSE(Overlap(r, engine::ScreenRectOf(engine::UseRect(pick->gameObject())))) << "the card covers the pick menu";
    if (Portrait()) {
      EXPECT_TRUE(Inside(r, Screen())) << "the card passes the screen's edge";
    }
    card->GetComponent<LeftUserGuideCard>()->backgroundClick();
    Run(0.1f);
  }
}

// A 300-character name keeps to the field: the text is clipped to the field's text area, which
// lies inside the field and the panel, and its end, where typing goes, shows.
TEST_P(TextInBoxTest, LongNameKeepsItsEndInsideTheField) {
  StartEditing();
  editor()->ShowCustomRoomNameLocationPanel();
  Run(0.5f);
  engine::SceneObject* panel = Shown("NameLocationPanel");
  ASSERT_NE(panel, nullptr);
  engine::SceneObject* fieldObject = panel->FindDescendant("locationNameInputField");
  ASSERT_NE(fieldObject, nullptr);
  auto* field = fieldObject->GetComponent<engine::InputField>();
  ASSERT_NE(field, nullptr);
  std::string name;
  while (name.size() < 300) name += "Bedroom ";
  name.resize(300);
  field->SetText(name);
  Run(0.3f);
  engine::Text* text = field->textComponent.get();
  ASSERT_NE(text, nullptr);
  const auto clip = engine::ClipRectOf(text->gameObject());
  ASSERT_TRUE(clip) << "nothing clips the field's text";
  const engine::Rect fieldRect = engine::ScreenRectOf(engine::UseRect(*fieldObject));
  EXPECT_TRUE(Inside(*clip, fieldRect));
  EXPECT_TRUE(Inside(*clip, engine::ScreenRectOf(engine::UseRect(*panel))));
  // The drawn line's end: its box's right edge when aligned there, else its start plus its width.
  const engine::Rect box = engine::ScreenRectOf(text->rectTransform());
  const float scale = box.width / text->rectTransform().rect().width;
  const float width = text->metrics().LineWidth(text->PlainText(), static_cast<float>(text->fontSize())) * scale;
  const bool right = text->alignment == engine::TextAnchor::MiddleRight || text->alignment == engine::TextAnchor::UpperRight ||
                     text->alignment == engine::TextAnchor::LowerRight;
  const float end = right ? box.xMax() : box.xMin() + width;
  EXPECT_LE(end, clip->xMax() + 1) << "the name's end is clipped away";
  EXPECT_GT(width, clip->width) << "the name should be longer than the field";
}

// The 3D preview, opened by a finger on Preview: its hint stands inside the screen and clear of
// every button of the side menu beside it (on a wide screen the menu's column runs up to the
// hint's height).
TEST_P(TextInBoxTest, PreviewHintStandsClearOfTheSideMenu) {
  StartEditing();
  auto fingers = std::make_shared<engine::ScriptedFingers>();
  engine::Touch::Of(*scene_).SetSource(fingers);
  engine::SceneObject* preview = Shown("previewButton");
  ASSERT_NE(preview, nullptr);
  fingers->Down(0, engine::ScreenRectOf(engine::UseRect(*preview)).center());
  scene_->Step(kFrame);
  fingers->Up(0);
  Run(1);
  engine::SceneObject* hint = Shown("previewTitle");
  ASSERT_NE(hint, nullptr) << "the preview did not open";
  const engine::Rect hintRect = engine::ScreenRectOf(engine::UseRect(*hint));
  EXPECT_TRUE(Inside(hintRect, Screen()));
  engine::SceneObject* menu = Shown("LeftSideMenu");
  ASSERT_NE(menu, nullptr) << "no side menu in the preview";
  int buttons = 0;
  // Each button and floor item draws its round disc on a child of that name.
  for (engine::SceneObject* o : menu->Descendants(false)) {
    if (o->name() != "Disc" || !o->activeInHierarchy()) continue;
    ++buttons;
    EXPECT_FALSE(Overlap(engine::ScreenRectOf(engine::UseRect(*o)), hintRect))
        << o->parent()->name() << " stands in the preview's hint";
  }
  EXPECT_GE(buttons, 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextInBoxTest, ::testing::Values(kPhone, kSmallPhone, kOldPhone, kTablet),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace quill::testing
