// The script's finger: "tapui NAME" reaches a control only where a finger could, through the
// touch and UI event path, and the run stops naming what is in the way.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/finger_taps.h"
#include "desktop/script.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/touch.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/selectable.h"
#include "engine/widgets/ui_system.h"

namespace quill::desktop {
namespace {

using engine::Vector2;

// A 1080 x 2340 screen canvas (scale 1) with an "Edit" button at (300, 300), 200 x 100.
class FingerTapsTest : public ::testing::Test {
 protected:
  FingerTapsTest() {
    engine::Touch::Of(scene).SetSource(fingers);
    Canvas(canvas, 0);
    edit = &ButtonAt("Edit", {300, 300}, {200, 100});
    edit->onClick.Add([this] { ++clicks; });
  }

  static void Canvas(engine::SceneObject& o, int order) {
    auto& c = o.AddComponent<engine::Canvas>();
    c.sortingOrder = order;
    c.FitToScreen();
  }
  engine::RectTransform& Rect(const std::string& name, Vector2 centre, Vector2 size, engine::SceneObject* parent) {
    engine::SceneObject& o = scene.CreateObject(name, parent ? parent : &canvas);
    engine::RectTransform& r = engine::UseRect(o);
    r.SetSizeDelta(size);
    // Centred anchors: the parent's centre is the origin (the canvas's is the screen's middle).
    const Vector2 origin = parent ? engine::ScreenRectOf(engine::UseRect(*parent)).center() : Vector2{540, 1170};
    r.SetAnchoredPosition(centre - origin);
    return r;
  }
  engine::Image& ImageAt(const std::string& name, Vector2 centre, Vector2 size, engine::SceneObject* parent = nullptr) {
    return Rect(name, centre, size, parent).gameObject().AddComponent<engine::Image>();
  }
  engine::Button& ButtonAt(const std::string& name, Vector2 centre, Vector2 size, engine::SceneObject* parent = nullptr) {
    engine::Image& image = ImageAt(name, centre, size, parent);
    return image.gameObject().AddComponent<engine::Button>();
  }

  // Plays a script on the scene with the runner's finger.
  ScriptOutcome Play(const std::string& text) {
    const ParsedScript script = ParseScript(text);
    EXPECT_TRUE(script.errors.empty());
    ScriptHooks hooks;
    hooks.frame = [this] { scene.Step(1.0f / 30); };
    hooks.locate = [this](const std::string& name) { return FindFingerTarget(scene, name); };
    hooks.command = [](const std::vector<std::string>&) { return false; };
    return PlayScript(script.steps, *fingers, hooks, 1.0f / 30);
  }

  engine::ScopedManualClock clock;
  engine::Scene scene;
  engine::UiSystem& ui = engine::UiSystem::Of(scene);
  std::shared_ptr<engine::ScriptedFingers> fingers = std::make_shared<engine::ScriptedFingers>();
  engine::SceneObject& canvas = scene.CreateObject("Canvas");
  engine::Button* edit = nullptr;
  int clicks = 0;
};

TEST_F(FingerTapsTest, TapuiPressesTheControlThroughTheFingerPath) {
  const FingerTarget t = FindFingerTarget(scene, "Edit");
  ASSERT_TRUE(t.point) << t.problem;
  EXPECT_EQ(*t.point, (Vector2{300, 300}));
  EXPECT_EQ(t.control, &edit->gameObject());

  const ScriptOutcome played = Play("tapui Edit\n");
  EXPECT_EQ(played.status, 0) << played.message;
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(played.frames, 2);  // down, then up a frame later
}

// A bar on a canvas drawn above covers the button's centre: the run stops with status 1 naming
// the bar, and the button was never pressed. The same control uncovered at its centre but
// covered elsewhere is still reached (a finger aims at the centre).
TEST_F(FingerTapsTest, ACoveredButtonStopsTheRunNamingItsCover) {
  engine::SceneObject& chrome = scene.CreateObject("Chrome");
  Canvas(chrome, 10);
  engine::Button& segment = ButtonAt("DevicesToggle", {300, 310}, {1080, 60}, &chrome);
  int segmentClicks = 0;
  segment.onClick.Add([&] { ++segmentClicks; });

  const ScriptOutcome played = Play("wait 0.1\ntapui Edit\ntap 10 10\n");
  EXPECT_EQ(played.status, 1);
  EXPECT_EQ(played.line, 2);
  EXPECT_NE(played.message.find("tapui Edit: covered by Chrome/DevicesToggle"), std::string::npos) << played.message;
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(segmentClicks, 0);  // nothing was tapped: the run stopped before the finger went down
  EXPECT_EQ(played.frames, 3);  // the wait's frames only: the tap after it never ran

  // A plain image (no control) covering it: named too, and said to swallow the tap.
  segment.gameObject().SetActive(false);
  engine::Image& dim = ImageAt("Dim", {540, 1170}, {1080, 2340}, &chrome);
  FingerTarget t = FindFingerTarget(scene, "Edit");
  EXPECT_FALSE(t.point);
  EXPECT_EQ(t.problem, "covered by Chrome/Dim at (300, 300) (which takes the tap and does nothing)");

  // Under a canvas group that lets taps through, the dim covers nothing.
  dim.gameObject().AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
  t = FindFingerTarget(scene, "Edit");
  EXPECT_TRUE(t.point) << t.problem;
}

// Every way a control can be out of a finger's reach, each with its reason.
TEST_F(FingerTapsTest, HiddenOffScreenOrClippedControlsAreRefusedWithTheirReason) {
  engine::SceneObject& panel = Rect("Panel", {540, 1170}, {1080, 2340}, nullptr).gameObject();
  ButtonAt("InPanel", {700, 700}, {100, 100}, &panel);
  ButtonAt("Away", {1200, 700}, {100, 100});
  engine::Button& faded = ButtonAt("Faded", {700, 900}, {100, 100});
  faded.gameObject().AddComponent<engine::CanvasGroup>().SetAlpha(0);
  ButtonAt("Flat", {700, 1100}, {100, 0});
  engine::SceneObject& view = Rect("ListView", {540, 1500}, {400, 200}, nullptr).gameObject();
  view.AddComponent<engine::RectMask2D>();
  ButtonAt("RowBelow", {540, 1250}, {400, 100}, &view);
  ButtonAt("RowShown", {540, 1500}, {400, 100}, &view);
  Rect("Label", {100, 2000}, {100, 100}, nullptr);  // named, but takes no taps

  struct Case {
    const char* name;
    const char* problem;  // empty: reached
  };
  const Case cases[] = {
      {"InPanel", ""},
      {"RowShown", ""},
      {"Away", "off screen (its centre (1200, 700) is outside the 1080 x 2340 screen)"},
      {"Faded", "hidden (transparent)"},
      {"Flat", "hidden (no size on screen)"},
      {"RowBelow", "scrolled out of view (its centre (540, 1250) is outside the view that clips it)"},
      {"Label", "takes no taps (no button, toggle or other control of that name or label)"},
      {"Nothing", "no control of that name or label"},
  };
  for (const Case& c : cases) {
    const FingerTarget t = FindFingerTarget(scene, c.name);
    EXPECT_EQ(t.problem, c.problem) << c.name;
    EXPECT_EQ(t.point.has_value(), c.problem[0] == '\0') << c.name;
  }
  panel.SetActive(false);
  EXPECT_EQ(FindFingerTarget(scene, "InPanel").problem, "hidden (Canvas/Panel is inactive)");
}

// A control is also found by the label it shows (underscores for spaces); of two controls of one
// name the one a finger can reach is tapped, and a disabled one is reached but flagged.
TEST_F(FingerTapsTest, LabelsTwinsAndDisabledControls) {
  engine::Button& door = ButtonAt("SubCell", {700, 1600}, {200, 200});
  int doorClicks = 0;
  door.onClick.Add([&] { ++doorClicks; });
  Rect("Title", {700, 1560}, {180, 40}, &door.gameObject()).gameObject().AddComponent<engine::Text>().SetText("Single Door");
  EXPECT_EQ(Play("tapui Single_Door\n").status, 0);
  EXPECT_EQ(doorClicks, 1);
  // An object that takes no taps bearing the label's text as its name (a device's 3D object
  // named as its list row reads) does not hide the row.
  engine::Button& row = ButtonAt("RobotRow", {300, 1600}, {200, 200});
  int rowClicks = 0;
  row.onClick.Add([&] { ++rowClicks; });
  Rect("Title", {300, 1560}, {180, 40}, &row.gameObject()).gameObject().AddComponent<engine::Text>().SetText("Vacuum");
  Rect("Vacuum", {100, 100}, {10, 10}, nullptr);
  EXPECT_EQ(Play("tapui Vacuum\n").status, 0);
  EXPECT_EQ(rowClicks, 1);

  edit->gameObject().SetActive(false);
  engine::Button& twin = ButtonAt("Edit", {800, 300}, {100, 100});
  int twinClicks = 0;
  twin.onClick.Add([&] { ++twinClicks; });
  EXPECT_EQ(Play("tapui Edit\n").status, 0);
  EXPECT_EQ(twinClicks, 1);

  twin.SetInteractable(false);
  const FingerTarget t = FindFingerTarget(scene, "Edit");
  EXPECT_TRUE(t.point);
  EXPECT_TRUE(t.disabled);
  twin.gameObject().SetActive(false);
  EXPECT_EQ(FindFingerTarget(scene, "Edit").problem, "hidden (inactive) (and 1 more of that name)");
}

}  // namespace
}  // namespace quill::desktop
