// The editor's floors and rooms on the real controller and views: the floor list (one floor,
// four, five; reorders; taps; swipes and long presses; renames; row colours), deletes through
// the host alert with the empty building's save, the create-floor entry and add-floor panel, the
// copy list, and the room name panel's renames and new rooms with their undo steps.
#include <algorithm>

#include "robot_import/popups/robot_chooser_templates.h"
#include "app_controller/controller_fixture.h"
#include "editor/editor_templates.h"
#include "editor/floor2d_editor.h"
#include "editor/floor_entry_views.h"
#include "editor/floors_and_rooms_state.h"
#include "editor/name_location_panel.h"
#include "editor/switch_floor_list.h"
#include "ui/drag_to_reorder_controller.h"
#include "engine/assets/archive.h"
#include "engine/assets/font_metrics.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/main_thread_queue.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/room_controller.h"
#include "model/decoration_model.h"
#include "model/opening_model.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"
#include "ui/ui_templates.h"

namespace quill::testing {
namespace {

// Builds a small live scene in which tests drive the floor editor as a user would and then read
// the building model, the views and the recorded host traffic. SetUp wires one controller to one
// editor, Enter saves a building and opens it for editing, and OpenList shows the floor list.
// Cell, Swipe and PressAlertButton then act on rows and alerts. The helpers share `controller`,
// `editor` and `ctx`, so a test enters editing before it calls Building, and opens the list before
// it calls Cell.
class FloorsEditorTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    // The bundle is opened before the resource manager is reset, and the templates are registered
    // before the objects that may need them are created.
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterUiTemplates(engine::TemplateRegistry::Global());
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    RegisterEditorTemplates(engine::TemplateRegistry::Global());
    RegisterRobotChooserTemplates(engine::TemplateRegistry::Global());  // the entry's robot choice
    engine::UiSystem::Of(scene).defaultFont = std::make_shared<engine::FixedAdvanceFont>();
    gui = &scene.CreateObject("GUIManager").AddComponent<GUIManager>();
    canvas = &scene.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>().FitToScreen();
    object = &scene.CreateObject("AppController");
    // The controller's object stays inactive while its camera and editor references are filled in.
    // It is activated at the end of SetUp, followed by one frame, so the controller does not start
    // running with those references unset.
    object->SetActive(false);
    controller = &object->AddComponent<AppController>();
    auto& cam2 = scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    controller->camera2DRef = engine::Ref<engine::Camera>(&cam2);
    editorObject = &scene.CreateObject("Floor2DEditor_Vertical");
    editor = &editorObject->AddComponent<Floor2DEditor>();
    // The editor shows and hides its containers by page: the 2D one is hidden on the empty page.
    for (auto [name, ref] : {std::pair{"MainCanvasContainer", &editor->mainCanvasContainer},
                             std::pair{"Canvas2DContainer", &editor->canvas2DContainer}}) {
      // Anchors at the parent's two opposite corners with a zero size delta make the container
      // exactly as large as the canvas, whatever the screen size.
      engine::SceneObject& container = scene.CreateObject(name, canvas);
      engine::RectTransform& r = engine::UseRect(container);
      r.SetAnchors({0, 0}, {1, 1});
      r.SetSizeDelta({0, 0});
      *ref = &container;
    }
    // Both editor references point at the same object, so whichever of the two the controller
    // reads, it reaches the editor these tests hold.
    controller->floor2DEditor = editor;
    controller->floor2DEditor_Vertical = editor;
    object->SetActive(true);
    Frame();
    ctx = Context();
  }
  // The base class takes its scene down first, while the bundle is still open. The bundle is
  // shared static state, so it is closed here and the next test opens its own.
  void TearDown() override {
    ControllerTest::TearDown();
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }
  void Frame(float dt = 1.0f / 60) { scene.Step(dt); }
  // Steps the scene at 60 frames a second until the time has passed, so 0.2 seconds is about 12
  // frames. Timers and animations advance through these steps and no real time is waited for.
  void Frames(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) Frame();
  }

  // Enters editing a saved building whose floors have these names (one room each, unless none).
  void Enter(const std::vector<std::string>& names, int selected = 0, bool rooms = true) {
    // The order matters: the building is saved under `ctx` first, the dashboard is then pointed at
    // that context, and the edit button works on what the dashboard shows. A test may call this
    // again to start over with a different building.
    auto building = BuildingModel::CreateDefaultBuilding(0);
    int i = 0;
    for (const auto& name : names) {
      auto floor = std::make_shared<FloorModel>();
      floor->name = name;
      // Room names and location IDs are numbered by floor, as in Room0 with loc-0, so they stay
      // distinct even when a test repeats floor names.
      if (rooms) floor->rooms.push_back(fixtures::MakeRectRoom(0, 0, 4, 3, "Room" + std::to_string(i), "loc-" + std::to_string(i)));
      building->floors.push_back(floor);
      ++i;
    }
    // The index is zero based and counts from the lowest floor, so 5 in a building of six floors
    // selects the top one.
    building->selectedFloorIndex = selected;
    Save(ctx, *building);
    controller->UpdateDashboardContext(ctx);
    editor->EditButtonClicked();
    Frame();
  }
  // Fetched from the controller on each call, so a test sees the building now under edit even
  // after a second Enter. It dereferences the model and therefore needs a building to be present.
  BuildingModel& Building() { return *controller->abstractLayer.buildingModel(); }
  std::vector<std::string> FloorNames() {
    std::vector<std::string> out;
    for (const auto& f : Building().floors) out.push_back(f->name);
    return out;
  }
  // The dash stands for no current floor, which lets a comparison fail with a readable value where
  // a null dereference would end the run.
  std::string Current() { return Building().currentFloor() ? Building().currentFloor()->name : "-"; }
  SwitchFloorListController* List() { return editor->floorsAndRooms()._switchFloorListController.get(); }
  // Looks through the rows now shown and returns the first whose floor has this name, or null.
  // With repeated names the first shown row wins. Tests that change the list look the row up again
  // by name, since a row may come to show another floor.
  SwitchFloorCell* Cell(const std::string& floorName) {
    for (SwitchFloorCell* cell : List()->shownCells())
      if (cell->floorItem() && cell->floorItem()->name == floorName) return cell;
    return nullptr;
  }
  // The frame after showing lets the list place its rows, which the size and position checks
  // depend on.
  void OpenList() {
    editor->ShowSwitchFloorList();
    Frame();
  }
  // Answers the newest alert. In the delete alerts used here button 0 cancels and button 1
  // confirms. A failed assertion leaves this helper but not the calling test.
  void PressAlertButton(size_t button) {
    ASSERT_FALSE(alerts->shown.empty());
    auto& b = alerts->shown.back().buttons.at(button);
    if (b.Callback) b.Callback();
    // Work that the callback handed to the main thread queue runs here, so the caller can check
    // the result at once without stepping a frame.
    engine::MainThreadQueue::Instance().Drain();
  }
  static engine::PointerEventData Delta(float dx) {
    engine::PointerEventData data;
    data.delta = {dx, 0};
    return data;
  }
  // Calls the row's handlers directly, with the whole distance in one drag event and no frame in
  // between. A negative distance moves the row left, towards its delete button. No pointer-up is
  // sent, so the tap handling there stays out of the result.
  void Swipe(SwitchFloorCell& cell, float dx) {
    engine::PointerEventData none;
    cell.OnPointerDown(none);
    cell.OnBeginDrag(none);
    engine::PointerEventData step = Delta(dx);
    cell.OnDrag(step);
    cell.OnEndDrag(none);
  }
  // Counts the recorded lines that contain the text. A line adds one at most, however often the
  // text occurs in it.
  int Analytics(const std::string& needle) {
    int n = 0;
    for (const auto& line : events->analytics()) n += line.find(needle) != std::string::npos;
    return n;
  }

  GUIManager* gui = nullptr;
  engine::SceneObject* canvas = nullptr;
  engine::SceneObject* editorObject = nullptr;
  Floor2DEditor* editor = nullptr;
  DashboardContext ctx;
};

// With a single floor there is nothing to reorder or scroll, and deleting it means deleting the
// whole plan. The test follows that delete through cancel, confirm and a failed save.
TEST_F(FloorsEditorTest, OneFloorListNoDragNoScrollAndTheLastFloorAlert) {
  Enter({"F1"});
  OpenList();
  ASSERT_NE(List(), nullptr);
  EXPECT_TRUE(List()->gameObject().activeInHierarchy());
  EXPECT_FALSE(List()->scrollView->vertical);
  ASSERT_EQ(List()->floorListItems().size(), 1u);
  EXPECT_FALSE(List()->floorListItems()[0]->canDragToReOrder);
  EXPECT_TRUE(List()->addFloorButton->interactable());
  EXPECT_EQ(List()->switchFloorTitle->text(), "Switch Floor");
  EXPECT_EQ(Analytics("btn_click_edit"), 1);

  SwitchFloorCell* cell = Cell("F1");
  ASSERT_NE(cell, nullptr);
  // Delete on a row asks first: the floor stays in the model until the alert's second button is
  // pressed.
  cell->Delete();
  ASSERT_EQ(alerts->shown.size(), 1u);
  EXPECT_EQ(alerts->shown[0].title,
            "This is the last floor. Deleting this floor will remove the entire floor plan. Delete the entire floor plan?");
  ASSERT_EQ(alerts->shown[0].buttons.size(), 2u);
  PressAlertButton(0);  // Cancel changes nothing
  EXPECT_EQ(FloorNames(), std::vector<std::string>{"F1"});

  cell->Delete();
  // Kept so that the end of the test can tell whether the very same floor object came back, not
  // merely one with an equal name.
  const auto floor = Building().floors[0];
  // Cleared so that the first recorded call below is one that the confirmed delete caused.
  business->calls.clear();
  PressAlertButton(1);
  EXPECT_TRUE(Building().isEmpty());
  // The empty building goes on the save road at once: its first step asks the host for rooms.
  ASSERT_FALSE(business->calls.empty());
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test
  // that ignores the arguments after the call's name.
  EXPECT_EQ(business->calls[0].rfind("fetchAllRoomList", 0), 0u) << business->calls[0];
  // The save fails: the floor comes back, current and shown.
  NativeMethodCenter::OnApiError(CallbackPayload::WrapValue(business->identifiers.back(), R"({"code":3,"message":"offline"})"));
  // The drain runs whatever the host's answer queued, and the half second of frames leaves time
  // for the floor and its view to be restored.
  engine::MainThreadQueue::Instance().Drain();
  Frames(0.5f);
  ASSERT_EQ(Building().floorCount(), 1);
  EXPECT_EQ(Building().floors[0], floor);
  EXPECT_EQ(Building().selectedFloorIndex, 0);
  EXPECT_EQ(controller->floorObjects().size(), 1u);
  EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
}

TEST_F(FloorsEditorTest, AddButtonAtFourFloorsInEditModeAndFiveFloorsScroll) {
  Enter({"F1", "F2", "F3", "F4"});
  OpenList();
  EXPECT_FALSE(List()->addFloorButton->interactable());
  // Four rows of 104 make 416, and the other 244 bring the whole panel to 660.
  EXPECT_FLOAT_EQ(engine::UseRect(List()->gameObject()).size().y, 4 * 104 + 244);
  // Two floors leave room for more, so the add button works until edit mode switches it off. This
  // separates the edit mode rule from the four-floor rule checked above.
  Enter({"F1", "F2"});
  OpenList();
  EXPECT_TRUE(List()->addFloorButton->interactable());
  List()->EditButtonClicked();
  EXPECT_TRUE(List()->isEditting());
  EXPECT_FALSE(List()->addFloorButton->interactable());
  EXPECT_EQ(List()->editButtonText->text(), "Done");
  EXPECT_EQ(List()->switchFloorTitle->text(), "Edit Floor");
  Frame();
  // Edit mode swaps the controls on a row: the delete button and the reorder handle appear, the
  // rename icon goes, and dragging is enabled.
  for (SwitchFloorCell* cell : List()->shownCells()) {
    EXPECT_TRUE(cell->deleteButton->gameObject().activeSelf());
    EXPECT_TRUE(cell->sortIconImage->activeSelf());
    EXPECT_FALSE(cell->editIconButton->gameObject().activeSelf());
    EXPECT_TRUE(cell->dragToReorder->enabled());
  }
  // A stored building of six floors, some with repeated or empty names.
  Enter({"F1", "F1", "", "F4", "F5", "F6"}, 5);
  OpenList();
  EXPECT_TRUE(List()->scrollView->vertical);
  // The visible part stops growing at four rows, or 416. Six rows need 624, which is why this list
  // has to scroll.
  EXPECT_FLOAT_EQ(engine::UseRect(List()->scrollView->gameObject()).size().y, 4 * 104);
  EXPECT_EQ(List()->floorListItems().size(), 6u);
  // The list runs from the top floor down while the model runs from the bottom up, so the floor at
  // model index 5 is list item 0.
  EXPECT_EQ(List()->floorListItems()[0]->name, "F6");
  EXPECT_TRUE(List()->floorListItems()[0]->isSelected);
}

// Calls the reorder completion directly with hand-made rows, which tests the model change apart
// from any dragging.
TEST_F(FloorsEditorTest, ReorderKeepsTheCurrentFloorAndIgnoresAShortReport) {
  Enter({"A", "B", "C"}, 1);
  OpenList();
  const auto a = Building().floors[0], b = Building().floors[1], c = Building().floors[2];
  // A row here carries nothing but its floor, which is all the completion needs to work out the
  // new order.
  auto Row = [&](const std::shared_ptr<FloorModel>& f) {
    auto row = std::make_shared<SwitchFloorListItem>();
    row->floor = f;
    return row;
  };
  // Lowest row first: C at the bottom becomes the first floor.
  editor->FloorListReorderCompletion({Row(c), Row(b), Row(a)});
  EXPECT_EQ(FloorNames(), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(Current(), "B");
  editor->FloorListReorderCompletion({Row(a), Row(c)});  // B's row is missing: nothing moves
  EXPECT_EQ(FloorNames(), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(Current(), "B");
  editor->FloorListReorderCompletion({Row(b), Row(a), Row(c)});
  EXPECT_EQ(FloorNames(), (std::vector<std::string>{"B", "A", "C"}));
  // The selection follows the floor and not the index: B was at 1 in C, B, A and is at 0 in B, A,
  // C.
  EXPECT_EQ(Building().selectedFloorIndex, 0);
  EXPECT_EQ(controller->floorObjects().size(), 3u);
  // The floor views are reordered together with the floors, so the view at index 0 is now B's and
  // is the one left visible.
  EXPECT_TRUE(controller->floorObjects()[0]->activeSelf());
  EXPECT_FALSE(controller->floorObjects()[1]->activeSelf());
}

// A finger on the shown list, through the UI layer with frames between its moves: the list's own
// row placement runs each frame and must not pull a dragged row back.
class FloorListFingerTest : public FloorsEditorTest {
 protected:
  // The midpoint of two opposite corners, so a touch lands inside the object whatever its pivot or
  // the canvas scale.
  static engine::Vector2 Centre(engine::SceneObject& o) {
    const auto c = engine::UseRect(o).WorldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  float Y(const std::string& floorName) { return engine::UseRect(Cell(floorName)->gameObject()).position().y; }
  // Grows as the list is scrolled towards its lower rows and is 0 at the top.
  float ScrollOffset() { return engine::UseRect(*List()->scrollView->content.get()).anchoredPosition().y; }
  // Remembers the touch point in `at`, from which MoveBy and Up continue. A gesture therefore
  // starts here.
  void Down(engine::Vector2 p) {
    at = p;
    engine::UiSystem::Of(scene).PointerDown(0, p);
    Frame();
  }
  // Splits the distance into ten equal moves with a frame after each, so -300 goes in steps of 30.
  // Each point is computed from the unchanged start, and `at` moves on after the loop, so a second
  // call continues the same drag.
  void MoveBy(float dy, float dx = 0) {
    const engine::Vector2 to{at.x + dx, at.y + dy};
    for (int i = 1; i <= 10; ++i) {
      const float t = static_cast<float>(i) / 10;
      engine::UiSystem::Of(scene).PointerMove(0, {at.x + dx * t, at.y + dy * t});
      Frame();
    }
    at = to;
  }
  void Up() {
    engine::UiSystem::Of(scene).PointerUp(0, at);
    Frame();
  }
  engine::Vector2 at;
};

TEST_F(FloorListFingerTest, EditModeDragMovesTheRowAndReordersTheFloors) {
  Enter({"A", "B", "C"}, 1);
  OpenList();
  List()->EditButtonClicked();
  Frame();
  // Top first: C, B, A. C's row dragged down past both others.
  const float top = Y("C"), middle = Y("B"), bottom = Y("A");
  // The distance between two rows is measured, not assumed, so the drags below hold at any canvas
  // scale.
  const float pitch = top - middle;
  ASSERT_GT(pitch, 0);
  Down(Centre(Cell("C")->gameObject()));
  // The extra 20 makes up for the distance the finger covers before the drag starts, so the row
  // clearly passes the middle slot.
  MoveBy(-(pitch + 20));
  // The row follows the finger (less the drag's start distance); B made way into the top slot.
  EXPECT_LT(Y("C"), middle);
  EXPECT_GT(Y("C"), bottom);
  EXPECT_FLOAT_EQ(Y("B"), top);
  EXPECT_EQ(FloorNames(), (std::vector<std::string>{"A", "B", "C"}));  // nothing reported yet
  // The finger is still down, so this continues the first drag. Together the moves cover two rows
  // plus 20, which takes C past A as well.
  MoveBy(-pitch);
  EXPECT_FLOAT_EQ(Y("A"), middle);
  Up();
  // Lowest row first: C is now the first floor; B stays current at its new place.
  EXPECT_EQ(FloorNames(), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(Current(), "B");
  // B was at index 1 before the drag. The list now reads B, A, C from the top, which is C, A, B in
  // the model, so B's index becomes 2.
  EXPECT_EQ(Building().selectedFloorIndex, 2);
  ASSERT_NE(List(), nullptr);
  EXPECT_TRUE(List()->gameObject().activeInHierarchy());
  // Lets the released row settle before positions are compared.
  Frames(0.2f);
  EXPECT_GT(Y("B"), Y("A"));
  EXPECT_GT(Y("A"), Y("C"));
  EXPECT_FLOAT_EQ(Y("B"), top);

  // Outside edit mode the same drag reorders nothing (a short list does not scroll either).
  List()->EditButtonClicked();
  Frame();
  Down(Centre(Cell("B")->gameObject()));
  MoveBy(-2 * pitch);
  Up();
  // A full second leaves time for any movement after the release to end, so the row is compared at
  // rest.
  Frames(1);
  EXPECT_EQ(FloorNames(), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(Current(), "B");
  EXPECT_NEAR(Y("B"), top, 0.5f);
}

TEST_F(FloorListFingerTest, ALongListScrollsOffTheHandleAndReordersOnIt) {
  // The top floor is current, so its row is first in the list and the rows touched below belong to
  // other floors. A wrong tap would show up as a changed current floor.
  Enter({"F1", "F2", "F3", "F4", "F5", "F6"}, 5);
  OpenList();
  ASSERT_TRUE(List()->scrolls());
  const float pitch = Y("F6") - Y("F5");
  // Outside edit mode a drag across a row swipes it open...
  Down(Centre(Cell("F5")->gameObject()));
  MoveBy(0, -300);
  Up();
  EXPECT_LT(Cell("F5")->offset(), 0);
  EXPECT_FLOAT_EQ(ScrollOffset(), 0);
  // Closed by hand, because with a row open the next touch on another row would be spent on
  // closing it and would not start a scroll.
  Cell("F5")->RestDragPosition();
  // ...and one along the list scrolls it; the row neither switches floors nor swipes.
  Down(Centre(Cell("F4")->gameObject()));
  MoveBy(pitch);
  // Half a row is a loose lower bound, since the drag's start distance takes a part of the
  // finger's travel.
  EXPECT_GT(ScrollOffset(), pitch / 2);
  Up();
  Frames(1);
  EXPECT_EQ(Current(), "F6");
  EXPECT_TRUE(List()->gameObject().activeInHierarchy());
  EXPECT_FLOAT_EQ(Cell("F4")->offset(), 0);

  // Edit mode (the list back at its top): a drag on a row's name scrolls as well...
  List()->EditButtonClicked();
  Frame();
  // The touch points below are taken from where the rows are now, so the list has to be back at
  // its top first.
  ASSERT_FLOAT_EQ(ScrollOffset(), 0);
  Down(Centre(Cell("F3")->inputField->gameObject()));
  MoveBy(pitch);
  Up();
  Frames(1);
  EXPECT_GT(ScrollOffset(), pitch / 2);
  EXPECT_EQ(FloorNames(), (std::vector<std::string>{"F1", "F2", "F3", "F4", "F5", "F6"}));
  // ...and one on the handle reorders: F4 dragged below F3.
  Down(Centre(*Cell("F4")->sortIconImage));
  MoveBy(-(pitch + 20));
  Up();
  // From the top the list was F6, F5, F4, F3, F2, F1. Moving F4 one row down swaps it with F3,
  // which in the model's order gives F1, F2, F4, F3, F5, F6.
  EXPECT_EQ(FloorNames(), (std::vector<std::string>{"F1", "F2", "F4", "F3", "F5", "F6"}));
  EXPECT_EQ(Current(), "F6");
}

TEST_F(FloorsEditorTest, DeletePositions) {
  struct Case {
    int current;
    std::string deleted, expected;
  };
  // The expected floor comes from keeping the selected index and limiting it to the last floor.
  // With B current at 1, deleting A leaves B, C and index 1 is C. With C current at 2, deleting C
  // leaves A, B, so the index drops to 1 and B is current.
  const Case cases[] = {{1, "B", "C"}, {1, "A", "C"}, {2, "C", "B"}, {2, "A", "C"}, {0, "B", "A"}, {0, "C", "A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted + " deleted with " + std::to_string(c.current) + " current");
    // Each case enters a fresh building, so a delete in one case does not carry over to the next.
    Enter({"A", "B", "C"}, c.current);
    OpenList();
    SwitchFloorCell* cell = Cell(c.deleted);
    ASSERT_NE(cell, nullptr);
    cell->Delete();
    // The recorded alerts add up over the cases, so the newest one is the one to read.
    EXPECT_EQ(alerts->shown.back().title, "Do you want to delete " + c.deleted + " ?");
    PressAlertButton(1);
    EXPECT_EQ(Current(), c.expected);
    EXPECT_EQ(Building().floorCount(), 2);
    EXPECT_EQ(List()->floorListItems().size(), 2u);
  }
}

TEST_F(FloorsEditorTest, TapsOnTheCurrentAndAnotherRow) {
  Enter({"F1", "F2"}, 0);
  OpenList();
  // A copy of the list of views, taken before the switch, so that the comparison at the end shows
  // whether any view was replaced.
  const auto views = controller->floorObjects();
  SwitchFloorCell* current = Cell("F1");
  ASSERT_NE(current, nullptr);
  Swipe(*current, -150);
  // The list remembers which row is swiped open, and this reference is empty again once that row
  // closes.
  EXPECT_EQ(List()->TryDeleteFloorItem.get(), current);
  engine::PointerEventData none;
  // A tap on the open row is used up by closing it: the list stays on the screen and the floor
  // does not change.
  current->OnPointerDown(none);
  current->OnPointerUp(none);
  EXPECT_EQ(List()->TryDeleteFloorItem.get(), nullptr);
  EXPECT_FLOAT_EQ(current->offset(), 0);
  EXPECT_TRUE(List()->gameObject().activeInHierarchy());
  EXPECT_EQ(Current(), "F1");

  SwitchFloorCell* other = Cell("F2");
  other->OnPointerDown(none);
  // Holding for 0.2 seconds still counts as a tap. The long press in the swipe test is given 0.6
  // seconds.
  Frames(0.2f);
  other->OnPointerUp(none);
  EXPECT_EQ(Current(), "F2");
  EXPECT_FALSE(List()->isShowing());
  // Switching by tap keeps the floor views: only the shown one changes.
  EXPECT_EQ(controller->floorObjects(), views);
  EXPECT_TRUE(views[1]->activeSelf());
  EXPECT_FALSE(views[0]->activeSelf());
  EXPECT_EQ(editor->floorsAndRooms().floorTitle, "F2");
}

TEST_F(FloorsEditorTest, SwipeSnapsHalfWayAndTheLongPressOnAnOpenRow) {
  Enter({"F1", "F2"}, 0);
  OpenList();
  SwitchFloorCell* cell = Cell("F2");
  ASSERT_NE(cell, nullptr);
  // The delete button's width sets both the open position and the snapping point, so the swipes
  // below are measured against it.
  const float width = engine::UseRect(cell->deleteButtonDrag->gameObject()).size().x;
  auto nameLeft = [&] { return engine::UseRect(cell->inputField->gameObject()).WorldCorners()[0].x; };
  const float nameLeftClosed = nameLeft();
  // Two units short of half the width falls back to 0, while two units past it opens the row to
  // the full width.
  Swipe(*cell, -(0.5f * width - 2));
  EXPECT_FLOAT_EQ(cell->offset(), 0);
  EXPECT_EQ(List()->TryDeleteFloorItem.get(), nullptr);
  EXPECT_EQ(cell->floorCell->cornerRadii(), (engine::CornerRadii{16, 16, 16, 16}));
  Swipe(*cell, -(0.5f * width + 2));
  EXPECT_FLOAT_EQ(cell->offset(), -width);
  EXPECT_EQ(List()->TryDeleteFloorItem.get(), cell);
  // Two of the row's four corners lose their rounding while it is open and get it back when it
  // closes.
  EXPECT_EQ(cell->floorCell->cornerRadii(), (engine::CornerRadii{16, 0, 0, 16}));
  // The body slid left; the name did not, so the user sees which floor Delete is for.
  EXPECT_NEAR(nameLeft(), nameLeftClosed, 0.5f);
  // Another row's touch only closes the open one.
  engine::PointerEventData none;
  Cell("F1")->OnPointerDown(none);
  // No long press is timed for a touch that merely closes another row, so holding the finger there
  // does not open a delete popup.
  EXPECT_FALSE(Cell("F1")->pressTimed());
  EXPECT_EQ(List()->TryDeleteFloorItem.get(), nullptr);
  // Open again, then a long press on it: the swipe closes and the delete popup opens.
  Swipe(*cell, -width);
  cell->OnPointerDown(none);
  Frames(0.6f);
  EXPECT_FLOAT_EQ(cell->offset(), 0);
  ASSERT_NE(cell->deletePopup(), nullptr);
  auto* menu = cell->deletePopup()->GetComponent<SwitchFloorDeletePopupMenu>();
  ASSERT_NE(menu, nullptr);
  // The popup leads to the same confirming alert as the row's own delete, so nothing is removed
  // yet.
  menu->OnClick();
  ASSERT_EQ(alerts->shown.size(), 1u);
  EXPECT_EQ(alerts->shown[0].title, "Do you want to delete F2 ?");
  // The swiped-open delete button deletes too.
  Swipe(*cell, -width);
  cell->deleteButtonDrag->Press();
  // The first alert was left unanswered, so a second entry shows that this button asked again.
  EXPECT_EQ(alerts->shown.size(), 2u);
}

TEST_F(FloorsEditorTest, RenameInPlaceAndRowColoursPerTheme) {
  Enter({"F1", "F2"}, 1);
  OpenList();
  SwitchFloorCell* cell = Cell("F2");
  ASSERT_NE(cell, nullptr);
  // A row's colours depend on two things, whether its floor is current and whether the theme is
  // dark. F2 is current here and F1 is the plain row.
  EXPECT_EQ(cell->floorCell->color(), SwitchFloorCell::_colorBgSelect);
  EXPECT_EQ(cell->inputField->textComponent->color(), SwitchFloorCell::_colorTextSelect);
  EXPECT_EQ(Cell("F1")->floorCell->color(), SwitchFloorCell::_colorBgNormal);
  gui->SetSystemLuminanceMode(true);
  // The list is shown again after the theme change, and the rows are looked up afresh before their
  // dark colours are read.
  OpenList();
  EXPECT_EQ(Cell("F2")->floorCell->color(), SwitchFloorCell::_colorBgSelectDark);
  EXPECT_EQ(Cell("F1")->floorCell->color(), SwitchFloorCell::_colorBgDark);
  EXPECT_EQ(Cell("F1")->inputField->textComponent->color(), SwitchFloorCell::_colorTextDark);
  gui->SetSystemLuminanceMode(false);

  // Renames as a user would: the edit icon, a short wait for the field to take focus, the text,
  // then leaving the field, which submits it. The row is found by its present name.
  auto Rename = [&](const std::string& from, const std::string& to) {
    SwitchFloorCell* row = Cell(from);
    ASSERT_NE(row, nullptr);
    row->EditIconClicked();
    Frames(0.1f);
    ASSERT_TRUE(row->floorItem()->isInputting);
    EXPECT_TRUE(row->inputField->isFocused());
    EXPECT_FALSE(row->editIconButton->gameObject().activeSelf());
    row->inputField->SetText(to);
    row->inputField->DeactivateInputField();
  };
  Rename("F2", "Ground");
  EXPECT_EQ(FloorNames(), (std::vector<std::string>{"F1", "Ground"}));
  EXPECT_EQ(editor->floorsAndRooms().floorTitle, "Ground");
  // A name of spaces and one of 65 characters are both refused. Each following call looks for
  // Ground again, so it would find no row if the refused name had been taken.
  Rename("Ground", "   ");
  Rename("Ground", std::string(65, 'x'));
  EXPECT_EQ(FloorNames(), (std::vector<std::string>{"F1", "Ground"}));
  Rename("Ground", "F1");  // names may repeat
  EXPECT_EQ(FloorNames(), (std::vector<std::string>{"F1", "F1"}));
}

TEST_F(FloorsEditorTest, DrawnByHandFromTheEmptyEntry) {
  // Nothing was saved for this context, so the controller shows the empty page with its create
  // entry and not a floor plan.
  controller->UpdateDashboardContext(ctx);
  Frame();
  EXPECT_EQ(AppController::CurrentPage(), Page::EmptyCreate);
  ASSERT_NE(editor->_createFloorEntryPanel.get(), nullptr);
  auto* entry = editor->_createFloorEntryPanel->GetComponent<CreateFloorEntryPanel>();
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->importFromRobotButton.get(), nullptr);
  EXPECT_EQ(entry->_robotImage->sprite(), ResourceManager::sharedInstance().GetIconSpriteWithName("mainIconImportFromRobot"));
  ResourceManager& resources = ResourceManager::sharedInstance();
  const auto plain = resources.GetIconSpriteWithName("mainIconCustomFloorButton");
  gui->SetSystemLuminanceMode(true);
  const auto dark = resources.GetIconSpriteWithName("mainIconCustomFloorButton");
  // Checks that the same icon name gives a different sprite in each theme. Without this, the image
  // checks around it would pass even if the entry ignored the theme.
  EXPECT_NE(plain, dark);
  EXPECT_EQ(entry->_customImage->sprite(), dark);
  gui->SetSystemLuminanceMode(false);
  EXPECT_EQ(entry->_customImage->sprite(), plain);

  entry->customFloorButton->Press();
  Frame();
  EXPECT_EQ(Analytics("create_floor_plan|{\"page\": \"home\", \"create_way\": 1}"), 1);
  EXPECT_EQ(FloorNames(), std::vector<std::string>{"F1"});
  EXPECT_TRUE(controller->abstractLayer.isNewBuilding);
  EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
  EXPECT_EQ(controller->editTarget(), EditTarget::Floor);
  EXPECT_EQ(controller->createFloorEntryType, CreateFloorEntryType::CustomCreate);
  // The host has to hear of editing exactly once, so the calls are counted and not just searched
  // for.
  EXPECT_EQ(std::count(business->calls.begin(), business->calls.end(), "onEnterEditMode"), 1);
  ASSERT_NE(controller->refreshCacheDataTimer(), nullptr);
  EXPECT_TRUE(controller->refreshCacheDataTimer()->IsRunning());
  // Drawing by hand destroys the entry, unlike the robot choice, which keeps it deactivated for a
  // return.
  EXPECT_EQ(editor->_createFloorEntryPanel.get(), nullptr);
  EXPECT_EQ(controller->floorObjects().size(), 1u);
}

TEST_F(FloorsEditorTest, TheEntryChoicesFitPhonesAndTabletsInBothOrientations) {
  controller->UpdateDashboardContext(ctx);
  Frame();
  auto* entry = editor->_createFloorEntryPanel->GetComponent<CreateFloorEntryPanel>();
  ASSERT_NE(entry, nullptr);
  // Screen boxes (pixels) of an object and of its icon and caption.
  const auto box = [](engine::SceneObject& o) {
    const auto c = engine::UseRect(o).WorldCorners();
    return engine::Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
  };
  // Half a pixel of slack on each side absorbs rounding in the layout.
  const auto inside = [](const engine::Rect& in, const engine::Rect& out) {
    return in.xMin() >= out.xMin() - 0.5f && in.xMax() <= out.xMax() + 0.5f && in.yMin() >= out.yMin() - 0.5f &&
           in.yMax() <= out.yMax() + 0.5f;
  };
  for (auto [w, h] : {std::pair{1080, 2340}, {540, 1170}, {720, 1280}, {2560, 1600}, {2340, 1080}}) {
    scene.screen.width = w;
    scene.screen.height = h;
    // Two frames let the layout follow the new screen size before any box is read.
    Frame();
    Frame();
    const engine::Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
    engine::SceneObject& robot = entry->importFromRobotButton->gameObject();
    engine::SceneObject& custom = entry->customFloorButton->gameObject();
    const engine::Rect a = box(robot), b = box(custom);
    const std::string at = std::to_string(w) + "x" + std::to_string(h);
    EXPECT_TRUE(inside(a, screen) && inside(b, screen)) << at << ": both choices on the screen";
    EXPECT_FALSE(a.Overlaps(b)) << at;
    // In portrait the robot choice must lie wholly above the custom one. In landscape their
    // heights must meet, and since the boxes do not overlap, they can then only be side by side.
    EXPECT_EQ(w > h, a.yMin() < b.yMax()) << at << ": side by side only in landscape";
    for (engine::SceneObject* choice : {&robot, &custom}) {
      engine::SceneObject* icon = choice->FindChild("IconArea") ? choice->FindChild("IconArea")->FindChild("Icon") : nullptr;
      engine::SceneObject* title = choice->FindChild("Title");
      ASSERT_TRUE(icon && title) << at;
      const engine::Rect i = box(*icon);
      EXPECT_GT(i.height, 0) << at;
      EXPECT_TRUE(inside(i, box(*choice))) << at;
      EXPECT_GE(i.yMin(), box(*title).yMax() - 0.5f) << at << ": the icon stays over its caption";
    }
  }
}

TEST_F(FloorsEditorTest, TheRobotChoiceStartsTheImport) {
  controller->UpdateDashboardContext(ctx);
  Frame();
  auto* entry = editor->_createFloorEntryPanel->GetComponent<CreateFloorEntryPanel>();
  ASSERT_NE(entry, nullptr);
  entry->importFromRobotButton->Press();
  Frame();
  // The entry waits (deactivated) for a return; the import starts from the root; the host hears
  // that editing started.
  EXPECT_NE(editor->_createFloorEntryPanel.get(), nullptr);
  EXPECT_FALSE(editor->_createFloorEntryPanel->activeSelf());
  EXPECT_EQ(controller->abstractLayer.importScene, ImportFromRobotScene::fromRoot);
  EXPECT_NE(editor->chooseRobotListController.get(), nullptr);
  EXPECT_EQ(std::count(business->calls.begin(), business->calls.end(), "onEnterEditMode"), 1);
  EXPECT_EQ(controller->createFloorEntryType, CreateFloorEntryType::ImportFromRobot);
  // Clears what the first import opened, so that the second half starts from a saved floor with no
  // popup left.
  editor->DestroyAllPopupController();
  Frame();

  Enter({"F1"});
  editor->ShowAddFloorPannel();
  editor->floorsAndRooms()._addFloorEntryPanel->addFloorByRobot->Press();
  Frame();
  EXPECT_EQ(controller->abstractLayer.importScene, ImportFromRobotScene::fromAddFloor);
  EXPECT_FALSE(editor->floorsAndRooms()._addFloorEntryPanel->isShowing());
  // Starting the import adds no floor by itself, so the building still has its one floor.
  EXPECT_EQ(Building().floorCount(), 1);
}

TEST_F(FloorsEditorTest, AddFloorPanelDrawsFPositionAndDuplicates) {
  Enter({"F1", "F2"}, 0);
  // The first floor deleted: the one left is F2, and a floor drawn next is F2 as well.
  editor->DeleteFloor(Building().floors[0]);
  EXPECT_EQ(FloorNames(), std::vector<std::string>{"F2"});
  OpenList();
  List()->AddButtonClicked();
  AddFloorEntryPanel* panel = editor->floorsAndRooms()._addFloorEntryPanel.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(controller->abstractLayer.currentPopupControlType, CurrentPopupControlType::addFloorEntry);
  EXPECT_TRUE(panel->addFloorByCopy->gameObject().activeSelf());  // offered with one floor too
  EXPECT_FALSE(List()->isShowing());
  panel->addFloorByMannual->Press();
  // A drawn floor is named after its position, so the second one is F2 even though the remaining
  // floor already has that name.
  EXPECT_EQ(FloorNames(), (std::vector<std::string>{"F2", "F2"}));
  EXPECT_EQ(Building().selectedFloorIndex, 1);
  EXPECT_EQ(Analytics("create_floor_plan|{\"page\": \"edit\", \"create_way\": 1}"), 1);
  EXPECT_EQ(controller->abstractLayer.currentPopupControlType, CurrentPopupControlType::non);

  // Duplicate: the copy list preselects the first floor; a row tap changes the choice.
  Building().floors[0]->name = "Ground";
  // Gives the room that will be copied a known name and ID, so that the copy's new name can be
  // checked below.
  Building().floors[0]->rooms[0]->setAssociatedLocation(std::make_shared<LocationModel>("Kitchen", "r1"));
  editor->ShowAddFloorPannel();
  editor->floorsAndRooms()._addFloorEntryPanel->addFloorByCopy->Press();
  CopyListController* copy = editor->floorsAndRooms()._copyListController.get();
  ASSERT_NE(copy, nullptr);
  Frame();
  EXPECT_EQ(controller->abstractLayer.currentPopupControlType, CurrentPopupControlType::copyList);
  EXPECT_EQ(copy->selectedFloor, "Ground");
  EXPECT_EQ(copy->navigationBar->title->text(), "Choose a Floor");
  EXPECT_EQ(copy->doneButtonText->text(), "Add Now");
  ASSERT_EQ(copy->datasource.itemCount(), 2);
  // Picks the second row and then the first again, so the copy made below is of Ground.
  editor->CopyFloorDidSelectDelegate(*std::dynamic_pointer_cast<CopyFloorCellItem>(copy->datasource.ItemAtIndex(1)));
  copy->selectedFloor = "Ground";
  editor->CopyFloorDidSelectDelegate(*std::dynamic_pointer_cast<CopyFloorCellItem>(copy->datasource.ItemAtIndex(0)));
  copy->doneButton->Press();
  // The copy does not take the name Ground but is named by position like a drawn floor: it is
  // third, so F3.
  EXPECT_EQ(FloorNames(), (std::vector<std::string>{"Ground", "F2", "F3"}));
  EXPECT_EQ(Current(), "F3");
  ASSERT_EQ(Building().floors[2]->rooms.size(), 1u);
  // The copied room gets a number after its name, Kitchen becoming Kitchen1, so it differs from
  // the room it was copied from.
  EXPECT_EQ(Building().floors[2]->rooms[0]->name(), "Kitchen1");
  EXPECT_EQ(controller->createFloorEntryType, CreateFloorEntryType::Copy);

  // Clearing the editor's popups takes the panels; the floor list is only hidden (kept for its
  // next opening).
  editor->ShowAddFloorPannel();
  editor->ShowCustomRoomNameLocationPanel();
  OpenList();
  editor->DestroyAllPopupController();
  Frame();
  EXPECT_EQ(editor->floorsAndRooms()._addFloorEntryPanel.get(), nullptr);
  EXPECT_EQ(editor->floorsAndRooms()._nameLocationPanel.get(), nullptr);
  ASSERT_NE(List(), nullptr);
  EXPECT_FALSE(List()->isShowing());
}

// Adds a building with linked items and a panel helper to the floor fixture. The tests type a
// name, confirm, and then check the room, the items that refer to it by ID, and the undo steps.
class NamePanelTest : public FloorsEditorTest {
 protected:
  // One floor: Den (the app's own room) with a door and a sofa; the host has Kitchen, Study.
  void EnterWithDen() {
    auto building = BuildingModel::CreateDefaultBuilding(0);
    auto floor = std::make_shared<FloorModel>();
    floor->name = "F1";
    // The generated ID marks Den as a room made in the app, in contrast to r1 and r4, which belong
    // to the host's rooms.
    denID = LocationModel::GenerateCustomCreateLocationID();
    auto den = fixtures::MakeRectRoom(0, 0, 4, 3, "Den", denID);
    auto door = std::make_shared<OpeningModel>();
    door->parentRoom = denID;
    auto sofa = std::make_shared<DecorationModel>();
    sofa->parentRoom = denID;
    den->openingModels.push_back(door);
    den->decorationsModels.push_back(sofa);
    // The door and the sofa are listed both in the room and on the floor and name their room by
    // ID, so a change of the room's ID has to reach them as well.
    floor->openings.push_back(door);
    floor->decorations.push_back(sofa);
    floor->rooms.push_back(den);
    building->floors.push_back(floor);
    building->allLocations = {std::make_shared<LocationModel>("Kitchen", "r1"), std::make_shared<LocationModel>("Study", "r4")};
    Save(ctx, *building);
    controller->UpdateDashboardContext(ctx);
    editor->EditButtonClicked();
    Frame();
    // Set again on the building now under edit, so the panel has the host's rooms to match names
    // against whatever saving and loading carried over.
    Building().allLocations = building->allLocations;
  }
  NameLocationPanel* Panel() { return editor->floorsAndRooms()._nameLocationPanel.get(); }
  // The frame lets the panel take in the new text before its status and confirm button are read.
  void Type(const std::string& text) {
    Panel()->locationNameInputField->SetText(text);
    Frame();
  }
  std::string denID;
};

TEST_F(NamePanelTest, RenameBindsTheHostIDAndMovesTheRoomsItems) {
  EnterWithDen();
  FloorDisplayer* view = controller->currentDisplayer();
  ASSERT_NE(view, nullptr);
  ASSERT_FALSE(view->roomControllers().empty());
  // The rename panel works on the selected room, so the selection has to be in place before the
  // panel opens.
  controller->selectedRoomController = view->roomControllers()[0].get();
  editor->ShowRenameLocationPanel();
  Frame();
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(controller->abstractLayer.currentPopupControlType, CurrentPopupControlType::renameLocation);
  EXPECT_EQ(Panel()->text(), "Den");
  // The unchanged name leaves nothing to confirm, yet it is not reported as a duplicate of itself.
  EXPECT_FALSE(Panel()->confirmEnabled());
  EXPECT_EQ(Panel()->textFieldStatus(), NameLocationPanelTextFieldStatus::normal);
  // The selection moves on; the panel still renames Den.
  controller->selectedRoomController = nullptr;
  Type("Study");
  EXPECT_TRUE(Panel()->confirmEnabled());
  const int steps = controller->abstractLayer.currentStashCommandManager()->undoStep();
  Panel()->ConfirmClicked();
  const auto& floor = *Building().floors[0];
  EXPECT_EQ(floor.rooms[0]->name(), "Study");
  // Study is one of the host's rooms, so the room takes over that room's ID, r4, in place of its
  // generated one. The door and the sofa follow, or they would point at an ID no room has.
  EXPECT_EQ(floor.rooms[0]->associatedLocation()->ID(), "r4");
  EXPECT_EQ(floor.openings[0]->parentRoom, "r4");
  EXPECT_EQ(floor.decorations[0]->parentRoom, "r4");
  // The name, the ID and the items change together in a single undo step.
  EXPECT_EQ(controller->abstractLayer.currentStashCommandManager()->undoStep(), steps + 1);
  EXPECT_EQ(controller->abstractLayer.currentPopupControlType, CurrentPopupControlType::non);
}

TEST_F(NamePanelTest, TooLongDuplicateAndTheRoomGone) {
  EnterWithDen();
  editor->ShowCustomRoomNameLocationPanel();
  Frame();
  ASSERT_NE(Panel(), nullptr);
  // A name that is too long leaves the confirm button enabled and is refused on pressing, with a
  // toast. A duplicate is caught while typing and disables the button.
  Type(std::string(33, 'x'));
  EXPECT_TRUE(Panel()->confirmEnabled());
  Panel()->ConfirmClicked();
  EXPECT_TRUE(Panel()->toastView->activeSelf());
  EXPECT_EQ(Panel()->toastText->text(), "It can not exceed 32 characters.");
  EXPECT_EQ(Building().floors[0]->rooms.size(), 1u);
  Type("Den");
  EXPECT_EQ(Panel()->textFieldStatus(), NameLocationPanelTextFieldStatus::nameDuplicated);
  EXPECT_EQ(Panel()->locationNameInputFieldHintText->text(), "The room already exists.");
  EXPECT_EQ(Panel()->locationNameInputFieldHintText->fontSize(), 28);
  EXPECT_FALSE(Panel()->confirmEnabled());

  // A rename whose room is deleted meanwhile closes without a change.
  controller->selectedRoomController = controller->currentDisplayer()->roomControllers()[0].get();
  editor->ShowRenameLocationPanel();
  Frame();
  // The room is taken straight out of the model while the panel is open, so confirming has no room
  // left to rename.
  Building().floors[0]->rooms.clear();
  Frame();
  Type("Pantry");
  Panel()->ConfirmClicked();
  EXPECT_FALSE(Panel()->isShowing());
  EXPECT_TRUE(Building().floors[0]->rooms.empty());
}

TEST_F(NamePanelTest, UndoAfterACustomRoomRemovesOnlyThatRoom) {
  EnterWithDen();
  auto& data = controller->abstractLayer;
  // An earlier step.
  data.StashEditCommandBlock([&] { Building().floors[0]->rooms[0]->setAssociatedLocation(std::make_shared<LocationModel>("Den2", denID)); },
                             TraceEditType::Other);
  editor->ShowCustomRoomNameLocationPanel();
  Frame();
  EXPECT_EQ(data.currentPopupControlType, CurrentPopupControlType::customRoomNameLocation);
  Type("Pantry");
  Panel()->ConfirmClicked();
  ASSERT_EQ(Building().floors[0]->rooms.size(), 2u);
  // Pantry is not among the host's rooms, Kitchen and Study, so the new room gets an ID of the
  // app's own.
  EXPECT_TRUE(Building().floors[0]->rooms[1]->associatedLocation()->isCustomCreate());
  EXPECT_EQ(Building().floors[0]->rooms[1]->name(), "Pantry");
  editor->UndoEdit();
  Frame();
  ASSERT_EQ(Building().floors[0]->rooms.size(), 1u);
  // The name Den2 comes from the earlier step. Finding it here shows that the undo went back one
  // step and not to the building as it was entered.
  EXPECT_EQ(Building().floors[0]->rooms[0]->name(), "Den2");
  editor->RedoEdit();
  Frame();
  EXPECT_EQ(Building().floors[0]->rooms.size(), 2u);
}

}  // namespace
}  // namespace quill::testing
