// Drag-to-add with scripted pointer events and fixed ticks of 1/64 s: the press rules, the menu's
// edges, creation when the icon leaves and hiding when the finger comes back, limits, undo steps,
// drops outside the valid area, device outcomes and drags cut short.
#include <algorithm>
#include <functional>

#include "editor/editor_templates.h"
#include "editor/guide_views.h"
#include "editor/pick_menu_fixture.h"
#include "engine/widgets/scroll_rect.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "model/device_model.h"

namespace quill::testing {
namespace {

TEST(DraggableItemGeometry, MenuEdgesAndStrictOverlap) {
  const engine::Rect menu{100, 200, 50, 40};  // x 100..150, y 200..240
  struct Case {
    engine::Vector2 p;
    bool inside;
  } cases[] = {{{100, 220}, true}, {{120, 200}, true}, {{150, 220}, false}, {{120, 240}, false},
               {{99.9f, 220}, false}, {{149.9f, 239.9f}, true}};
  for (const Case& c : cases) EXPECT_EQ(DraggableItem::PointInMenu(c.p, menu), c.inside) << c.p.x << "," << c.p.y;
  EXPECT_FALSE(DraggableItem::CheckForOverlap({150, 200, 10, 10}, menu));  // touching the right edge
  EXPECT_FALSE(DraggableItem::CheckForOverlap({120, 240, 10, 10}, menu));  // touching the top edge
  EXPECT_TRUE(DraggableItem::CheckForOverlap({149, 239, 10, 10}, menu));
  EXPECT_FALSE(DraggableItem::CheckForOverlap({90, 220, 10, 5}, menu));   // touching the left edge
}

class DragToAddTest : public PickMenuTest {
 protected:
  // One floor with a kitchen; the host offers Kitchen (placed), Bedroom and Study.
  void EnterRooms(std::vector<std::shared_ptr<RoomModel>> rooms = {}) {
    if (rooms.empty()) rooms.push_back(fixtures::MakeRectRoom(-5, -2, -1, 2, "Kitchen", "r1"));
    Enter(rooms);
    AnswerRooms({{"Kitchen", "r1"}, {"Bedroom", "r2"}, {"Study", "r3"}});
    scene.Step(0.02f);
  }
  // Click hints shown since the last ClearToasts(): each one is a new top toast with the hint.
  int Toasts() {
    engine::SceneObject* toast = editor->topToastGuideBubble.get();
    if (toast && toast != seenToast_.get()) {
      seenToast_ = toast;
      auto* view = toast->GetComponent<TopToastView>();
      if (view && view->title && view->title->text() == "Long press and drag items onto the canvas.") ++toasts_;
    }
    return toasts_;
  }
  void ClearToasts() {
    seenToast_ = editor->topToastGuideBubble.get();
    toasts_ = 0;
  }
  DragRoomListener& Rooms() { return *Menu().dragRoomListener; }
  RoomController* Dragged() { return Rooms()._dragObjectIn3D.get(); }
  // The finger's x at which the floating icon (120 wide) just stops overlapping the menu.
  float ExitX() { return MenuRect().xMax() + 60; }

 private:
  engine::Ref<engine::SceneObject> seenToast_;
  int toasts_ = 0;
};

TEST_F(DragToAddTest, TapShowsTheHintAndTheLongPressPicksUp) {
  EnterRooms();
  ASSERT_EQ(Rows(), (std::vector<std::string>{"[Bedroom]", "[Study]"}));
  ClearToasts();
  DraggableItem* handle = Handle(0);
  ASSERT_NE(handle, nullptr);
  // 12 ticks (0.1875 s) is a tap.
  Press(ItemCenter(0));
  Ticks(12);
  EXPECT_TRUE(handle->isPressStart());
  Release();
  EXPECT_FALSE(handle->isDragging());
  EXPECT_EQ(Toasts(), 1);

  // 13 ticks without moving: the drag starts, the icon at the press point with the room's name.
  const engine::Vector2 p = ItemCenter(1);
  Press(p);
  Ticks(13);
  DraggableItem* second = Handle(1);
  ASSERT_TRUE(second->isDragging());
  engine::SceneObject* icon = second->dragObj();
  ASSERT_NE(icon, nullptr);
  EXPECT_NEAR(icon->transform().position().x, p.x, 1e-3);
  EXPECT_NEAR(icon->transform().position().y, p.y, 1e-3);
  EXPECT_EQ(icon->GetComponentInChildren<engine::Text>(true)->text(), "Study");
  EXPECT_EQ(icon->parent(), canvasObject);
  EXPECT_FALSE(Menu().listView->isActiveAndEnabled());
  // Released over the menu: nothing is made, no hint, the list runs again.
  Release();
  EXPECT_EQ(Toasts(), 1);
  EXPECT_EQ(Dragged(), nullptr);
  EXPECT_EQ(Floor()->rooms.size(), 1u);
  scene.Step(0.02f);
  EXPECT_TRUE(Menu().listView->isActiveAndEnabled());
  EXPECT_EQ(second->dragObj(), nullptr);
}

TEST_F(DragToAddTest, QuickMovesScrollTheListSlowOnesKeepThePress) {
  EnterRooms();
  DraggableItem* handle = Handle(0);
  // 2 px moves: the UI system hands the drag over after 10 px, each step stays a press.
  Press(ItemCenter(0));
  for (int i = 0; i < 5; ++i) MoveBy({0, 2});
  EXPECT_TRUE(handle->isPressStart());
  MoveBy({0, 3});  // exactly 3 px keeps it
  EXPECT_TRUE(handle->isPressStart());
  MoveBy({0, 3.1f});  // more scrolls the list
  EXPECT_FALSE(handle->isPressStart());
  EXPECT_TRUE(handle->isIgnoreTouchEvent());
  EXPECT_TRUE(Menu().listView->scrollRect()->dragging());
  Ticks(20);
  EXPECT_FALSE(handle->isDragging());
  Release();
  EXPECT_FALSE(handle->isIgnoreTouchEvent());

  // Many 2 px moves through the whole press time: the drag starts at 0.2 s however far it went.
  Press(ItemCenter(0));
  for (int i = 0; i < 13; ++i) {
    MoveBy({2, 0});
    Ticks(1);
  }
  EXPECT_TRUE(handle->isDragging());
  Release();
}

TEST_F(DragToAddTest, CreatedWhenTheIconLeavesHiddenWhenTheFingerReturnsOneUndoStep) {
  EnterRooms();
  const int undo = UndoCount();
  const engine::Vector2 start = ItemCenter(0);
  Press(start);
  Ticks(13);
  // The finger is out of the menu but the icon still overlaps it: nothing yet.
  MoveTo({MenuRect().xMax() + 30, start.y});
  EXPECT_EQ(Dragged(), nullptr);
  MoveTo({ExitX(), start.y});
  RoomController* room = Dragged();
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->room()->associatedLocation()->ID(), "r2");
  EXPECT_TRUE(room->isSelected());
  EXPECT_EQ(Handle(0)->dragObj()->transform().localScale().x, 0);
  const engine::Vector3 finger = Rooms().dragPosition3d;
  EXPECT_NEAR(room->room()->center().x, finger.x, 0.05f);
  EXPECT_NEAR(room->room()->center().z, finger.z, 0.05f);

  // Back with the icon over the menu: still shown; the finger inside: hidden, not gone.
  MoveTo({MenuRect().xMax() + 10, start.y});
  EXPECT_EQ(Handle(0)->dragObj()->transform().localScale().x, 1);
  EXPECT_TRUE(room->gameObject().activeSelf());
  MoveTo({MenuRect().xMax() - 1, start.y});
  EXPECT_FALSE(room->gameObject().activeSelf());
  EXPECT_EQ(Dragged(), room);
  // Out again: the same room shows; dropped on the plan it is one undo step.
  MoveTo({ExitX(), start.y});
  MoveTo(PlanToScreen(1, 0));
  EXPECT_TRUE(room->gameObject().activeSelf());
  const int requests = RoomRequests();
  Release();
  EXPECT_EQ(Dragged(), nullptr);
  EXPECT_EQ(Floor()->rooms.size(), 2u);
  EXPECT_EQ(UndoCount(), undo + 1);
  EXPECT_FALSE(controller->abstractLayer.hasOpenEditCommand());
  // The refill leaves the placed location out.
  EXPECT_EQ(RoomRequests(), requests + 1);
  AnswerRooms({{"Kitchen", "r1"}, {"Bedroom", "r2"}, {"Study", "r3"}});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"[Study]"}));  // the empty row takes the next item
  editor->UndoEdit();
  scene.Step(0.02f);
  EXPECT_EQ(Floor()->rooms.size(), 1u);
}

TEST_F(DragToAddTest, TwoItemsOfOneIdentityShareTheFirstEntry) {
  Enter({fixtures::MakeRectRoom(-5, -2, -1, 2, "Kitchen", "r1")});
  AnswerRooms({{"Den", "d1"}, {"Den", "d2"}});
  scene.Step(0.02f);
  ASSERT_EQ(Rows(), (std::vector<std::string>{"[Den]", "[Den]"}));
  EXPECT_EQ(Rooms().subItemMap.size(), 1u);
  const engine::Vector2 second = ItemCenter(1);
  DragTo(second, PlanToScreen(1, 0));
  ASSERT_NE(Dragged(), nullptr);
  EXPECT_EQ(Dragged()->room()->associatedLocation()->ID(), "d1");
  Release();
}

TEST_F(DragToAddTest, ReleasedBackOverTheMenuLeavesNothing) {
  EnterRooms();
  const int undo = UndoCount();
  const engine::Vector2 start = ItemCenter(0);
  DragTo(start, {ExitX() + 100, start.y});
  ASSERT_NE(Dragged(), nullptr);
  MoveTo(start);
  Release();
  EXPECT_EQ(Dragged(), nullptr);
  EXPECT_EQ(Floor()->rooms.size(), 1u);
  EXPECT_EQ(View()->roomControllers().size(), 1u);
  EXPECT_EQ(UndoCount(), undo);
  EXPECT_FALSE(controller->abstractLayer.hasOpenEditCommand());
}

TEST_F(DragToAddTest, RoomLimitAtThePressAndTheThirtySecondRoom) {
  std::vector<std::shared_ptr<RoomModel>> rooms;
  for (int i = 0; i < 31; ++i)
    rooms.push_back(fixtures::MakeRectRoom(-30.0f + static_cast<float>(i % 10) * 6, -30.0f + static_cast<float>(i / 10) * 6,
                                           -26.0f + static_cast<float>(i % 10) * 6, -26.0f + static_cast<float>(i / 10) * 6,
                                           "R" + std::to_string(i), "l" + std::to_string(i)));
  EnterRooms(rooms);
  // The 32nd room: admitted at the press, dropped although it fills the floor.
  const int undo = UndoCount();
  const engine::Vector2 start = ItemCenter(0);
  DragTo(start, PlanToScreen(1, 0));
  ASSERT_NE(Dragged(), nullptr);
  Release();
  EXPECT_EQ(Floor()->rooms.size(), 32u);
  EXPECT_EQ(Dragged(), nullptr);
  EXPECT_EQ(UndoCount(), undo + 1);
  EXPECT_FALSE(controller->abstractLayer.hasOpenEditCommand());
  EXPECT_TRUE(alerts->shown.empty());

  // At 32 the press shows the alert and picks nothing up; the tap shows no hint.
  AnswerRooms({{"Bedroom", "r2"}, {"Study", "r3"}});
  scene.Step(0.02f);
  ClearToasts();
  Press(ItemCenter(0));
  Ticks(13);
  ASSERT_EQ(alerts->shown.size(), 1u);
  EXPECT_EQ(alerts->shown[0].title, "Max rooms limit reached.");
  EXPECT_FALSE(Handle(0)->isDragging());
  Release();
  EXPECT_EQ(Toasts(), 0);
}

TEST_F(DragToAddTest, OpeningAndFurnitureLimitsWithTheirAlerts) {
  EnterRooms();
  struct Case {
    DragItemListene* listener;
    std::function<void(int)> fill;
    const char* title;
  } cases[] = {
      {Menu().dragOpeningListener.get(),
       [&](int n) {
         Floor()->openings.clear();
         for (int i = 0; i < n; ++i)
           Floor()->openings.push_back(std::make_shared<OpeningModel>(OpeningType::Window, engine::Vector3{}, engine::Vector3{1, 0, 0}, 1, "blinds"));
       },
       "Max openings limit reached."},
      {Menu().dragDecorationListener.get(),
       [&](int n) {
         Floor()->decorations.clear();
         for (int i = 0; i < n; ++i)
           Floor()->decorations.push_back(std::make_shared<DecorationModel>("sofa", "decorationSofa", DecorationCategory("l")));
       },
       "Max decorations limit reached."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    alerts->shown.clear();
    c.fill(127);
    EXPECT_TRUE(c.listener->CheckItemAvailable("any", true));
    c.fill(128);
    EXPECT_FALSE(c.listener->CheckItemAvailable("any", false));
    EXPECT_TRUE(alerts->shown.empty());
    EXPECT_FALSE(c.listener->CheckItemAvailable("any", true));
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown[0].title, c.title);
    EXPECT_EQ(alerts->shown[0].message, "");
  }
  // Devices have no limit.
  EXPECT_TRUE(Menu().dragDeviceCellListener->CheckItemAvailable("any", true));
}

TEST_F(DragToAddTest, TheThirtySecondRoomCancelledCleanly) {
  std::vector<std::shared_ptr<RoomModel>> rooms;
  for (int i = 0; i < 31; ++i)
    rooms.push_back(fixtures::MakeRectRoom(-30.0f + static_cast<float>(i % 10) * 6, -30.0f + static_cast<float>(i / 10) * 6,
                                           -26.0f + static_cast<float>(i % 10) * 6, -26.0f + static_cast<float>(i / 10) * 6,
                                           "R" + std::to_string(i), "l" + std::to_string(i)));
  EnterRooms(rooms);
  const engine::Vector2 start = ItemCenter(0);
  DragTo(start, PlanToScreen(1, 0));
  ASSERT_EQ(Floor()->rooms.size(), 32u);
  MoveTo(start);
  Release();
  EXPECT_EQ(Floor()->rooms.size(), 31u);
  EXPECT_FALSE(controller->abstractLayer.hasOpenEditCommand());
}

TEST_F(DragToAddTest, FurnitureAcrossTheValidAreaBorderVanishesWithoutUndo) {
  EnterRooms();
  editor->SwitchToEditTarget(EditTarget::Decoration);
  scene.Step(0.02f);
  // The first furniture row (after the list and section titles).
  int row = 0;
  for (const auto& item : Menu().dataSource->Items()) {
    if (dynamic_cast<PickDecorationMenuRowItem*>(item.get())) break;
    ++row;
  }
  auto& camera = controller->camera2DRef->gameObject().transform();
  camera.SetPosition({36, 20, 0});
  scene.Step(0.02f);
  const int undo = UndoCount();
  DragTo(ItemCenter(row), PlanToScreen(39.8f, 0));
  DecorationElement* element = Menu().dragDecorationListener->_dragObjectIn3D.get();
  ASSERT_NE(element, nullptr);
  EXPECT_TRUE(element->isHoldOnByMenu);
  EXPECT_EQ(Floor()->decorations.size(), 1u);
  Release();
  EXPECT_TRUE(Floor()->decorations.empty());
  EXPECT_EQ(UndoCount(), undo);
  EXPECT_FALSE(controller->abstractLayer.hasOpenEditCommand());

  // Inside: one step, the element held no longer.
  DragTo(ItemCenter(row), {600, 1170});  // the screen's middle: well inside the area
  element = Menu().dragDecorationListener->_dragObjectIn3D.get();
  ASSERT_NE(element, nullptr);
  Release();
  EXPECT_FALSE(element->isHoldOnByMenu);
  EXPECT_EQ(Floor()->decorations.size(), 1u);
  EXPECT_EQ(UndoCount(), undo + 1);
}

TEST_F(DragToAddTest, ACanvasSwapOrARefillMidDrag) {
  EnterRooms();
  const engine::Vector2 start = ItemCenter(0);
  // A refill while the room is out: the drag keeps its item and still drops.
  DragTo(start, PlanToScreen(1, 0));
  ASSERT_NE(Dragged(), nullptr);
  editor->RefreshPickRoomMenu(false);
  AnswerRooms({{"Study", "r3"}});
  Release();
  EXPECT_EQ(Floor()->rooms.size(), 2u);
  EXPECT_FALSE(controller->abstractLayer.hasOpenEditCommand());
  AnswerRooms({{"Kitchen", "r1"}, {"Bedroom", "r2"}, {"Study", "r3"}});
  scene.Step(0.02f);
  ASSERT_EQ(Rows(), (std::vector<std::string>{"[Study]"}));

  // A canvas swap mid-drag (the old editor's popups go, its canvas hides) ends it as a cancel:
  // nothing stays, no record stays open.
  const int undo = UndoCount();
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    DragTo(ItemCenter(0), PlanToScreen(1, 2));
    ASSERT_NE(Dragged(), nullptr);
    if (way == 0) editor->DestroyAllPopupController();
    else canvasObject->SetActive(false);
    EXPECT_EQ(Dragged(), nullptr);
    EXPECT_EQ(Floor()->rooms.size(), 2u);
    EXPECT_EQ(UndoCount(), undo);
    EXPECT_FALSE(controller->abstractLayer.hasOpenEditCommand());
    EXPECT_EQ(Menu().activeDrag(), nullptr);
    Release();  // the finger lifts later: nothing more happens
    EXPECT_EQ(Floor()->rooms.size(), 2u);
    canvasObject->SetActive(true);
    scene.Step(0.02f);
  }
}

TEST_F(DragToAddTest, ADragWithoutFloatingIconCreatesNothing) {
  engine::TemplateRegistry::Global().Unregister("DragRoom");
  EnterRooms();
  const engine::Vector2 start = ItemCenter(0);
  DragTo(start, PlanToScreen(1, 0));
  EXPECT_TRUE(Handle(0)->isDragging());
  EXPECT_EQ(Handle(0)->dragObj(), nullptr);
  EXPECT_EQ(Dragged(), nullptr);
  Release();
  EXPECT_EQ(Floor()->rooms.size(), 1u);
  RegisterEditorTemplates(engine::TemplateRegistry::Global());
}

NativeDevice Device(const std::string& id, const std::string& location) {
  NativeDevice d = fixtures::MakeNativeDevice(id, location);
  d.nickName = id;
  return d;
}

TEST_F(DragToAddTest, DeviceOutcomes) {
  Enter({fixtures::MakeRectRoom(-2, -2, 2, 2, "Kitchen", "loc-1")});
  AnswerRooms({{"Kitchen", "loc-1"}});
  for (const NativeDevice& d : {Device("lamp", "loc-1"), Device("sensor", "")})
    controller->featchedDevices.push_back(std::make_shared<DeviceModel>(d));
  controller->SwitchToEditTarget(EditTarget::Device);
  editor->RefreshPickDeviceMenu(true);
  scene.Step(0.02f);
  ASSERT_EQ(Rows(), (std::vector<std::string>{"# Add Device", "# Kitchen", "[lamp]", "# Others", "[sensor]"}));
  DragDeviceListener& devices = *Menu().dragDeviceCellListener;
  const int undo = UndoCount();

  // A device without location released over a room: added there at once, it leaves the list; no
  // undo step.
  DragTo(ItemCenter(4), PlanToScreen(0, 0));
  DeviceElement* element = devices._dragObjectIn3D.get();
  ASSERT_NE(element, nullptr);
  EXPECT_TRUE(element->isHoldOnByMenu);
  Release();
  scene.Step(0.02f);
  EXPECT_FALSE(element->isHoldOnByMenu);
  EXPECT_EQ(devices._dragObjectIn3D.get(), nullptr);
  ASSERT_EQ(Floor()->rooms[0]->GetDevices().size(), 1u);
  EXPECT_EQ(Floor()->rooms[0]->GetDevices()[0]->deviceID(), "sensor");
  // The icon is the view's now: a later drag of it moves it (not a stray left by the menu).
  const auto& icons = View()->deviceElements();
  EXPECT_EQ(std::count_if(icons.begin(), icons.end(), [&](const auto& e) { return e.get() == element; }), 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"# Add Device", "# Kitchen", "[lamp]"}));
  EXPECT_EQ(UndoCount(), undo);
  // A late second report for the same drop does nothing.
  devices.OnAddResult(Floor()->rooms[0].get(), element, true);
  EXPECT_EQ(Floor()->rooms[0]->GetDevices().size(), 1u);

  // Released outside every room: discarded.
  scene.Step(0.02f);
  DragTo(ItemCenter(2), {1050, 2250});  // a corner the fitted plan leaves empty
  element = devices._dragObjectIn3D.get();
  ASSERT_NE(element, nullptr);
  engine::Ref<DeviceElement> ref(element);
  Release();
  scene.Step(0.02f);
  EXPECT_EQ(devices._dragObjectIn3D.get(), nullptr);
  EXPECT_EQ(Floor()->rooms[0]->GetDevices().size(), 1u);
  EXPECT_TRUE(!ref || !ref->gameObject().activeSelf());
}

}  // namespace
}  // namespace quill::testing
