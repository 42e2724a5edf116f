// Whole-floor operations of the data context: add, copy, clear, bounds and the room list.
#include <gtest/gtest.h>

#include "model/support/building_fixtures.h"
#include "store_test_support.h"

namespace quill::store_testing {
namespace {

using fixtures::MakeRectRoom;

// Fixture with a furnished first floor and a second floor holding a single room. Doors, windows
// and decorations may appear both in the floor's list and in a room's list, and the tests check
// that copying and clearing keep the two in step.
class FloorOpsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    auto building = std::make_shared<BuildingModel>();
    auto first = std::make_shared<FloorModel>();
    first->rooms = {MakeRectRoom(0, 0, 4, 3, "Kitchen", "K100"), MakeRectRoom(4, 0, 9, 3, "Bedroom", "B100")};
    auto door = std::make_shared<OpeningModel>(OpeningType::Door, Vector3{1, 0, 0}, Vector3{2, 0, 0}, 2.1f, "single_door");
    door->modelID = "door-1";
    door->parentRoom = "K100";
    first->openings.push_back(door);
    // The same object goes into the room's list, so the floor and the room share one door.
    first->rooms[0]->openingModels.push_back(door);
    auto loose = std::make_shared<OpeningModel>(OpeningType::Window, Vector3{5, 0, 0}, Vector3{6, 0, 0}, 1.2f, "blinds");
    loose->modelID = "window-1";
    // This window has no parent room and is in the floor's list alone, to exercise openings that
    // cannot be reached through a room.
    first->openings.push_back(loose);
    auto sofa = std::make_shared<DecorationModel>("Sofa", "sofa_1", DecorationCategory("living"));
    sofa->modelID = "decoration-1";
    sofa->parentRoom = "B100";
    first->decorations.push_back(sofa);
    first->rooms[1]->decorationsModels.push_back(sofa);
    first->rooms[0]->AddDevice(std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("dev-1", "K100")));
    building->AddFloor(first);
    auto second = std::make_shared<FloorModel>();
    // Kitchen1 is used up here so that a copy of Kitchen has to skip to the next number.
    second->rooms = {MakeRectRoom(0, 0, 2, 2, "Kitchen1", "K200")};
    building->AddFloor(second);
    context.setBuildingModel(building);
  }
};

TEST_F(FloorOpsTest, CopyGivesUniqueNamesNewIDsAndNoDevices) {
  const auto source = context.buildingModel()->floors[0];
  const auto copy = context.CopyExistFloor(source);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(context.buildingModel()->floorCount(), 3);
  EXPECT_EQ(context.buildingModel()->floors[2], copy);
  // The name follows from the copy being the third floor.
  EXPECT_EQ(copy->name, "F3");
  ASSERT_EQ(copy->rooms.size(), 2u);
  // Names must be unique across the building: Kitchen and Kitchen1 are taken, which gives
  // Kitchen2, while Bedroom needs just its first suffix.
  EXPECT_EQ(copy->rooms[0]->name(), "Kitchen2");
  EXPECT_EQ(copy->rooms[1]->name(), "Bedroom1");
  for (const auto& room : copy->rooms) {
    // The copied rooms get app-made locations, since keeping K100 or B100 would tie two rooms to
    // one host room.
    EXPECT_TRUE(room->associatedLocation()->isCustomCreate());
    EXPECT_TRUE(room->deviceModels.empty());
  }
  // The door follows its room; the window without a room lands in the floor's list only.
  ASSERT_EQ(copy->openings.size(), 2u);
  ASSERT_EQ(copy->rooms[0]->openingModels.size(), 1u);
  const auto door = copy->rooms[0]->openingModels[0];
  // The door's parent must be the copied room's new ID; the old K100 would still point at the
  // source floor.
  EXPECT_EQ(door->parentRoom, copy->rooms[0]->associatedLocation()->ID());
  EXPECT_NE(door->modelID, "door-1");
  // The copy keeps the sharing too: both lists hold the same door object.
  EXPECT_EQ(copy->openings[0], door);
  EXPECT_EQ(copy->openings[1]->prefabID(), "blinds");
  EXPECT_TRUE(copy->openings[1]->parentRoom.empty());
  ASSERT_EQ(copy->rooms[1]->decorationsModels.size(), 1u);
  EXPECT_EQ(copy->decorations.size(), 1u);
  EXPECT_EQ(copy->decorations[0]->parentRoom, copy->rooms[1]->associatedLocation()->ID());
  // The source is untouched.
  EXPECT_EQ(source->rooms[0]->name(), "Kitchen");
  EXPECT_EQ(source->openings[0]->modelID, "door-1");
  EXPECT_EQ(source->rooms[0]->deviceModels.size(), 1u);
}

TEST_F(FloorOpsTest, AddNewFloorIsEmptyAndNamed) {
  const auto floor = context.AddNewFloor();
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(context.buildingModel()->floors.back(), floor);
  EXPECT_EQ(floor->name, "F3");
  EXPECT_TRUE(floor->rooms.empty());
  // Without a building there is nowhere to put the floor, and the call returns null.
  context.setBuildingModel(nullptr);
  EXPECT_EQ(context.AddNewFloor(), nullptr);
}

TEST_F(FloorOpsTest, ClearFurnitureOrDoorsAndWindows) {
  const auto floor = context.currentFloorModel();
  // The first flag clears furniture and the second clears doors and windows; the reload call
  // repeats them as digits, "10" here and "01" below.
  context.ClearCurrentFloorData(true, false);
  EXPECT_TRUE(floor->decorations.empty());
  EXPECT_TRUE(floor->rooms[1]->decorationsModels.empty());
  EXPECT_EQ(floor->openings.size(), 2u);
  EXPECT_EQ(controller.calls.back(), "ReloadCurrentFloor 10");
  context.ClearCurrentFloorData(false, true);
  // The loose window goes as well, so clearing has to empty the floor's list and not just the
  // openings found through rooms.
  EXPECT_TRUE(floor->openings.empty());
  EXPECT_TRUE(floor->rooms[0]->openingModels.empty());
  EXPECT_EQ(controller.calls.back(), "ReloadCurrentFloor 01");
}

TEST_F(FloorOpsTest, BoundsAndRoomList) {
  // Bounds cover the current floor's rooms together: x runs 0 to 4 and 4 to 9, giving 0 to 9.
  const engine::Bounds bounds = context.GetFloorBounds();
  EXPECT_FLOAT_EQ(bounds.min().x, 0);
  EXPECT_FLOAT_EQ(bounds.max().x, 9);
  EXPECT_FLOAT_EQ(bounds.max().z, 3);
  // Counts both floors, two rooms plus one.
  EXPECT_EQ(context.wholeBuildingRooms().size(), 3u);
  context.AddNewFloor();
  context.buildingModel()->selectedFloorIndex = 2;
  // A floor without rooms gives default bounds.
  EXPECT_EQ(context.GetFloorBounds(), engine::Bounds{});
  context.setBuildingModel(nullptr);
  EXPECT_TRUE(context.wholeBuildingRooms().empty());
}

}  // namespace
}  // namespace quill::store_testing
