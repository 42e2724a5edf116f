/*
 * Sends pointer input to the widgets and checks which one is hit, which events it gets and in what
 * order. Input comes in two ways: direct calls to the UI's pointer methods, or fake fingers that
 * are read when a frame runs and that also reach the scene's touch events. Probe components write
 * what they receive into the fixture's log, and the tests compare that log as a whole, so a
 * missing, extra or misplaced event fails them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/selectable.h"
#include "widgets_fixture.h"

namespace engine::testing_widgets {
namespace {

// Logs every pointer event it gets as "<object> <event>".
class Probe : public Component,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler {
 public:
  explicit Probe(std::vector<std::string>& log) : log_(log) {}
  void OnPointerEnter(PointerEventData&) override { Log("enter"); }
  void OnPointerExit(PointerEventData&) override { Log("exit"); }
  void OnPointerDown(PointerEventData&) override { Log("down"); }
  void OnPointerUp(PointerEventData&) override { Log("up"); }
  void OnPointerClick(PointerEventData& d) override { Log("click " + std::to_string(d.clickCount)); }
  void OnBeginDrag(PointerEventData& d) override { Log("begin " + Pos(d.position)); }
  // Logs the movement since the last event, where begin and end log the position.
  void OnDrag(PointerEventData& d) override { Log("drag " + Pos(d.delta)); }
  void OnEndDrag(PointerEventData& d) override { Log("end " + Pos(d.position)); }

 private:
  // The casts drop fractions, so the tests keep to whole pixels.
  static std::string Pos(Vector2 p) { return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)); }
  void Log(const std::string& what) { log_.push_back(gameObject().name() + " " + what); }
  std::vector<std::string>& log_;
};

class EventsTest : public WidgetsTest {
 protected:
  std::vector<std::string> log;
};

TEST_F(EventsTest, HitTestingFollowsDrawOrderTapTargetsGroupsAndClips) {
  Image& back = ImageAt("Back", {500, 500}, {200, 200});
  Image& front = ImageAt("Front", {550, 500}, {200, 200});
  // Back covers x from 400 to 600 and Front from 450 to 650. Thus 560 lies in both and the later
  // sibling wins, while 420 lies in Back alone.
  EXPECT_EQ(ui.Raycast({560, 500}), &front);
  EXPECT_EQ(ui.Raycast({420, 500}), &back);
  EXPECT_EQ(ui.Raycast({900, 900}), nullptr);
  EXPECT_EQ(ui.RaycastAll({560, 500}), (std::vector<Graphic*>{&front, &back}));

  front.raycastTarget = false;
  EXPECT_EQ(ui.Raycast({560, 500}), &back);
  front.raycastTarget = true;
  // A group that does not block lets the hit through to what lies below, though its image is still
  // a raycast target.
  front.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
  EXPECT_EQ(ui.Raycast({560, 500}), &back);
  front.gameObject().GetComponent<CanvasGroup>()->blocksRaycasts = true;
  front.gameObject().SetAsFirstSibling();  // now drawn below
  EXPECT_EQ(ui.Raycast({560, 500}), &back);

  // A later canvas with a higher sorting order is drawn, and hit, above.
  SceneObject& overlay = scene.CreateObject("Overlay");
  overlay.AddComponent<Canvas>().sortingOrder = 5;
  overlay.GetComponent<Canvas>()->FitToScreen();
  Image& top = ImageAt("Top", {500, 500}, {50, 50}, &overlay);
  // With order 10 against 5 the fixture's canvas is on top, so Back is hit although Top covers the
  // same point. Back at 0, the overlay wins again.
  canvas().sortingOrder = 10;
  EXPECT_EQ(ui.Raycast({500, 500}), &back);
  canvas().sortingOrder = 0;
  EXPECT_EQ(ui.Raycast({500, 500}), &top);

  // A mask clips the hits of what it holds.
  RectTransform& viewport = Ui("Viewport", nullptr, {100, 100});
  // Anchored positions count from the screen centre at 540, 1170, so subtracting it puts the
  // viewport at pixel 200, 200.
  viewport.SetAnchoredPosition(Vector2{200, 200} - Vector2{540, 1170});
  viewport.gameObject().AddComponent<RectMask2D>();
  Image& inside = ImageAt("Clipped", {0, 0}, {400, 100}, &viewport.gameObject());
  inside.rectTransform().SetAnchoredPosition({0, 0});
  EXPECT_EQ(ui.Raycast({200, 200}), &inside);
  // The image reaches from x 0 to 400 but the mask from 150 to 250, so 350 is on the image and
  // still no hit.
  EXPECT_EQ(ui.Raycast({350, 200}), nullptr);
}

TEST_F(EventsTest, FingerOverUiIsTheUisAndClicksCountInARow) {
  Image& image = ImageAt("Button", {300, 300}, {100, 100});
  image.gameObject().AddComponent<Probe>(log);
  int planTaps = 0;
  Touch::Of(scene).fingerTap.Add([&](Finger&) { ++planTaps; });

  fingers->Down(1, {300, 300});
  Frame();
  EXPECT_TRUE(Touch::Of(scene).fingers()[0]->startedOverGui);
  fingers->Up(1);
  Frame();
  fingers->Down(1, {305, 300});
  // Down and up fall between two frames, yet the widget must get the whole run from enter to exit.
  // Close to the first press and soon after it, the click counts as the second in a row.
  fingers->Up(1);
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"Button enter", "Button down", "Button up", "Button click 1", "Button exit",
                                           "Button enter", "Button down", "Button up", "Button click 2", "Button exit"}));
  // Both taps began over the UI, so the scene's own tap event must stay silent.
  EXPECT_EQ(planTaps, 0);

  log.clear();
  fingers->Down(2, {800, 800});  // not over the UI: a plan finger
  fingers->Up(2);
  Frame();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(planTaps, 1);
}

TEST_F(EventsTest, DragStartsPastTheThresholdAndCancelsTheClick) {
  Image& panel = ImageAt("Panel", {500, 500}, {400, 400});
  panel.gameObject().AddComponent<Probe>(log);
  ui.PointerDown(0, {500, 500});
  ui.PointerMove(0, {505, 500});  // under the 10 px threshold
  ui.PointerMove(0, {520, 500});
  ui.PointerMove(0, {530, 490});
  ui.PointerUp(0, {530, 490});
  // The move to 505 logs nothing. The drag begins at 520 with a delta of 15, counted from the last
  // position and not from the press at 500. No click follows the release, and up comes before end.
  EXPECT_EQ(log, (std::vector<std::string>{"Panel enter", "Panel down", "Panel begin 520,500", "Panel drag 15,0",
                                           "Panel drag 10,-10", "Panel up", "Panel end 530,490", "Panel exit"}));
}

TEST_F(EventsTest, ButtonInsideADraggableParentLosesItsPressWhenTheDragStarts) {
  Image& list = ImageAt("List", {500, 500}, {400, 400});
  list.gameObject().AddComponent<Probe>(log);  // takes drags
  Image& row = ImageAt("Row", {0, 0}, {100, 100}, &list.gameObject());
  row.rectTransform().SetAnchoredPosition({0, 0});
  auto& button = row.gameObject().AddComponent<Button>();
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });

  ui.PointerDown(0, {500, 500});
  EXPECT_EQ(button.currentSelectionState(), SelectionState::Pressed);
  // The pointer is still inside the row, which reaches to y 550. The button loses its press
  // because the list takes the drag, not because the pointer left it.
  ui.PointerMove(0, {500, 540});
  EXPECT_NE(button.currentSelectionState(), SelectionState::Pressed);
  ui.PointerUp(0, {500, 540});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(log.back(), "List exit");

  // The cancelled press leaves nothing behind: the next one clicks as usual.
  ui.PointerDown(0, {500, 500});
  ui.PointerUp(0, {500, 500});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::testing_widgets
