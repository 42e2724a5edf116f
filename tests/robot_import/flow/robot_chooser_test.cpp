// The robot list and map grid on the real editor: the entries and their exits, invalid rows, the
// single robot shortcut, the grid's selection rules and order, the retry views, the loading toast,
// late answers, the restore after an orientation swap, and Generate (once).
#include <gtest/gtest.h>

#include "editor/floor_entry_views.h"
#include "editor/pick_menu.h"
#include "engine/base/json_record.h"
#include "floor_scene/floor_displayer.h"
#include "robot_import/flow/chooser_fixture.h"
#include "robot_import/test_robot_map_parser.h"
#include "robot_map_rooms/map_families.h"

namespace quill::testing {
namespace {

// Drives the robot import from its entry points through the robot list and map grid to a new
// floor, with each test playing the host. The checks read the popup objects, the shared state in
// abstractLayer that outlives them, and the recorded host calls. Tests let frames run before
// looking up a new popup's fetch, and keep an identifier aside when its answer is to arrive late.
// The offline robot comes first in kTwoRobots, so a usable robot in the top row proves sorting and
// not just the host's order.
const std::string kTwoRobots =
    R"({"devices":[)" + RobotDevice("r-off", "扫地机2", 0) + "," + RobotDevice("r-on", "扫地机", 2, "Living") + "]}";

// OpenListWith passes false to the entry, which is recorded as fromAddFloor; true is recorded as
// fromRoot. The rows are told apart by their template name as well as their text, since an invalid
// robot uses a template of its own.
TEST_F(ChooserTest, RobotListShowsUsableRobotsFirstAndOnlyTheyOpenTheirGrid) {
  OpenListWith(kTwoRobots, MapsJson({"m1"}));
  auto& data = controller->abstractLayer;
  EXPECT_EQ(data.importScene, ImportFromRobotScene::fromAddFloor);
  EXPECT_EQ(data.currentPopupControlType, CurrentPopupControlType::chooseRobotList);
  ChooseRobotListController* list = List();
  ASSERT_TRUE(list);
  EXPECT_FALSE(LoadingToastShown());
  ASSERT_EQ(data.robotListItems.size(), 2u);
  const auto rows = Cells<ChooseRobotListCell>(list->listView.get());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->title->text(), "扫地机");
  EXPECT_EQ(rows[0]->locationInfo->text(), "Living");
  EXPECT_EQ(rows[0]->gameObject().name(), "CellTemplate_RobotDevice");
  EXPECT_TRUE(rows[0]->hasMap());
  EXPECT_EQ(rows[1]->gameObject().name(), "CellTemplate_RobotDevice_Invalid");
  EXPECT_EQ(rows[1]->invalidTipsText->text(), "Offline");
  EXPECT_FALSE(rows[1]->hasMap());

  // The offline row ignores taps; the usable one opens its grid above the list.
  rows[1]->cellButton->Press();
  // No frame is needed before this check: the usable row's press below creates its grid within the
  // call, so a grid wrongly opened here would already be visible.
  EXPECT_FALSE(Grid());
  rows[0]->cellButton->Press();
  ASSERT_TRUE(Grid());
  EXPECT_EQ(Grid()->robot.ID(), "r-on");
  EXPECT_EQ(data.currentPopupControlType, CurrentPopupControlType::chooseRobotMapGrid);
  ASSERT_TRUE(data.selectedRobotListItem);
  EXPECT_EQ(data.selectedRobotListItem->robot.ID(), "r-on");

  // Back on a grid opened from the list returns to the list; Back on the list ends the workflow.
  Frames(0.1f);
  // The list stays alive under the grid, which is why the list pointer taken earlier can still be
  // used for the second Back. Only that second Back may run the exit callback.
  Grid()->popupNavigationBar->backButton->Press();
  EXPECT_EQ(data.currentPopupControlType, CurrentPopupControlType::chooseRobotList);
  EXPECT_EQ(exits, 0);
  list->popupNavigationBar->backButton->Press();
  EXPECT_EQ(data.currentPopupControlType, CurrentPopupControlType::non);
  EXPECT_EQ(exits, 1);
}

// The shortcut depends on robotListItems already holding exactly one robot when the entry is
// called. No list is created, so the grid's Back has nothing to return to and must run the exit
// callback itself.
TEST_F(ChooserTest, OneKnownRobotOpensItsGridAtOnceAndBackEndsTheWorkflow) {
  auto& data = controller->abstractLayer;
  // Even a robot marked offline: its grid loads the maps itself.
  data.robotListItems = {ChooseRobotListItem{"扫地机2", {}, "Offline"}};
  data.robotListItems[0].robot.deviceID = "r-off";
  editor->GotoChooseRobotDeviceOrRobotMap([this] { ++exits; }, true);
  EXPECT_EQ(data.importScene, ImportFromRobotScene::fromRoot);
  EXPECT_FALSE(List());
  ASSERT_TRUE(Grid());
  EXPECT_TRUE(events->Contains("Only one robot, select the map directly."));
  Frames(0.1f);
  const std::string call = LastCall("fetchRobotMapList");
  ASSERT_FALSE(call.empty());
  // The fetch is expected to be the newest recorded call, so back() holds its parameters; they
  // must name the robot from the shared item and ask for previews.
  EXPECT_NE(business->calls.back().find(R"("deviceID":"r-off")"), std::string::npos);
  EXPECT_NE(business->calls.back().find(R"("needMapPreview":true)"), std::string::npos);
  // A successful reply with no maps is handled like a failed load: the retry view replaces the
  // content. The navigation bar remains usable, so the user can still leave.
  Answer(call, R"({"maps":[]})");
  EXPECT_TRUE(Grid()->retryView->gameObject().activeSelf());
  EXPECT_FALSE(Grid()->contentContainer->activeSelf());
  Grid()->popupNavigationBar->backButton->Press();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(data.currentPopupControlType, CurrentPopupControlType::non);
}

// Runs two loads through one grid object, so the second also shows that the layout, selection and
// button state of the single map are undone when several arrive.
TEST_F(ChooserTest, OneMapIsPreselectedSeveralWaitForATapInIdOrderEachOnce) {
  auto& data = controller->abstractLayer;
  data.robotListItems = {ChooseRobotListItem{"R", {}, ""}};
  data.robotListItems[0].robot.deviceID = "r";
  editor->GotoChooseRobotDeviceOrRobotMap({}, false);
  Frames(0.1f);
  ChooseRobotMapGridController* grid = Grid();
  ASSERT_TRUE(grid);
  Answer(LastCall("fetchRobotMapList"), MapsJson({"only"}));
  EXPECT_TRUE(grid->singleMapPreview->activeSelf());
  EXPECT_FALSE(grid->gridView->gameObject().activeSelf());
  EXPECT_FALSE(grid->chooseMapTipsText->gameObject().activeSelf());
  EXPECT_TRUE(grid->generateButton->interactable());
  // The single map is chosen through selectedItem alone; its isSelected flag stays false because
  // no cell was tapped.
  ASSERT_TRUE(grid->selectedItem);
  EXPECT_EQ(grid->selectedItem->map.mapID, "only");
  EXPECT_FALSE(grid->selectedItem->isSelected);
  EXPECT_TRUE(events->Contains("load image cost "));

  // The retry view's reload asks again; b, a, c and a repeated a show as a, b, c.
  grid->FetchAndReloadData();
  // The order b, a, c, a tests sorting and removal of duplicates together: four entries come in
  // and three cells remain. The earlier selection must be gone too, or Generate could import a map
  // that is no longer offered.
  Answer(LastCall("fetchRobotMapList"), MapsJson({"b", "a", "c", "a"}));
  EXPECT_FALSE(grid->singleMapPreview->activeSelf());
  EXPECT_TRUE(grid->gridView->gameObject().activeSelf());
  EXPECT_TRUE(grid->chooseMapTipsText->gameObject().activeSelf());
  EXPECT_EQ(grid->chooseMapTipsText->text(), "Choose a map to create your floor plan.");
  EXPECT_FALSE(grid->generateButton->interactable());
  EXPECT_FALSE(grid->selectedItem);
  const auto cells = Cells<ChooseRobotMapGridCell>(grid->gridView.get());
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0]->title->text(), "Map a");
  EXPECT_EQ(cells[1]->title->text(), "Map b");
  EXPECT_EQ(cells[2]->title->text(), "Map c");
  // Generate does nothing before a map is chosen.
  grid->generateButton->SetInteractable(true);
  grid->GenerateClicked();
  EXPECT_FALSE(grid->hasGenerated());
  grid->generateButton->SetInteractable(false);

  cells[1]->cellButton->Press();
  ASSERT_TRUE(grid->selectedItem);
  EXPECT_EQ(grid->selectedItem->map.mapID, "b");
  EXPECT_TRUE(grid->generateButton->interactable());
  const auto shown = Cells<ChooseRobotMapGridCell>(grid->gridView.get());
  // White marks the chosen cell and the unselected tint the others, so both colours are checked
  // after one tap.
  EXPECT_EQ(shown[1]->selectIconImage->color(), engine::Color::white);
  EXPECT_EQ(shown[0]->selectIconImage->color(), ChooseRobotMapGridCell::kUnselectTintLight);
  // Tapping the selected map again changes nothing.
  const auto before = grid->selectedItem;
  // Switching the button off serves as a probe. The first tap on this cell enabled it, so if the
  // second tap ran the selection again the button would come back on.
  grid->generateButton->SetInteractable(false);
  cells[1]->cellButton->Press();
  EXPECT_EQ(grid->selectedItem, before);
  EXPECT_FALSE(grid->generateButton->interactable());
  EXPECT_EQ(data.currentPopupControlType, CurrentPopupControlType::chooseRobotMapGrid);
}

// Covers the two kinds of unsuccessful load for both popups. A failed list load offers a reload,
// an empty list does not, and the toast has to disappear in either case.
TEST_F(ChooserTest, FailedAndEmptyLoadsShowTheRetryViewAndItsReloadLoadsAgain) {
  editor->GotoChooseRobotDeviceOrRobotMap({}, false);
  Frames(0.1f);
  ChooseRobotListController* list = List();
  ASSERT_TRUE(list);
  EXPECT_TRUE(LoadingToastShown());
  EXPECT_EQ(LoadingToastHelper::loadingToast()->contentText->text(), "Loading list...");
  Fail(LastCall("fetchAllDeviceList"));
  EXPECT_FALSE(LoadingToastShown());
  LoadErrorRetryView* retry = list->retryView.get();
  ASSERT_TRUE(retry->gameObject().activeSelf());
  EXPECT_EQ(retry->errorTitle->text(), "Network unstable. Unable to load. Please try later.");
  EXPECT_TRUE(retry->reloadImage->gameObject().activeSelf());
  EXPECT_TRUE(events->Contains("fetch Robot error "));

  // The retry image loads again; a home without robots says so, without the retry image.
  retry->reloadButton->Press();
  // The reload sends its fetch within the press, so the count is already 2 without a frame in
  // between.
  EXPECT_EQ(CallCount("fetchAllDeviceList"), 2);
  EXPECT_FALSE(retry->gameObject().activeSelf());
  // The lamp is an online device, but its type 1 is not taken for a robot, unlike the type 8 that
  // RobotDevice writes. The reply therefore succeeds with one device and still leaves the list
  // empty.
  Answer(LastCall("fetchAllDeviceList"), R"({"devices":[{"deviceID":"lamp","deviceType":1,"state":2}]})");
  ASSERT_TRUE(retry->gameObject().activeSelf());
  EXPECT_EQ(retry->errorTitle->text(), "No devices available. Please draw manually.");
  EXPECT_FALSE(retry->reloadImage->gameObject().activeSelf());
  EXPECT_EQ(list->dataSource.itemCount(), 0);

  // The grid: a failed map load shows its retry view; reload asks the host again.
  ChooseRobotListItem robot{"R", {}, ""};
  robot.robot.deviceID = "r";
  // Opens the grid directly for a given robot, without a row press, so the failed list load before
  // it has no influence.
  editor->ShowChooseMapGridController(robot, false);
  Frames(0.1f);
  ChooseRobotMapGridController* grid = Grid();
  EXPECT_EQ(LoadingToastHelper::loadingToast()->contentText->text(), "Loading map...");
  Fail(LastCall("fetchRobotMapList"));
  EXPECT_FALSE(LoadingToastShown());
  EXPECT_TRUE(grid->retryView->gameObject().activeSelf());
  EXPECT_FALSE(grid->contentContainer->activeSelf());
  EXPECT_TRUE(events->Contains("choose robot error "));
  grid->retryView->reloadButton->Press();
  EXPECT_EQ(CallCount("fetchRobotMapList"), 2);
  // A null maps value must end in the same retry view as an empty array and must not break the
  // parsing.
  Answer(LastCall("fetchRobotMapList"), R"({"maps":null})");
  EXPECT_TRUE(grid->retryView->gameObject().activeSelf());
  EXPECT_TRUE(events->Contains("No robot map!"));
}

// Guards the lifetime of pending loads: a reply can arrive after its popup is destroyed or after a
// newer load has begun, and in neither case may it change what is shown or stored.
TEST_F(ChooserTest, ClosingWhileLoadingDismissesTheToastAndLateAnswersAreDropped) {
  editor->GotoChooseRobotDeviceOrRobotMap([this] { ++exits; }, true);
  Frames(0.1f);
  ASSERT_TRUE(LoadingToastShown());
  // The identifier is taken while the list still exists, because the reply is sent only after the
  // list has been destroyed.
  const std::string devices = LastCall("fetchAllDeviceList");
  editor->DestroyAllPopupController();  // as the orientation swap does
  Frames(0.02f);                         // the list goes at the end of the frame
  EXPECT_FALSE(LoadingToastShown());
  Answer(devices, kTwoRobots);
  // Of the two robots only the usable one is asked for maps, hence one call and not two.
  EXPECT_EQ(CallCount("fetchRobotMapList"), 1);  // the list's own rows still ask, then are dropped
  // The list's load has two stages, devices and then maps. Only after this second reply is the
  // whole result ready, so this is the moment a missing lifetime check would fill robotListItems.
  Answer(LastCall("fetchRobotMapList"), MapsJson({"m"}));
  EXPECT_TRUE(controller->abstractLayer.robotListItems.empty());
  EXPECT_TRUE(events->Contains("an answer for a list that is gone was dropped"));

  // The same for the grid, with a newer load replacing an older one.
  ChooseRobotListItem robot{"R", {}, ""};
  robot.robot.deviceID = "r";
  editor->ShowChooseMapGridController(robot, true);
  Frames(0.1f);
  ChooseRobotMapGridController* grid = Grid();
  const std::string first = LastCall("fetchRobotMapList");
  grid->FetchAndReloadData();
  // The first load's reply arrives while the second is still open. It must neither fill the grid
  // nor hide the toast, which now belongs to the second load.
  Answer(first, MapsJson({"old1", "old2"}));
  EXPECT_EQ(grid->dataSource.itemCount(), 0);
  EXPECT_TRUE(LoadingToastShown());
  // Deactivating the grid is enough to remove the toast, even though the second load never gets an
  // answer.
  grid->gameObject().SetActive(false);
  EXPECT_FALSE(LoadingToastShown());
}

// The popups are destroyed and built again from abstractLayer, which keeps the open popup's type,
// the selected robot and the robot list. Both states are tried: grid above list, then list alone.
TEST_F(ChooserTest, TheOpenPopupReturnsAfterTheOrientationSwap) {
  auto& data = controller->abstractLayer;
  OpenListWith(kTwoRobots, MapsJson({"m1"}));
  Cells<ChooseRobotListCell>(List()->listView.get())[0]->cellButton->Press();
  ASSERT_EQ(data.currentPopupControlType, CurrentPopupControlType::chooseRobotMapGrid);
  // This pointer is kept only to compare addresses and must not be dereferenced after the destroy.
  // No frame runs before the restore.
  engine::SceneObject* oldGrid = editor->chooseMapGridController.get();
  editor->DestroyAllPopupController();
  // The editor's reference is empty as soon as the destroy call returns, without waiting for the
  // end of the frame; the restore relies on that to create a new grid.
  EXPECT_FALSE(editor->chooseMapGridController.get());
  editor->RestorePopupController();
  ASSERT_TRUE(Grid());
  EXPECT_NE(editor->chooseMapGridController.get(), oldGrid);
  EXPECT_EQ(Grid()->robot.ID(), "r-on");
  EXPECT_TRUE(List());  // two robots: the list is back below the grid

  Frames(0.1f);
  Grid()->popupNavigationBar->backButton->Press();
  ASSERT_EQ(data.currentPopupControlType, CurrentPopupControlType::chooseRobotList);
  // After Back the stored type is chooseRobotList, so the second restore must bring back the list
  // without the grid, although a robot was selected earlier.
  editor->DestroyAllPopupController();
  editor->RestorePopupController();
  EXPECT_TRUE(List());
  EXPECT_FALSE(Grid());
}

// Checks that the import runs once per grid. Without the guard the second press would append
// another floor, giving floorsBefore + 2.
TEST_F(ChooserTest, GeneratePressedTwiceImportsOnceIntoANewCurrentFloor) {
  auto& data = controller->abstractLayer;
  data.robotListItems = {ChooseRobotListItem{"R", {}, ""}};
  data.robotListItems[0].robot.deviceID = "r";
  editor->GotoChooseRobotDeviceOrRobotMap({}, false);
  Frames(0.1f);
  const int floorsBefore = data.buildingModel()->floorCount();
  // Each room is given by two opposite corners. The second has an empty name, so it receives one
  // from its position: the second room becomes "Room2", while "Kitchen" is kept.
  Answer(LastCall("fetchRobotMapList"),
         R"({"maps":[{"mapID":"m","mapName":"Home","resolution":50,"rooms":[)"
         R"({"roomID":"1","roomName":"Kitchen","points":[{"x":0,"y":0},{"x":60,"y":40}]},)"
         R"({"roomID":"2","roomName":"","points":[{"x":62,"y":0},{"x":120,"y":40}]}]}]})");
  ChooseRobotMapGridController* grid = Grid();
  ASSERT_TRUE(grid->generateButton->interactable());
  grid->generateButton->Press();
  // The grid pointer is still valid here because no frame has run since the press, even though the
  // editor has already dropped its reference to the grid.
  grid->GenerateClicked();  // a second press before the grid is gone
  EXPECT_TRUE(grid->hasGenerated());
  EXPECT_EQ(data.buildingModel()->floorCount(), floorsBefore + 1);
  // The new floor is appended, so its index equals the old count: with the fixture's one floor,
  // index 1 of 2.
  EXPECT_EQ(data.buildingModel()->selectedFloorIndex, floorsBefore);
  EXPECT_EQ(data.currentPopupControlType, CurrentPopupControlType::non);
  EXPECT_FALSE(editor->chooseMapGridController.get());
  ASSERT_EQ(data.currentFloorModel()->rooms.size(), 2u);
  EXPECT_EQ(data.currentFloorModel()->rooms[0]->name(), "Kitchen");
  EXPECT_EQ(data.currentFloorModel()->rooms[1]->name(), "Room2");
  Frames(0.1f);
  EXPECT_FALSE(Grid());
  // Only the new floor shows in the 2D view.
  const auto& floors = controller->floorObjects();
  ASSERT_EQ(floors.size(), static_cast<size_t>(floorsBefore + 1));
  // There is one scene object per floor, in model order, so only the object at index floorsBefore
  // may be active. A second active one would draw two floors over each other.
  for (size_t i = 0; i < floors.size(); ++i)
    EXPECT_EQ(floors[i]->activeSelf(), static_cast<int>(i) == floorsBefore) << i;
}

// An import that yields no rooms still counts as done: the delegate returns true and the appended
// floor stays, while the toast tells the user about the failure.
TEST_F(ChooserTest, AMapWithoutRoomsKeepsItsEmptyFloorAndShowsTheFailedToast) {
  auto& data = controller->abstractLayer;
  const int floorsBefore = data.buildingModel()->floorCount();
  NativeRobotMap map;
  map.mapID = "bare";
  NativeRobotMapRoom notARoom;
  // With the ID "A1" this entry is not turned into a room, although it has valid corners; the
  // entries that do become rooms in the neighbouring tests have plain numbers as IDs.
  notARoom.roomID = "A1";
  notARoom.points = {{0, 0}, {10, 10}};
  map.rooms = {notARoom};
  ASSERT_TRUE(editor->ChooseRobotMapDelegate(map));
  EXPECT_EQ(data.buildingModel()->floorCount(), floorsBefore + 1);
  EXPECT_TRUE(data.currentFloorModel()->rooms.empty());
  LoadingToast* toast = CenterIconToast::toast();
  ASSERT_TRUE(toast);
  EXPECT_TRUE(toast->gameObject().activeInHierarchy());
  EXPECT_EQ(toast->contentText->text(), "Failed");
}

// The debug entry splits the import in two: opening the panel must leave the building untouched,
// and the floor is added only by the panel's create button.
TEST_F(ChooserTest, TheDebugEntryOpensTheTuningPanelWhoseCreateImports) {
  auto& data = controller->abstractLayer;
  const int floorsBefore = data.buildingModel()->floorCount();
  NativeRobotMap map;
  map.mapID = "m";
  NativeRobotMapRoom room;
  room.roomID = "3";
  room.points = {{0, 0}, {40, 40}};
  map.rooms = {room};
  editor->ChooseRobotMapDelegateTest(map);
  TestRobotMapParser* panel = nullptr;
  // The entry is called for its effect alone, so the panel is found by searching everything below
  // the canvas the editor puts its popups on.
  for (engine::SceneObject* o : canvas->Descendants())
    if (auto* p = o->GetComponent<TestRobotMapParser>()) panel = p;
  ASSERT_TRUE(panel);
  EXPECT_EQ(data.buildingModel()->floorCount(), floorsBefore);
  panel->OnCreateBtnClick();
  EXPECT_EQ(data.buildingModel()->floorCount(), floorsBefore + 1);
  EXPECT_EQ(data.currentFloorModel()->rooms.size(), 1u);
}

}  // namespace
}  // namespace quill::testing

namespace quill::testing {
namespace {

// Uses two separate editors, unlike the other tests, so the swap has to close the grid on one and
// open it on the other. The chosen robot carries over through the shared state, but the pending
// fetch does not.
TEST_F(ChooserTest, TheOrientationSwapMovesTheOpenGridToTheOtherEditorAndDropsTheOldAnswer) {
  auto& landscapeObject = scene.CreateObject("Floor2DEditor");
  landscapeObject.SetActive(false);
  auto* landscape = &landscapeObject.AddComponent<Floor2DEditor>();
  landscape->mainCanvasContainer = canvas;
  // Only this slot is replaced; floor2DEditor_Vertical still points to the fixture's editor, which
  // is the one that opens the first grid.
  controller->floor2DEditor = landscape;
  ChooseRobotListItem robot{"R", {}, ""};
  robot.robot.deviceID = "r";
  // With exactly one known robot the entry opens the grid at once, so no list has to be answered
  // first.
  controller->abstractLayer.robotListItems = {robot};
  editor->GotoChooseRobotDeviceOrRobotMap({}, false);
  Frames(0.1f);
  const std::string oldCall = LastCall("fetchRobotMapList");
  ASSERT_FALSE(oldCall.empty());

  controller->UpdateCanvas(true);
  Frames(0.1f);
  EXPECT_FALSE(editor->chooseMapGridController.get());
  ASSERT_TRUE(landscape->chooseMapGridController.get());
  auto* grid = landscape->chooseMapGridController->GetComponent<ChooseRobotMapGridController>();
  EXPECT_EQ(grid->robot.ID(), "r");
  // The old reply is sent before the new one on purpose: the new grid is still empty, so a count
  // of 0 proves that the reply was dropped and not merely overwritten.
  Answer(oldCall, MapsJson({"a", "b"}));
  EXPECT_EQ(grid->dataSource.itemCount(), 0);
  const std::string newCall = LastCall("fetchRobotMapList");
  // The new grid must have sent a fetch of its own. If the identifiers were equal, the answer
  // below would again go to the closed grid.
  ASSERT_NE(newCall, oldCall);
  Answer(newCall, MapsJson({"a", "b"}));
  EXPECT_EQ(grid->dataSource.itemCount(), 2);
  EXPECT_FALSE(LoadingToastShown());
  // TearDown closes only the popups of the fixture's editor, so those of the second editor are
  // closed here.
  landscape->DestroyAllPopupController();
}

}  // namespace
}  // namespace quill::testing

namespace quill::testing {
namespace {

// The first floor of a home with none, from the create-floor entry: the entry's robot choice,
// the robot list, the robot's map grid, Generate. The building is reloaded with its floors reset,
// the new floor is current and shown in 2D with the parser's rooms, the building is marked new,
// the analytics name the home page, and the pick menu shows the room tab even when the doors
// tab was open before.
TEST_F(ChooserTest, AnEmptyHomesCreateFloorEntryImportsItsFirstFloor) {
  auto& data = controller->abstractLayer;
  if (PickMenu* menu = editor->EnsurePickMenu(); menu && menu->opening_btn) menu->TriggerClicked(*menu->opening_btn);
  ASSERT_EQ(data.currentEditFloorTarget, EditFloorTarget::Opening);
  // The second user has no saved building, which leads to the empty page; the tab chosen above
  // stays in the shared state across this change of user.
  controller->UpdateDashboardContext(Context("user-new"));
  Frames(0.1f);
  ASSERT_EQ(AppController::CurrentPage(), Page::EmptyCreate);
  ASSERT_TRUE(editor->_createFloorEntryPanel.get());
  auto* entry = editor->_createFloorEntryPanel->GetComponent<CreateFloorEntryPanel>();
  ASSERT_TRUE(entry);
  entry->importFromRobotButton->Press();
  // Editing starts with the press (a host call without an answer); the robot list asks the host
  // on its first frame.
  business->calls.clear();
  business->identifiers.clear();
  Frames(0.2f);
  EXPECT_EQ(data.importScene, ImportFromRobotScene::fromRoot);
  // One robot still goes through the list here, because robotListItems was empty when the entry
  // was pressed and the shortcut applies only to robots already known.
  Answer(LastCall("fetchAllDeviceList"), R"({"devices":[)" + RobotDevice("r1", "Vac", 2) + "]}");
  // The map is generated so that its own record supplies the expected number of rooms: the floor
  // is later compared with areaInfo and not with a fixed count.
  auto generated = robotmap::GenerateMap("rooms", 3, 160, 0, 4);
  ASSERT_TRUE(generated);
  const std::string mapJson = engine::json::ToJson(generated->record);
  // This reply goes to the list, which needs a robot's maps before its row can open a grid. The
  // grid then sends a fetch of its own, so the same JSON is given a second time below.
  Answer(LastCall("fetchRobotMapList"), R"({"maps":[)" + mapJson + "]}");
  const auto rows = Cells<ChooseRobotListCell>(List()->listView.get());
  ASSERT_EQ(rows.size(), 1u);
  rows[0]->cellButton->Press();
  Frames(0.1f);
  ASSERT_TRUE(Grid());
  Answer(LastCall("fetchRobotMapList"), R"({"maps":[)" + mapJson + "]}");
  // The only map is preselected, so Generate is enabled without a tap on a cell.
  ASSERT_TRUE(Grid()->generateButton->interactable());
  Grid()->generateButton->Press();
  Frames(0.1f);

  ASSERT_TRUE(data.buildingModel());
  ASSERT_EQ(data.buildingModel()->floorCount(), 1);
  EXPECT_EQ(data.buildingModel()->selectedFloorIndex, 0);
  const auto floor = data.currentFloorModel();
  ASSERT_TRUE(floor);
  EXPECT_EQ(floor->rooms.size(), generated->record.areaInfo->size());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // "Room1" passes and "My Room" does not.
  for (const auto& room : floor->rooms) EXPECT_EQ(room->name().rfind("Room", 0), 0u) << room->name();
  FloorDisplayer* view = controller->currentDisplayer();
  ASSERT_TRUE(view);
  // Compares the pointers, so the view must show the very floor object held by the model; a copy
  // with equal contents would fail.
  EXPECT_EQ(view->floor, floor);
  EXPECT_TRUE(data.isNewBuilding);
  EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
  EXPECT_EQ(controller->createFloorEntryType, CreateFloorEntryType::ImportFromRobot);
  EXPECT_EQ(data.currentEditFloorTarget, EditFloorTarget::Room);
  ASSERT_TRUE(editor->EnsurePickMenu());
  EXPECT_EQ(editor->EnsurePickMenu()->editFloorTarget(), EditFloorTarget::Room);
  const auto analytics = events->analytics();
  // The whole entry is matched as one string, so a change in the spacing or the key order of the
  // parameters fails here as well as a wrong value.
  EXPECT_NE(std::find(analytics.begin(), analytics.end(), R"(3D_Dashboard|create_floor_plan|{"page": "home", "create_way": 0})"),
            analytics.end());
}

}  // namespace
}  // namespace quill::testing
