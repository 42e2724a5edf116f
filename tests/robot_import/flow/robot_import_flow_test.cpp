// Generate on the real controller and editor with the recording host: one new current floor of
// named, bound rooms with furniture, the analytics event, and the tab guide a quarter second on.
#include <gtest/gtest.h>

#include <algorithm>

#include "app_controller/controller_fixture.h"
#include "editor/floor2d_editor.h"
#include "model/support/building_fixtures.h"
#include "robot_import/flow/robot_import_flow.h"

namespace quill::testing {
namespace {

// The fixture puts a controller and an editor in a scene, saves a one-room building under the
// dashboard context and enters edit mode. The test then passes a two-room map to
// ChooseRobotMapDelegate and checks the building model, the page state, the analytics and a flag
// that is stored later. Building and map are chosen to meet: one map room shares its name with a
// known location, the other has none and needs a generated name. Time passes through scene.Step,
// so the order of steps matters.
std::shared_ptr<BuildingModel> OneRoomBuilding() {
  auto b = BuildingModel::CreateDefaultBuilding(0);
  auto floor = std::make_shared<FloorModel>();
  floor->name = "F1";
  floor->rooms.push_back(fixtures::MakeRectRoom(0, 0, 4, 3, "Room1", "loc-1"));
  b->floors.push_back(floor);
  b->allLocations.push_back(std::make_shared<LocationModel>("Kitchen", "host-kitchen"));
  return b;
}

NativeRobotMap HostRoomsMap() {
  NativeRobotMap map;
  map.mapID = "m1";
  auto room = [](std::string id, std::string name, engine::Vector2 a, engine::Vector2 b) {
    NativeRobotMapRoom r;
    r.roomID = std::move(id);
    r.roomName = std::move(name);
    // Two opposite corners stand for the room's rectangle, so {0, 0} and {60, 40} span 60 by 40
    // map units.
    r.points = {a, b};
    return r;
  };
  map.rooms = {room("1", "Kitchen", {0, 0}, {60, 40}), room("2", "", {62, 0}, {120, 40})};
  NativeRobotMapDecoration sofa;
  sofa.decorationType = 101;
  sofa.points = {{10, 20}, {30, 25}};
  map.decorations = {sofa};
  return map;
}

class RobotImportFlowTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    object = &scene.CreateObject("AppController");
    // The object stays inactive until its camera and editor references are set, so the controller
    // is not activated half wired.
    object->SetActive(false);
    controller = &object->AddComponent<AppController>();
    auto& cam2 = scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    controller->camera2DRef = engine::Ref<engine::Camera>(&cam2);
    editorObject = &scene.CreateObject("Floor2DEditor_Vertical");
    editor = &editorObject->AddComponent<Floor2DEditor>();
    controller->floor2DEditor = editor;
    controller->floor2DEditor_Vertical = editor;
    object->SetActive(true);
    scene.Step(0.02f);
    DashboardContext ctx = Context();
    // The building is saved before the controller receives the same context, so that it is there
    // to be loaded.
    Save(ctx, *OneRoomBuilding());
    controller->UpdateDashboardContext(ctx);
    editor->EditButtonClicked();
    scene.Step(0.02f);
  }
  // The tab guide ran: its once-per-user flag is stored.
  int GuideLogs() const { return controller->userCache().IntForKey(UserCache::cacheKeyShownUserGuide); }

  engine::SceneObject* editorObject = nullptr;
  Floor2DEditor* editor = nullptr;
};

TEST_F(RobotImportFlowTest, GenerateAddsACurrentFloorReportsAndSchedulesTheGuide) {
  auto& data = controller->abstractLayer;
  ASSERT_TRUE(data.buildingModel());
  // This count is also the index expected for the new floor: indices start at zero, so a floor
  // appended after n others has index n.
  const int floorsBefore = data.buildingModel()->floorCount();
  data.importScene = ImportFromRobotScene::fromAddFloor;
  data.currentPopupControlType = CurrentPopupControlType::chooseRobotMapGrid;

  ASSERT_TRUE(RobotImportFlow::ChooseRobotMapDelegate(*editor, *controller, HostRoomsMap()));
  ASSERT_EQ(data.buildingModel()->floorCount(), floorsBefore + 1);
  EXPECT_EQ(data.buildingModel()->selectedFloorIndex, floorsBefore);
  const auto floor = data.currentFloorModel();
  ASSERT_TRUE(floor);
  // A fatal check, because the lines below index both rooms.
  ASSERT_EQ(floor->rooms.size(), 2u);
  EXPECT_EQ(floor->rooms[0]->name(), "Kitchen");
  EXPECT_EQ(floor->rooms[0]->associatedLocation()->ID(), "host-kitchen");
  EXPECT_EQ(floor->rooms[1]->name(), "Room2");  // Room1 is taken on the first floor
  EXPECT_EQ(floor->decorations.size(), 1u);
  // Only the room matched by name is listed; the one with a generated name is not.
  EXPECT_EQ(data.robotMatchLocationList, std::vector<std::string>{"Kitchen"});
  EXPECT_EQ(data.currentPopupControlType, CurrentPopupControlType::non);
  EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
  EXPECT_EQ(controller->editTarget(), EditTarget::Floor);
  EXPECT_FALSE(data.isNewBuilding);
  // The first floor keeps its one room.
  EXPECT_EQ(data.buildingModel()->floors[0]->rooms.size(), 1u);
  const auto analytics = events->analytics();
  // The event may stand anywhere in the list, but its text must match in full, including the
  // spacing of the JSON.
  EXPECT_NE(std::find_if(analytics.begin(), analytics.end(),
                         [](const std::string& a) {
                           return a == R"(3D_Dashboard|create_floor_plan|{"page": "edit", "create_way": 0})";
                         }),
            analytics.end());

  EXPECT_EQ(GuideLogs(), 0);
  // The steps fall on both sides of the quarter second: 0.2 s is too early, and 0.1 s more makes
  // 0.3 s.
  scene.Step(0.2f);
  EXPECT_EQ(GuideLogs(), 0);
  scene.Step(0.1f);
  EXPECT_EQ(GuideLogs(), 1);
  EXPECT_EQ(controller->createFloorEntryType, CreateFloorEntryType::ImportFromRobot);
}

}  // namespace
}  // namespace quill::testing
