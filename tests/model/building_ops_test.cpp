// Building, floor and location operations.
#include <stdexcept>

#include <gtest/gtest.h>

#include "model/building_model.h"
#include "model/log_capture.h"
#include "model/support/building_fixtures.h"

namespace quill {
namespace {

// Checks the floor and location lists of a building, then the rooms, openings, decorations and
// devices of a floor. Small helpers build named floors and read the names back in list order, so a
// test can compare a whole building in one line. The floor tests share a fixture of two rooms with
// one name but different location IDs, which makes lookups by name, by ID and by identity give
// different answers. Null, empty and unknown arguments are tested next to the ordinary cases, and
// the expected result there is an unchanged list or an empty answer.
std::shared_ptr<FloorModel> NamedFloor(const std::string& name) {
  auto floor = std::make_shared<FloorModel>();
  floor->name = name;
  return floor;
}

std::vector<std::string> Names(const BuildingModel& building) {
  std::vector<std::string> names;
  for (const auto& floor : building.floors) names.push_back(floor->name);
  return names;
}

TEST(BuildingModel, DefaultFloorNames) {
  BuildingModel building;
  // A default name is F plus the position counted from 1, and a name that is already set is kept.
  // The two unnamed floors at index 0 and 2 become F1 and F3.
  building.floors = {NamedFloor(""), NamedFloor("Kitchen"), NamedFloor("")};
  building.SetupFloorsDefaultNames();
  EXPECT_EQ(Names(building), (std::vector<std::string>{"F1", "Kitchen", "F3"}));
  building.RemoveFloor(building.floors[0]);
  EXPECT_EQ(Names(building), (std::vector<std::string>{"Kitchen", "F3"}));
  // Removing a floor did not renumber the others. The new floor is third in the list, so it
  // becomes F3 although an F3 is already there: default names can repeat.
  building.AddFloor(NamedFloor(""));
  EXPECT_EQ(Names(building), (std::vector<std::string>{"Kitchen", "F3", "F3"}));
}

TEST(BuildingModel, FloorsByIdentityIndexAndID) {
  BuildingModel building;
  auto a = NamedFloor("A");
  auto b = NamedFloor("B");
  building.AddFloor(a);
  building.AddFloor(b);
  EXPECT_EQ(building.IndexOfFloor(b), 1);
  EXPECT_EQ(building.IndexOfFloor(NamedFloor("B")), -1) << "identity, not content";
  EXPECT_EQ(building.IndexOfFloor(nullptr), -1);
  EXPECT_EQ(building.FloorByID(a->ID()), a);
  EXPECT_FALSE(building.FloorByID("nope"));
  // With two floors, -1 and 2 lie just outside the list on either side. The selected index is a
  // plain field that can hold such values, so callers of currentFloor must expect null.
  for (int index : {-1, 2}) {
    building.selectedFloorIndex = index;
    EXPECT_FALSE(building.currentFloor()) << index;
    EXPECT_FALSE(building.FloorAtIndex(index));
  }
  building.selectedFloorIndex = 1;
  EXPECT_EQ(building.currentFloor(), b);
  building.RemoveFloor(nullptr);
  // This is a different object with the name of a listed floor, so nothing is removed and the
  // count stays 2.
  building.RemoveFloor(NamedFloor("A"));
  EXPECT_EQ(building.floorCount(), 2);
  EXPECT_FALSE(building.isEmpty());
}

TEST(BuildingModel, AddFloorGivesATakenIDANewOne) {
  BuildingModel building;
  auto first = NamedFloor("A");
  building.AddFloor(first);
  const std::string firstID = first->ID();
  // A floor read from another floor's text has the same ID.
  auto twin = std::make_shared<FloorModel>();
  ASSERT_TRUE(engine::json::FromJson(engine::json::ToJson(*first), *twin));
  ASSERT_EQ(twin->ID(), firstID);
  // The clash is settled by changing the newcomer. The floor already in the building keeps its ID,
  // so whatever refers to it by ID still finds it.
  building.AddFloor(twin);
  EXPECT_EQ(first->ID(), firstID);
  EXPECT_NE(twin->ID(), firstID);
  EXPECT_EQ(twin->ID().size(), 36u);
}

TEST(BuildingModel, ReplaceCurrentFloor) {
  testing::LogCapture log;
  BuildingModel building;
  building.AddFloor(NamedFloor("A"));
  building.AddFloor(NamedFloor("B"));
  building.selectedFloorIndex = 1;
  // The empty name is filled from the position being replaced: index 1 gives F2.
  auto replacement = NamedFloor("");
  building.ReplaceCurrentFloor(replacement);
  EXPECT_EQ(building.floors[1], replacement);
  EXPECT_EQ(replacement->name, "F2");

  // Index 2 is one past the end of a list of two. The call logs an error and leaves both floors in
  // place.
  building.selectedFloorIndex = 2;
  building.ReplaceCurrentFloor(NamedFloor("C"));
  EXPECT_EQ(building.floorCount(), 2) << "an index outside the list replaces nothing";
  EXPECT_TRUE(log.Contains("ReplaceCurrentFloor"));
  building.selectedFloorIndex = -1;
  building.ReplaceCurrentFloor(NamedFloor("C"));
  EXPECT_EQ(Names(building), (std::vector<std::string>{"A", "F2"}));
}

TEST(BuildingModel, Locations) {
  BuildingModel building;
  building.AddLocation(std::make_shared<LocationModel>("Kitchen", "k"));
  // Locations are told apart by ID here: the second one has a new name but the ID k again, so it
  // is dropped, as is the null. The later lookup of Kitchen shows that the first one stayed.
  building.AddLocation(std::make_shared<LocationModel>("Other name", "k"));
  building.AddLocation(nullptr);
  EXPECT_EQ(building.allLocations.size(), 1u);
  EXPECT_TRUE(building.ContainsLocationID("k"));
  // Pushing straight into the list bypasses the checks of AddLocation. With an empty entry
  // present, the lookups for an empty ID and an empty name must refuse the argument itself, since
  // a plain comparison would match.
  building.allLocations.push_back(std::make_shared<LocationModel>());  // read from a file
  EXPECT_FALSE(building.ContainsLocationID("")) << "an empty ID is never contained";
  EXPECT_EQ(building.LocationOfName("Kitchen")->ID(), "k");
  EXPECT_FALSE(building.LocationOfName(""));
  EXPECT_FALSE(building.LocationOfName("Hall"));
}

TEST(BuildingModel, CreateDefaultBuilding) {
  const auto building = BuildingModel::CreateDefaultBuilding(4);
  EXPECT_EQ(building->floorDataVersion, 1);
  EXPECT_EQ(building->modelResourceVersion, 4);
  EXPECT_EQ(building->saveVersion, "11");
  EXPECT_TRUE(building->isEmpty());
}

TEST(LocationModel, IdentityAndIDs) {
  EXPECT_THROW(LocationModel("", "id"), std::invalid_argument);
  try {
    LocationModel("name", "");
    FAIL();
  } catch (const std::invalid_argument& e) {
    // The text is compared byte for byte, so a change to the message's wording or encoding fails
    // here.
    EXPECT_STREQ(e.what(), "new LocationModel 参数不合法");
  }
  auto a = std::make_shared<LocationModel>("Kitchen", "k");
  auto b = std::make_shared<LocationModel>("Kitchen", "k");
  auto renamed = std::make_shared<LocationModel>("Cuisine", "k");
  EXPECT_TRUE(a->Equals(*b));
  // For shared pointers to locations, == compares the contents and not the addresses: a and b are
  // separate objects. Two null pointers are equal, and a null differs from a real location.
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == renamed);
  EXPECT_TRUE(a != renamed);
  EXPECT_TRUE(std::shared_ptr<LocationModel>() == std::shared_ptr<LocationModel>());
  EXPECT_FALSE(a == nullptr);
  EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
  EXPECT_EQ(a->ToString(), "LocationModel ID:k name:Kitchen");

  const std::string id = LocationModel::GenerateCustomCreateLocationID();
  EXPECT_EQ(id.size(), 50u);
  // A location counts as custom-created because of the form of its ID; the plain ID k does not
  // qualify.
  EXPECT_TRUE(LocationModel("x", id).isCustomCreate());
  EXPECT_FALSE(a->isCustomCreate());

  // Copies of stored empty locations do not throw.
  const LocationModel empty;
  const auto copy = empty.Copy();
  EXPECT_TRUE(copy->Equals(empty));
  a->ChangeID("k2");
  EXPECT_EQ(a->ID(), "k2");
}

// A floor with two rooms named alike, each with one door and one item.
struct TwinRooms {
  std::shared_ptr<FloorModel> floor = std::make_shared<FloorModel>();
  std::shared_ptr<RoomModel> first = fixtures::MakeRectRoom(0, 0, 2, 2, "Bedroom", "host-1");
  std::shared_ptr<RoomModel> second = fixtures::MakeRectRoom(2, 0, 4, 2, "Bedroom", "host-2");

  // Each door and bed is put both in its room's list and in the floor's list, as the same object.
  // Removing a room therefore has to clean the floor's lists too. The counter gives the first room
  // door0 and decoration0, the second door1 and decoration1, so the tests can tell whose items are
  // left.
  TwinRooms() {
    int n = 0;
    for (const auto& room : {first, second}) {
      auto door = std::make_shared<OpeningModel>(OpeningType::Door, Vector3{}, Vector3{1, 0, 0}, 2, "single_door");
      door->modelID = "door" + std::to_string(n);
      auto bed = std::make_shared<DecorationModel>("Bed", "bed", DecorationCategory("Bedroom"));
      bed->modelID = "decoration" + std::to_string(n++);
      room->openingModels.push_back(door);
      room->decorationsModels.push_back(bed);
      floor->openings.push_back(door);
      floor->decorations.push_back(bed);
      floor->rooms.push_back(room);
    }
  }
};

TEST(FloorModel, RemoveRoomByNameTakesTheFirstOfTwins) {
  TwinRooms t;
  t.floor->RemoveRoom("Bedroom");
  ASSERT_EQ(t.floor->rooms.size(), 1u);
  EXPECT_EQ(t.floor->rooms[0], t.second);
  EXPECT_EQ(t.floor->openings.size(), 1u);
  // The floor lost door0 along with the first room; door1 moved up to index 0.
  EXPECT_EQ(t.floor->openings[0]->modelID, "door1");
  EXPECT_EQ(t.floor->decorations[0]->modelID, "decoration1");
  EXPECT_EQ(t.first->openingModels.size(), 1u) << "the removed room keeps its lists";
  t.floor->RemoveRoom("Hall");
  t.floor->RemoveRoom("");
  EXPECT_EQ(t.floor->rooms.size(), 1u);
}

TEST(FloorModel, RemoveRoomByIdentityTakesThatRoom) {
  TwinRooms t;
  EXPECT_TRUE(t.floor->RemoveRoom(t.second));
  ASSERT_EQ(t.floor->rooms.size(), 1u);
  EXPECT_EQ(t.floor->rooms[0], t.first);
  EXPECT_EQ(t.floor->openings[0]->modelID, "door0");
  EXPECT_EQ(t.floor->decorations[0]->modelID, "decoration0");
  EXPECT_FALSE(t.floor->RemoveRoom(t.second));
  // The typed null picks the overload that takes a room. A bare nullptr could convert to a string
  // as well, and the call would be ambiguous.
  EXPECT_FALSE(t.floor->RemoveRoom(std::shared_ptr<RoomModel>()));
}

TEST(FloorModel, RoomLookups) {
  TwinRooms t;
  EXPECT_EQ(t.floor->GetRoomByName("Bedroom"), t.first);
  EXPECT_FALSE(t.floor->GetRoomByName(""));
  EXPECT_EQ(t.floor->GetRoom("host-2"), t.second);
  EXPECT_FALSE(t.floor->GetRoom(""));
  // The map is keyed by location ID, so the two rooms named alike keep separate entries.
  EXPECT_EQ(t.floor->roomOfLocationIDMap().size(), 2u);
  EXPECT_EQ(t.floor->ToString(), "Zent.DashBoard.FloorModel ID: " + t.floor->ID() + " name: ");
  t.floor->Clear();
  EXPECT_TRUE(t.floor->rooms.empty() && t.floor->openings.empty() && t.floor->decorations.empty());
}

TEST(FloorModel, Devices) {
  TwinRooms t;
  EXPECT_FALSE(FloorModel().FindDeviceModel("x")) << "a floor without rooms";
  auto loose = std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("loose", ""));
  auto hosted = std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("hosted", "host-9"));
  t.first->AddDevice(loose);
  t.second->AddDevice(hosted);
  // Devices come in room order, first room before second.
  EXPECT_EQ(t.floor->GetAllDeviceModels(), (std::vector<std::shared_ptr<DeviceModel>>{loose, hosted}));
  EXPECT_EQ(t.floor->FindDeviceModel("hosted"), hosted);
  EXPECT_FALSE(t.floor->FindDeviceModel(""));
  EXPECT_TRUE(t.floor->ContainsDevice(*loose));

  EXPECT_TRUE(t.floor->RemoveDevice(loose));
  // The device has no host location to fall back on, so removal leaves it with this placeholder.
  EXPECT_EQ(loose->locationID(), "tempLocation");
  EXPECT_FALSE(t.floor->RemoveDevice(loose)) << "a second removal finds nothing";
  EXPECT_TRUE(t.floor->RemoveDevice("hosted"));
  EXPECT_EQ(hosted->locationID(), "host-2") << "a device with a host location keeps it";
  EXPECT_FALSE(t.floor->RemoveDevice(std::shared_ptr<DeviceModel>()));

  // Devices are handed out to rooms by location ID. The hosted one is still at host-2 and returns
  // to the second room; the loose one is at the placeholder, which matches no room, and is left
  // out.
  t.floor->getRoomDeviceFromDeviceList({hosted, loose});
  EXPECT_EQ(t.second->deviceModels.size(), 1u);
  EXPECT_TRUE(t.first->deviceModels.empty());
}

}  // namespace
}  // namespace quill
