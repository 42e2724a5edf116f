// The stored text form: golden identity, round trips of built models, defaults of missing keys,
// the floor-data migration and the texts that must not load.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/base/guid.h"

#include "model/building_json.h"
#include "model/log_capture.h"
#include "model/support/building_fixtures.h"

namespace quill {
namespace {

// One floor, a 5 x 5 room, a door mirrored across its wall, a resized and mirrored sofa and a
// device without host location.
constexpr std::string_view kGolden =
    R"json({"floors":[{"_ID":"3f2504e0-4f89-41d3-9a0c-0305e82c3301","rooms":[{"modelID":"","_associatedLocation":{"_name":"Kitchen","_ID":"$_custom_temp_0f8fad5b-d9cb-469f-a165-70867728950e"},"_linearWalls":[{"_breakpointRatio":0.5,"_points":[{"x":2.5,"y":0,"z":2.5},{"x":2.5,"y":0,"z":-2.5}],"singleSelected":false,"flags":{"_flags":0}},{"_breakpointRatio":0.5,"_points":[{"x":2.5,"y":0,"z":-2.5},{"x":-2.5,"y":0,"z":-2.5}],"singleSelected":false,"flags":{"_flags":0}},{"_breakpointRatio":0.5,"_points":[{"x":-2.5,"y":0,"z":-2.5},{"x":-2.5,"y":0,"z":2.5}],"singleSelected":false,"flags":{"_flags":0}},{"_breakpointRatio":0.5,"_points":[{"x":-2.5,"y":0,"z":2.5},{"x":2.5,"y":0,"z":2.5}],"singleSelected":false,"flags":{"_flags":0}}],"openingModels":[{"modelID":"door7c9e6679-7425-40de-944b-e07fc1f90ae7","_prefabID":"single_door","_start":{"x":2.5,"y":1,"z":0.5},"_end":{"x":2.5,"y":1,"z":-0.5},"_type":0,"height":2,"parentRoom":"$_custom_temp_0f8fad5b-d9cb-469f-a165-70867728950e","canvasRotation":{"x":0,"y":0,"z":0},"isflip":false,"modelScale":{"x":1,"y":1,"z":-1}}],"decorationsModels":[{"modelID":"decoration16fd2706-8baf-433b-82eb-8c7fada847da","_name":"Sectional sofa","_prefabID":"sofa_01","_category":{"categoryName":"LivingRoom"},"parentRoom":"$_custom_temp_0f8fad5b-d9cb-469f-a165-70867728950e","changedScale":{"x":1.5,"y":1,"z":1},"position":{"x":-1,"y":0,"z":0.5},"scale":{"x":-1,"y":1,"z":1},"rotationEuler":{"x":0,"y":270,"z":0},"display2DSegments":[{"a":{"x":-1.5,"y":1},"b":{"x":-0.5,"y":1}},{"a":{"x":-0.5,"y":1},"b":{"x":-0.5,"y":0}},{"a":{"x":-0.5,"y":0},"b":{"x":-1.5,"y":0}},{"a":{"x":-1.5,"y":0},"b":{"x":-1.5,"y":1}}]}],"deviceModels":[{"modelID":"","_type":4,"_center":{"x":0,"y":0},"_deviceInfo":{"nickName":"Lamp","locationID":"","locationName":"","deviceType":4,"cornerMarkType":0,"batchControlType":2,"deviceID":"dev-001","deviceMIC":"L1","alarm":0,"batteryInfo":{"rate":0,"isCharging":false,"isLowBattery":false},"iconTag":"lamp","iconOn":"lamp_on.png","iconOff":"lamp_off.png","isShared":false,"isSupportIoTCloud":true,"state":2,"deviceData":""},"temporaryLocaion":"$_custom_temp_0f8fad5b-d9cb-469f-a165-70867728950e","hasLocation":false}],"flags":{"_flags":0},"_type":0}],"openings":[{"modelID":"door7c9e6679-7425-40de-944b-e07fc1f90ae7","_prefabID":"single_door","_start":{"x":2.5,"y":1,"z":0.5},"_end":{"x":2.5,"y":1,"z":-0.5},"_type":0,"height":2,"parentRoom":"$_custom_temp_0f8fad5b-d9cb-469f-a165-70867728950e","canvasRotation":{"x":0,"y":0,"z":0},"isflip":false,"modelScale":{"x":1,"y":1,"z":-1}}],"decorations":[{"modelID":"decoration16fd2706-8baf-433b-82eb-8c7fada847da","_name":"Sectional sofa","_prefabID":"sofa_01","_category":{"categoryName":"LivingRoom"},"parentRoom":"$_custom_temp_0f8fad5b-d9cb-469f-a165-70867728950e","changedScale":{"x":1.5,"y":1,"z":1},"position":{"x":-1,"y":0,"z":0.5},"scale":{"x":-1,"y":1,"z":1},"rotationEuler":{"x":0,"y":270,"z":0},"display2DSegments":[{"a":{"x":-1.5,"y":1},"b":{"x":-0.5,"y":1}},{"a":{"x":-0.5,"y":1},"b":{"x":-0.5,"y":0}},{"a":{"x":-0.5,"y":0},"b":{"x":-1.5,"y":0}},{"a":{"x":-1.5,"y":0},"b":{"x":-1.5,"y":1}}]}],"name":"F1"}],"allLocations":[],"version":0,"cacheTimeStamp":0,"saveVersion":"11","modelResourceVersion":3,"name":"","selectedFloorIndex":0,"floorDataVersion":1})json";

// The text is read into a model and written again, and the result must equal kGolden byte for
// byte, so key order, number form and the writing of default values are all fixed. A fault made
// alike by reader and writer would pass that comparison, so single fields of the model are checked
// as well.
TEST(BuildingJson, GoldenTextReadsAndWritesBackIdentically) {
  std::string error;
  const auto building = ReadBuildingJson(kGolden, &error);
  ASSERT_TRUE(building) << error;
  EXPECT_EQ(BuildingToJson(*building), kGolden);

  const auto& floor = building->floors.at(0);
  EXPECT_EQ(floor->ID(), "3f2504e0-4f89-41d3-9a0c-0305e82c3301");
  const auto& room = floor->rooms.at(0);
  EXPECT_EQ(room->name(), "Kitchen");
  EXPECT_EQ(room->linearWalls().size(), 4u);
  // The stored door has isflip false and a modelScale z of -1, so its mirrored state has to come
  // from the scale.
  EXPECT_TRUE(floor->openings.at(0)->IsFlipCrossDirection());
  // The room copies are separate records after reading.
  EXPECT_NE(floor->openings.at(0), room->openingModels.at(0));
  const auto& device = room->deviceModels.at(0);
  EXPECT_FALSE(device->hasLocation());
  // The locationID inside _deviceInfo is empty in the text, so the accessor answers with
  // temporaryLocaion, which holds the kitchen's ID.
  EXPECT_EQ(device->locationID(), "$_custom_temp_0f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_EQ(device->deviceID(), "dev-001");
}

// A default-constructed building still writes each of its top-level keys. Changing a default or
// the order of keys therefore changes this text, even when reading still works.
TEST(BuildingJson, EmptyBuildingText) {
  const BuildingModel empty;
  const std::string text = BuildingToJson(empty);
  EXPECT_EQ(text,
            R"({"floors":[],"allLocations":[],"version":0,"cacheTimeStamp":0,"saveVersion":"11",)"
            R"("modelResourceVersion":0,"name":"","selectedFloorIndex":0,"floorDataVersion":0})");
  const auto back = ReadBuildingJson(text);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEmpty());
  EXPECT_EQ(BuildingToJson(*back), text);
}

// A model built through the operations: a split wall, a hidden wall, an outdoor room, a flipped
// window, a resized and turned item, a device taken out of every room.
std::shared_ptr<BuildingModel> BuildEditedBuilding() {
  auto building = BuildingModel::CreateDefaultBuilding(7);
  auto floor = std::make_shared<FloorModel>();
  auto kitchen = fixtures::MakeRectRoom(0, 0, 5, 4, "Kitchen", LocationModel::GenerateCustomCreateLocationID());
  auto firstWall = kitchen->linearWalls()[0];
  firstWall->setBreakpointRatio(0.3f);
  // The split turns the four walls into the six that the round-trip test expects. Index 3 on the
  // next line therefore counts in the list after the split; hiding the wall before it could pick
  // another one.
  kitchen->BreakLinearWallModel(firstWall, nullptr, true);
  kitchen->linearWalls()[3]->setIsHidden(true);
  auto garden = fixtures::MakeRectRoom(5, 0, 9.5f, 4, "Garden", "host-room-7");
  garden->setType(RoomType::Outdoor);

  auto window = std::make_shared<OpeningModel>(OpeningType::Window, Vector3{1.1f, 1, 4}, Vector3{2.3f, 1, 4}, 1.4f,
                                               "casement_window");
  window->modelID = "window" + engine::NewGuid();
  window->parentRoom = kitchen->associatedLocation()->ID();
  // This is the mirroring that IsFlipCrossDirection must still report after the text is read back.
  window->FlipVertical();
  floor->openings.push_back(window);
  // Floor and room share one record here, but the text holds it once in each list and reading
  // gives two separate records. The second text still matches because both copies carry the same
  // values.
  kitchen->openingModels.push_back(window);

  auto sofa = std::make_shared<DecorationModel>("Sofa", "sofa_01", DecorationCategory("LivingRoom"));
  sofa->modelID = "decoration" + engine::NewGuid();
  sofa->parentRoom = kitchen->associatedLocation()->ID();
  sofa->position = {1.7f, 0, 2.1f};
  // Leaves changedScale.x at 1.45, which the round-trip test checks: on this side a negative
  // distance makes the item larger, 1 + 0.45.
  sofa->ZoomPoint(-0.45f, true, 1);
  sofa->rotationEuler.y = -30.5f;
  sofa->NormalizeRotationEuler();
  sofa->display2DSegments = {{{1.2f, 1.9f}, {2.2f, 1.9f}}};
  floor->decorations.push_back(sofa);
  kitchen->decorationsModels.push_back(sofa);

  auto lamp = std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("lamp-1", ""));
  // The lamp names no host location and the plug names the garden's location ID, so the building
  // holds both kinds of device.
  auto plug = std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("plug-2", "host-room-7"));
  kitchen->AddDevice(lamp);
  garden->AddDevice(plug);
  plug->setCenter({7.25f, 1.1f});
  // The rooms join the floor before RemoveDevice is called on it, since the floor has to find the
  // lamp in the kitchen to return true.
  floor->rooms = {kitchen, garden};
  EXPECT_TRUE(floor->RemoveDevice(lamp));
  building->AddFloor(floor);
  building->AddLocation(kitchen->associatedLocation());
  // The value has 16 significant digits and is later compared for exact equality. Near this size
  // neighbouring floats lie 128 apart, so passing it through a float, or writing fewer digits,
  // would fail the test.
  building->cacheTimeStamp = 1767000000.123456;
  return building;
}

// Comparing texts covers every written field without needing equality between models. The IDs are
// new on each run, so there is no fixed expected text; the first writing of the same building
// serves as the reference.
TEST(BuildingJson, WriteReadWriteOfAnEditedBuildingIsStable) {
  const auto building = BuildEditedBuilding();
  const std::string first = BuildingToJson(*building);
  EXPECT_EQ(BuildingToJson(*building), first);  // writing twice gives the same text
  const auto back = ReadBuildingJson(first);
  ASSERT_TRUE(back);
  EXPECT_EQ(BuildingToJson(*back), first);

  const auto& kitchen = back->floors[0]->rooms[0];
  EXPECT_EQ(kitchen->linearWalls().size(), 6u);
  EXPECT_TRUE(kitchen->linearWalls()[3]->isHidden());
  EXPECT_EQ(back->floors[0]->rooms[1]->type(), RoomType::Outdoor);
  // BuildEditedBuilding hides no garden wall directly, it only turns that room Outdoor. The hidden
  // state seen here must survive the text as well.
  EXPECT_TRUE(back->floors[0]->rooms[1]->linearWalls()[0]->isHidden());
  EXPECT_TRUE(back->floors[0]->openings[0]->IsFlipCrossDirection());
  EXPECT_FLOAT_EQ(back->floors[0]->decorations[0]->changedScale.x, 1.45f);
  EXPECT_EQ(back->cacheTimeStamp, 1767000000.123456);
}

// A floor read without an ID gets a new one, so comparing the IDs shows that the stored one is
// used and that a restored floor is still the same floor to whoever looks it up by ID.
TEST(BuildingJson, FloorTextRoundTripsAsAnUndoStepStoresIt) {
  const auto building = BuildEditedBuilding();
  const std::string text = FloorToJson(*building->floors[0]);
  const auto floor = ReadFloorJson(text);
  ASSERT_TRUE(floor);
  EXPECT_EQ(floor->ID(), building->floors[0]->ID());
  EXPECT_EQ(FloorToJson(*floor), text);
}

// The lamp passes through a room first, so the text shows what RemoveDevice leaves behind and not
// the state of a device that was never placed.
TEST(BuildingJson, DeviceOutsideEveryRoomIsWrittenWithTempLocation) {
  auto floor = std::make_shared<FloorModel>();
  auto room = fixtures::MakeRectRoom(0, 0, 2, 2, "Hall", "host-hall");
  floor->rooms.push_back(room);
  auto lamp = std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("lamp-1", ""));
  room->AddDevice(lamp);
  ASSERT_TRUE(floor->RemoveDevice(lamp));
  const std::string text = engine::json::ToJson(*lamp);
  // The searched piece ends with the closing brace, so these two must also stay the last keys of a
  // device record.
  EXPECT_NE(text.find(R"("temporaryLocaion":"tempLocation","hasLocation":false)"), std::string::npos) << text;
}

TEST(BuildingJson, FloatsUseTheShortestRoundTripForm) {
  // 0.1f must be written as 0.1 and not with the digits of its exact binary value, while a third
  // needs all eight digits, 0.33333334, to read back as the same float.
  LinearWallModel wall({0.1f, 0, 1.0f / 3}, {2, 0, 0}, false);
  const std::string text = engine::json::ToJson(wall);
  EXPECT_NE(text.find(R"({"x":0.1,"y":0,"z":0.33333334})"), std::string::npos) << text;
  LinearWallModel back;
  ASSERT_TRUE(engine::json::FromJson(text, back));
  // Exact equality on purpose: the shortest form may drop digits but must not change the float.
  EXPECT_EQ(back.start().z, 1.0f / 3);
}

// JSON has no form for NaN or infinity, and a null in their place would be a bad value to the
// reader, which expects a number there. Zero keeps the text loadable. One double at the top level
// and one float deep inside a wall cover both number types.
TEST(BuildingJson, NonFiniteNumbersAreWrittenAsZeroAndLogged) {
  testing::LogCapture log;
  BuildingModel building;
  building.cacheTimeStamp = std::numeric_limits<double>::quiet_NaN();
  auto floor = std::make_shared<FloorModel>();
  floor->rooms.push_back(fixtures::MakeRectRoom(0, 0, 1, 1, "A", "a"));
  // Written straight into the stored point, so the value reaches the writer without passing
  // through a wall operation.
  floor->rooms[0]->linearWalls()[0]->points()[0].x = std::numeric_limits<float>::infinity();
  building.floors.push_back(floor);
  const std::string text = BuildingToJson(building);
  EXPECT_EQ(text.find("null"), std::string::npos);
  EXPECT_NE(text.find("\"cacheTimeStamp\":0,"), std::string::npos);
  EXPECT_FALSE(log.errors.empty());
  EXPECT_TRUE(ReadBuildingJson(text)) << "the text written must load again";
}

// ---- Missing keys keep the fresh record's default

TEST(BuildingJson, MissingKeysKeepTheDefaults) {
  // Lists hold empty records at each level, so every field below has to come from a default. The
  // second floor is entirely empty and is there for the comparison of generated IDs.
  const auto building = ReadBuildingJson(
      R"({"floors":[{"rooms":[{"_linearWalls":[{}],"openingModels":[{}],"decorationsModels":[{}],)"
      R"("deviceModels":[{"_deviceInfo":{}},{}]}],"openings":[{}],"decorations":[{}]},{}]})");
  ASSERT_TRUE(building);
  EXPECT_EQ(building->saveVersion, "11");
  // A plain read leaves the version at 0 and does not migrate; LoadStoredBuilding is the one that
  // raises it to 1.
  EXPECT_EQ(building->floorDataVersion, 0);
  EXPECT_EQ(building->selectedFloorIndex, 0);
  EXPECT_TRUE(building->allLocations.empty());
  ASSERT_EQ(building->floors.size(), 2u);
  const auto& floor = building->floors[0];
  // 36 characters are 32 hex digits and 4 hyphens, the form of a GUID as text.
  EXPECT_EQ(floor->ID().size(), 36u) << "a floor without _ID gets a new one";
  EXPECT_NE(floor->ID(), building->floors[1]->ID());
  EXPECT_EQ(floor->ID().find_first_not_of("0123456789abcdef-"), std::string::npos);
  EXPECT_EQ(floor->name, "");

  const auto& room = floor->rooms[0];
  EXPECT_EQ(room->modelID, "");
  EXPECT_EQ(room->name(), "");
  ASSERT_TRUE(room->associatedLocation()) << "a missing nested record reads as an empty one";
  EXPECT_EQ(room->type(), RoomType::Indoor);
  const auto& wall = room->linearWalls()[0];
  // Missing reads as 0, not as the 0.5 that the golden walls store, and the wall has no points at
  // all. Code that uses a read wall must cope with both.
  EXPECT_EQ(wall->breakpointRatio(), 0.0f);
  EXPECT_TRUE(wall->points().empty());
  EXPECT_EQ(wall->flags.flags(), 0);

  const auto& opening = floor->openings[0];
  // A missing vector reads as zeros, not as the (1, 1, 1) of an unscaled opening, so a scale of
  // zero has to be understood as not stored.
  EXPECT_EQ(opening->modelScale, (Vector3{0, 0, 0}));
  EXPECT_EQ(opening->type(), OpeningType::Door);
  EXPECT_EQ(opening->prefabID(), "");
  const auto& item = floor->decorations[0];
  EXPECT_EQ(item->changedScale, (Vector3{0, 0, 0})) << "(0, 0, 0): never resized";
  EXPECT_EQ(item->scale, (Vector3{0, 0, 0}));
  EXPECT_EQ(item->category().categoryName, "");

  // The first device has an empty _deviceInfo and the second has none; both must end with the same
  // defaults.
  for (const auto& device : room->deviceModels) {
    EXPECT_TRUE(device->deviceInfo().isSupportIoTCloud) << "host record constructor default";
    EXPECT_FALSE(device->hasLocation());
    EXPECT_EQ(device->center(), (Vector2{0, 0}));
    EXPECT_EQ(device->deviceID(), "");
  }
}

// The order differs from the written one: floorDataVersion comes before floors, name before _ID
// and _type before _associatedLocation. The unknown keys hold a list and a record, so the reader
// has to skip whole nested values and go on with the key after them.
TEST(BuildingJson, KeysInAnyOrderAndUnknownKeysRead) {
  const auto building = ReadBuildingJson(
      R"({"extra":[1,2],"floorDataVersion":1,"floors":[{"name":"Top","_ID":"f-1","future":{"a":1},)"
      R"("rooms":[{"_type":1,"_associatedLocation":{"_ID":"r1","_name":"Hall"}}]}]})");
  ASSERT_TRUE(building);
  EXPECT_EQ(building->floors[0]->ID(), "f-1");
  EXPECT_EQ(building->floors[0]->name, "Top");
  EXPECT_EQ(building->floors[0]->rooms[0]->name(), "Hall");
  EXPECT_EQ(building->floors[0]->rooms[0]->type(), RoomType::Outdoor);
}

TEST(BuildingJson, TextsWithoutModelIDRead) {
  const auto floor = ReadFloorJson(R"({"_ID":"f","openings":[{"_prefabID":"single_door","_type":0}]})");
  ASSERT_TRUE(floor);
  EXPECT_EQ(floor->openings[0]->modelID, "");
  // The key was absent from the text read, yet it is written. Such a text does not come back
  // identical on its first writing.
  EXPECT_NE(FloorToJson(*floor).find(R"("openings":[{"modelID":"","_prefabID":"single_door")"), std::string::npos)
      << "modelID is written first, empty";
}

// ---- Unreadable texts and refused versions

TEST(BuildingJson, UnreadableTextsGiveNoBuilding) {
  // Not JSON, or a top level that is not an object: no building in either mode.
  for (const char* text : {"", "{", "[]", "null", "42", "\"text\"", "{\"floors\":[]}]"}) {
    // Lenient mode forgives bad values inside an object, not a broken document. The last text
    // fails because of the stray bracket after a complete object, so the reader must look past the
    // end of the first value.
    for (const ReadMode mode : {ReadMode::Strict, ReadMode::Lenient}) {
      std::string error;
      EXPECT_FALSE(ReadBuildingJson(text, &error, mode)) << text;
      EXPECT_FALSE(error.empty()) << text;
      EXPECT_FALSE(ReadFloorJson(text, &error, mode)) << text;
    }
    const StoredBuildingLoad load = LoadStoredBuilding(text);
    EXPECT_FALSE(load.building) << text;
    EXPECT_EQ(load.failure, StoredBuildingLoad::Failure::Unreadable) << text;
  }
}

// A null or wrong-typed value fails a strict read; a lenient read (the default, and the stored
// load's) keeps the field's default and warns once, with the key path.
TEST(BuildingJson, BadValuesFailStrictReadsAndKeepDefaultsInLenientOnes) {
  const struct {
    const char* text;
    // The expected message, led by the key path with list positions. A strict read gives exactly
    // this as its error; a lenient read gives it as a warning with a suffix.
    const char* path;
  } cases[] = {
      {R"({"floors":{}})", "floors: expected an array"},
      {R"({"version":"0"})", "version: expected an integer"},
      {R"({"saveVersion":11})", "saveVersion: expected a text"},
      {R"({"cacheTimeStamp":null})", "cacheTimeStamp: expected a number"},
      {R"({"selectedFloorIndex":99999999999})", "selectedFloorIndex: integer out of range"},
      {R"({"floors":[{"rooms":[{"_linearWalls":[{"_points":[{"x":"1"}]}]}]}]})",
       "floors[0].rooms[0]._linearWalls[0]._points[0].x: expected a number"},
      {R"({"floors":[{"rooms":[{"flags":{"_flags":1.5}}]}]})", "floors[0].rooms[0].flags._flags: expected an integer"},
      {R"({"floors":[{"rooms":[{"deviceModels":[{"_deviceInfo":{"isShared":"no"}}]}]}]})",
       "floors[0].rooms[0].deviceModels[0]._deviceInfo.isShared: expected true or false"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadBuildingJson(c.text, &error, ReadMode::Strict)) << c.text;
    EXPECT_EQ(error, c.path) << c.text;

    std::vector<ReadWarning> warnings;
    const auto building = ReadBuildingJson(c.text, &error, ReadMode::Lenient, &warnings);
    ASSERT_TRUE(building) << c.text << ": " << error;
    // One fault gives one warning: the records around the bad value must not report it again.
    ASSERT_EQ(warnings.size(), 1u) << c.text;
    EXPECT_EQ(warnings[0].text, std::string(c.path) + "; the default is kept");
    EXPECT_EQ(building->saveVersion, BuildingModel::CurrentSaveVersion) << c.text;
    EXPECT_EQ(building->version, 0) << c.text;
    // 99999999999 is above 2147483647, the largest 32-bit integer. The index must stay 0 and not
    // take a value cut down to fit.
    EXPECT_EQ(building->selectedFloorIndex, 0) << c.text;

    const StoredBuildingLoad load = LoadStoredBuilding(c.text);
    ASSERT_TRUE(load.building) << c.text;
    // The stored load reads leniently too and must hand on the same list, even for the numeric
    // saveVersion, which it also counts as damage.
    EXPECT_EQ(load.warnings, warnings);
  }
  // A null floor is left out (strict: a failure), never a missing record nor one made up.
  EXPECT_FALSE(ReadBuildingJson(R"({"floors":[null,{"_ID":"b"}]})", nullptr, ReadMode::Strict));
  const auto nullFloor = ReadBuildingJson(R"({"floors":[null,{"_ID":"b"}]})");
  ASSERT_TRUE(nullFloor);
  // Leaving out the null moves later floors forward: b stands at position 1 in the text and at 0
  // in the model.
  ASSERT_EQ(nullFloor->floors.size(), 1u);
  ASSERT_NE(nullFloor->floors[0], nullptr);
  EXPECT_EQ(nullFloor->floors[0]->ID(), "b");
  // One bad value in a floor: the floor and its neighbours load, named as usual.
  const auto building = ReadBuildingJson(R"({"floors":[{"_ID":"a","name":null},{"_ID":"b","name":"Top"}]})");
  ASSERT_TRUE(building);
  ASSERT_EQ(building->floors.size(), 2u);
  EXPECT_EQ(building->floors[0]->ID(), "a");
  EXPECT_EQ(building->floors[1]->name, "Top");
}

// The save version is compared as a whole text, so 11 followed by a space is refused just like 10
// or 12. The refused text is handed back unchanged in load.saveVersion, where a caller can tell
// which version it met.
TEST(BuildingJson, OtherSaveVersionsAreRefusedAfterTheMigration) {
  for (const char* version : {"10", "12", "", "11 "}) {
    const std::string text = std::string(R"({"saveVersion":")") + version + R"(","floors":[]})";
    const StoredBuildingLoad load = LoadStoredBuilding(text);
    EXPECT_FALSE(load.building) << version;
    EXPECT_EQ(load.failure, StoredBuildingLoad::Failure::SaveVersion) << version;
    EXPECT_EQ(load.saveVersion, version);
  }
  const StoredBuildingLoad accepted = LoadStoredBuilding(R"({"floors":[]})");
  ASSERT_TRUE(accepted.building) << "a text without saveVersion reads as 11";
  // Without the key the version reads as 0, and the migration raises it to 1 even when there are
  // no floors to change.
  EXPECT_EQ(accepted.building->floorDataVersion, 1);
}

TEST(BuildingJson, VersionHook) {
  const BuildingModelManager manager;
  EXPECT_EQ(manager.getCurrentVersionByJson(R"({"version":3})"), 3);
  EXPECT_EQ(manager.getCurrentVersionByJson(R"({"version":-4})"), 0) << "negative reads as latestVersion";
  // A top level that is no object has no version, which is kept apart from version 0.
  EXPECT_EQ(manager.getCurrentVersionByJson("[1]"), std::nullopt);
  // Here the text is simply read into a building. When it cannot be parsed, as with the lone brace
  // below, the result is null.
  const auto building = manager.getModelFromPreviousModel(0, 2, R"({"name":"x"})");
  ASSERT_TRUE(building);
  EXPECT_EQ(building->name, "x");
  EXPECT_FALSE(manager.getModelFromPreviousModel(0, 0, "{"));
  // Unlike saveVersion, this number does not refuse the load, even when it is negative.
  EXPECT_TRUE(LoadStoredBuilding(R"({"version":-7})").building);
}

// ---- Floor-data migration

struct MigrationCase {
  const char* name;
  const char* floorDataVersion;  // the key's text, or nullptr for a missing key
  bool isflip;
  // Expected scale of the floor's opening. Every case starts from (0.5, 1, 2), so that same value
  // here means the opening was left alone.
  Vector3 scaleAfter;
  // True where the migration runs: canvasRotation then goes back to zero and isflip to false.
  bool canvasReset;
};

// Any version below 1 is migrated, down to the smallest 32-bit integer, so the test for it cannot
// be equality with 0. The old scale is dropped: a flipped opening goes from (0.5, 1, 2) to (1, 1,
// -1), one that is not flipped to (1, 1, 1). From version 1 on, scale, isflip and rotation stay as
// stored.
TEST(BuildingJson, FloorDataMigration) {
  const MigrationCase cases[] = {
      {"missing version, flipped", nullptr, true, {1, 1, -1}, true},
      {"missing version, not flipped", nullptr, false, {1, 1, 1}, true},
      {"version 0, flipped", "0", true, {1, 1, -1}, true},
      {"negative version", "-2147483648", true, {1, 1, -1}, true},
      {"version 1 keeps isflip", "1", true, {0.5f, 1, 2}, false},
      {"version 2", "2", false, {0.5f, 1, 2}, false},
  };
  for (const MigrationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The same opening text goes into the floor and into its room, so a difference after loading
    // can only come from the migration.
    std::string opening = std::string(R"({"isflip":)") + (c.isflip ? "true" : "false") +
                          R"(,"modelScale":{"x":0.5,"y":1,"z":2},"canvasRotation":{"x":0,"y":90,"z":0}})";
    std::string text = R"({"floors":[{"openings":[)" + opening + R"(],"rooms":[{"openingModels":[)" + opening + "]}]}]";
    if (c.floorDataVersion) text += std::string(R"(,"floorDataVersion":)") + c.floorDataVersion;
    text += "}";
    const StoredBuildingLoad load = LoadStoredBuilding(text);
    ASSERT_TRUE(load.building) << load.error;
    const auto& migrated = load.building->floors[0]->openings[0];
    EXPECT_EQ(migrated->modelScale, c.scaleAfter);
    // After the migration the mirroring lives in the sign of the scale's z, so the flag is
    // cleared.
    EXPECT_EQ(migrated->isflip, c.canvasReset ? false : c.isflip);
    EXPECT_EQ(migrated->canvasRotation, c.canvasReset ? Vector3{} : (Vector3{0, 90, 0}));
    // A lower bound, because a text at version 2 must not be set back to 1.
    EXPECT_GE(load.building->floorDataVersion, 1);
    // The room copies are not migrated: the floor view replaces them.
    EXPECT_EQ(load.building->floors[0]->rooms[0]->openingModels[0]->modelScale, (Vector3{0.5f, 1, 2}));
  }
}

// ---- Faults in stored data

// The two fields that decide a migration or a refusal never fall back to their default: a value
// of the wrong type keeps what it stands for when that is plain ("1", 10), else the text is
// unreadable; either way the load is damage (the caller keeps the file).
TEST(BuildingJson, WrongTypedVersionFieldsKeepTheirMeaningOrRefuse) {
  using F = StoredBuildingLoad::Failure;
  // The scale is chosen to tell the outcomes apart. Migrated, the flipped door becomes (1, 1, -1);
  // left alone, it stays (-1, 1, -1). Only x differs, as z is -1 either way.
  const std::string mirrored =
      R"("floors":[{"openings":[{"_type":0,"isflip":true,"modelScale":{"x":-1,"y":1,"z":-1}}]}])";
  const struct {
    std::string fields;
    F failure;
    int floorDataVersion;    // when it loads
    Vector3 scale;           // of the door, when it loads
    std::string saveVersion;  // when refused for its save version
  } cases[] = {
      {R"("floorDataVersion":"1")", F::None, 1, {-1, 1, -1}, ""},       // kept: no migration
      {R"("floorDataVersion":"0")", F::None, 1, {1, 1, -1}, ""},        // kept: the migration runs
      {R"("saveVersion":11)", F::None, 0, {}, ""},
      {R"("saveVersion":10)", F::SaveVersion, 0, {}, "10"},
      {R"("floorDataVersion":"one")", F::Unreadable, 0, {}, ""},
      {R"("floorDataVersion":null)", F::Unreadable, 0, {}, ""},
      {R"("floorDataVersion":1.5)", F::Unreadable, 0, {}, ""},
      {R"("floorDataVersion":99999999999)", F::Unreadable, 0, {}, ""},
      {R"("saveVersion":true)", F::Unreadable, 0, {}, ""},
      {R"("saveVersion":null)", F::Unreadable, 0, {}, ""},
      {R"("saveVersion":11.5)", F::Unreadable, 0, {}, ""},
  };
  for (const auto& c : cases) {
    // Only the cases about floorDataVersion carry the door, since it is there to show whether the
    // migration ran.
    const bool withDoor = c.fields.find("floorDataVersion") != std::string::npos;
    const std::string text = "{" + c.fields + (withDoor ? "," + mirrored : "") + "}";
    SCOPED_TRACE(text);
    const StoredBuildingLoad load = LoadStoredBuilding(text);
    EXPECT_EQ(load.failure, c.failure) << load.error;
    // Holds for all cases, also those that load: a version of the wrong type counts as damage even
    // when its meaning was kept.
    EXPECT_TRUE(load.damaged);
    EXPECT_FALSE(load.damage.empty());
    if (c.failure == F::Unreadable) {
      EXPECT_NE(load.error.find("meaning cannot be known"), std::string::npos) << load.error;
    }
    if (c.failure == F::SaveVersion) {
      EXPECT_EQ(load.saveVersion, c.saveVersion);
    }
    if (c.failure != F::None) continue;
    ASSERT_TRUE(load.building);
    // A numeric 11 was accepted as the current version, and the model holds it as the usual text.
    EXPECT_EQ(load.building->saveVersion, BuildingModel::CurrentSaveVersion);
    if (withDoor) {
      EXPECT_EQ(load.building->floorDataVersion, c.floorDataVersion);
      EXPECT_EQ(load.building->floors[0]->openings[0]->modelScale, c.scale);
    }
  }
  // Values of the right type are no damage.
  const StoredBuildingLoad clean = LoadStoredBuilding("{\"floorDataVersion\":1,\"saveVersion\":\"11\"," + mirrored + "}");
  ASSERT_TRUE(clean.building);
  EXPECT_FALSE(clean.damaged);
  // Version 1 as a number gives the same scale as the text "1" above, this time without damage.
  EXPECT_EQ(clean.building->floors[0]->openings[0]->modelScale, (Vector3{-1, 1, -1}));
}

// Damage above a leaf marks the load damaged; a plain value that kept its default does not.
TEST(BuildingJson, DamageAboveALeafMarksTheLoad) {
  const struct {
    const char* text;
    // True when a list, a record or a repeated key was at fault, so that whole parts may be lost.
    // A bad name, _type or selectedFloorIndex costs one value and leaves it false.
    bool damaged;
    // Floors left after loading. With the repeated key this is 0 although the first list held a
    // floor, because the empty second list replaces it.
    size_t floors;
    size_t rooms;  // of the first floor
  } cases[] = {
      {R"({"floors":[{"name":"Kept"}],"floors":[]})", true, 0, 0},    // a repeated key: the last counts
      {R"({"floors":{"name":"Kept"},"saveVersion":"11"})", true, 0, 0},  // a list given as a record
      {R"({"floors":null})", true, 0, 0},
      {R"({"floors":[{"rooms":[null,{"_type":1}]}]})", true, 1, 1},   // a null room is left out
      {R"({"floors":[{"rooms":[{"flags":7}]}]})", true, 1, 1},        // a record given as a number
      {R"({"floors":[{"name":null,"rooms":[{"_type":"x"}]}]})", false, 1, 1},
      {R"({"floors":[{"name":"A"}],"selectedFloorIndex":"0"})", false, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const StoredBuildingLoad load = LoadStoredBuilding(c.text);
    ASSERT_TRUE(load.building) << load.error;
    EXPECT_EQ(load.damaged, c.damaged);
    // One entry for the one fault of each damaged case, and none where a plain value fell back to
    // its default.
    EXPECT_EQ(load.damage.size(), c.damaged ? 1u : 0u);
    ASSERT_EQ(load.building->floors.size(), c.floors);
    // The first three cases load with no floor, so there is no floors[0] to look into.
    if (c.floors > 0) {
      EXPECT_EQ(load.building->floors[0]->rooms.size(), c.rooms);
      for (const auto& room : load.building->floors[0]->rooms) EXPECT_NE(room, nullptr);
    }
  }
}


// Later floors with a taken ID stay in place and get a new one; no floor is dropped. Three floors
// share the ID here, so the two replacements must also differ from each other.
TEST(BuildingJson, DuplicateFloorIDsGetNewIDsOnLoad) {
  testing::LogCapture log;
  const auto building = ReadBuildingJson(
      R"({"floors":[{"_ID":"same","name":"A"},{"_ID":"other"},{"_ID":"same","name":"C"},{"_ID":"same"}]})");
  ASSERT_TRUE(building);
  EXPECT_EQ(building->floors[0]->ID(), "same") << "the first keeps its ID";
  EXPECT_EQ(building->floors[1]->ID(), "other");
  EXPECT_NE(building->floors[2]->ID(), "same");
  EXPECT_NE(building->floors[3]->ID(), "same");
  EXPECT_NE(building->floors[2]->ID(), building->floors[3]->ID());
  EXPECT_EQ(building->floors[2]->ID().size(), 36u);
  // One error for each of the two floors whose ID was replaced.
  EXPECT_EQ(log.errors.size(), 2u);
}

// The stored walls have none, one and three points, so all three count in the log line. They load
// anyway, and the rest of the test runs the wall and room operations over them, including
// geometry, copying, rotation and a last write and read.
TEST(BuildingJson, WallsWithTooFewPointsLoadAndDoNotCrash) {
  testing::LogCapture log;
  const auto building = ReadBuildingJson(
      R"({"floors":[{"rooms":[{"_linearWalls":[{"_points":[]},{"_points":[{"x":1,"y":0,"z":2}]},)"
      R"({"_points":[{"x":3,"y":0,"z":2},{"x":3,"y":0,"z":0},{"x":9,"y":0,"z":9}]}]}]}]})");
  ASSERT_TRUE(building);
  EXPECT_TRUE(log.Contains("3 stored walls do not have exactly two points"));
  const auto& room = building->floors[0]->rooms[0];
  const auto& walls = room->linearWalls();
  // With no points, start and end both read as the origin.
  EXPECT_EQ(walls[0]->start(), (Vector3{0, 0, 0}));
  EXPECT_EQ(walls[0]->end(), (Vector3{0, 0, 0}));
  EXPECT_EQ(walls[1]->end(), (Vector3{1, 0, 2})) << "a missing end reads as the start";
  // The end is the last point, not the second: of (3, 0, 2), (3, 0, 0) and (9, 0, 9) it is the
  // third.
  EXPECT_EQ(walls[2]->end(), (Vector3{9, 0, 9}));
  // Every accessor and move copes.
  for (const auto& wall : walls) {
    wall->TranslateStartPoint({1, 0, 0});
    wall->TranslateEndPoint({1, 0, 0});
    (void)wall->segment();
    (void)wall->canBreakpoint();
    (void)wall->BreakWallsAtBreakpoint(true, nullptr);
    // The move goes through the room, so it also meets neighbouring walls that lack points.
    room->TranslateWall(wall, {0, 0, 1});
  }
  // Checked after the moves above: translating a wall must not add the points it lacks.
  EXPECT_TRUE(walls[0]->points().empty()) << "the data is kept as read";
  EXPECT_EQ(walls[1]->points().size(), 1u);
  (void)room->RoomPoints(true);
  (void)room->GetBounds();
  (void)room->Copy();
  room->Rotate();
  // After all these operations the building must still give a text that loads.
  EXPECT_TRUE(ReadBuildingJson(BuildingToJson(*building)));
}

TEST(BuildingJson, GeneratedBuildingsRoundTrip) {
  const auto building = fixtures::GenerateBuilding(fixtures::TypicalLargeBuildingSize());
  const std::string text = BuildingToJson(*building);
  // The limits watch the fixture, not the writer alone: a much smaller building would still pass
  // the round trip below but prove far less.
  EXPECT_GT(text.size(), 300'000u);
  EXPECT_LT(text.size(), 600'000u);
  const auto back = ReadBuildingJson(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(BuildingToJson(*back), text);
}

}  // namespace
}  // namespace quill
