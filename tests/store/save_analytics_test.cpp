// The save analytics and the building snapshot sent to the host.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/files.h"
#include "model/support/building_fixtures.h"
#include "store_test_support.h"

namespace quill::store_testing {
namespace {

using fixtures::MakeRectRoom;

class SaveAnalyticsTest : public StoreTest {
 protected:
  std::string Parameter(const RecordingEvents::Event& event, const std::string& key) {
    for (const auto& [k, v] : event.dict) {
      if (k != key) continue;
      AnalyticsDict one = {{k, v}};
      return ZentFARequest::DictConvertToJson(one);
    }
    return "";
  }
};

TEST_F(SaveAnalyticsTest, CreateWay) {
  struct Case {
    bool savedHasFloors;
    ImportFromRobotScene scene;
    bool isNew;
    const char* createWay;  // "" when the parameter is absent
  };
  const Case cases[] = {
      {true, ImportFromRobotScene::fromRoot, true, "{\"create_way\": -1}"},
      {false, ImportFromRobotScene::fromRoot, true, "{\"create_way\": 0}"},
      {false, ImportFromRobotScene::fromAddFloor, true, "{\"create_way\": 1}"},
      {false, ImportFromRobotScene::fromAddFloor, false, ""},
  };
  for (const Case& c : cases) {
    events->events.clear();
    engine::RemoveFile(savedPath);
    if (c.savedHasFloors) {
      ASSERT_TRUE(engine::WriteFileAtomic(savedPath, BuildingToJson(*fixtures::GenerateBuilding({.floors = 1}))));
    }
    context.setBuildingModel(fixtures::GenerateBuilding({.floors = 1}));
    context.importScene = c.scene;
    context.isNewBuilding = c.isNew;
    context.firAnalyticsSave();
    ASSERT_EQ(events->events.size(), 1u);
    const auto& event = events->events[0];
    EXPECT_EQ(event.category, "3D_Dashboard");
    EXPECT_EQ(event.action, "save_floor_plan");
    EXPECT_EQ(event.dict[0].first, "is_new_building");
    EXPECT_EQ(Parameter(event, "create_way"), c.createWay);
    EXPECT_EQ(event.dict.back().first, "floors");
  }
}

TEST_F(SaveAnalyticsTest, FloorEntries) {
  auto building = std::make_shared<BuildingModel>();
  auto floor = std::make_shared<FloorModel>();
  floor->rooms.push_back(MakeRectRoom(0, 0, 4, 4, "Kitchen", "K100"));
  for (const char* name : {"Sofa", "Bed", "Sofa"}) {
    floor->decorations.push_back(std::make_shared<DecorationModel>(name, "p", DecorationCategory("c")));
  }
  building->AddFloor(floor);
  context.setBuildingModel(building);
  context.firAnalyticsSave();
  ASSERT_EQ(events->events.size(), 1u);
  EXPECT_EQ(Parameter(events->events[0], "floors"),
            R"({"floors": [{"state": "new", "room_num": 1, "devices": "", )"
            R"("decorations": [{"type":"Sofa","num":2},{"type":"Bed","num":1}]}]})");

  // The same floor saved: no state; edited: "edit".
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath, BuildingToJson(*building)));
  events->events.clear();
  context.firAnalyticsSave();
  EXPECT_NE(Parameter(events->events[0], "floors").find(R"("state": "")"), std::string::npos);
  floor->rooms[0]->Translate({1, 0, 0});
  events->events.clear();
  context.firAnalyticsSave();
  EXPECT_NE(Parameter(events->events[0], "floors").find(R"("state": "edit")"), std::string::npos);
}

// The whole parameter text of a three-floor save is JSON: "floors" one array, the counts inline,
// plain texts (a furniture name with a quote) escaped.
TEST_F(SaveAnalyticsTest, ThreeFloorParametersParseAsJsonWithInlineArrays) {
  auto building = std::make_shared<BuildingModel>();
  for (int f = 0; f < 3; ++f) {
    auto floor = std::make_shared<FloorModel>();
    floor->rooms.push_back(MakeRectRoom(0, 0, 4, 4, "Room " + std::to_string(f), "R" + std::to_string(f)));
    if (f != 1) {
      floor->decorations.push_back(std::make_shared<DecorationModel>("12\" \"TV\"", "tv", DecorationCategory("c")));
      floor->rooms[0]->deviceModels.push_back(
          std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("dev-" + std::to_string(f), "room-R0")));
    }
    building->AddFloor(floor);
  }
  for (const bool isNew : {true, false}) {
    SCOPED_TRACE(isNew ? "new building" : "edited building");
    context.setBuildingModel(building);
    context.isNewBuilding = isNew;
    events->events.clear();
    context.firAnalyticsSave();
    ASSERT_EQ(events->events.size(), 1u);
    const std::string text = ZentFARequest::DictConvertToJson(events->events[0].dict);
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << text;
    EXPECT_EQ(parsed["is_new_building"], isNew);
    const auto& floors = parsed["floors"];
    ASSERT_TRUE(floors.is_array()) << text;
    ASSERT_EQ(floors.size(), 3u);
    for (int f = 0; f < 3; ++f) {
      EXPECT_EQ(floors[f]["state"], "new");
      EXPECT_EQ(floors[f]["room_num"], 1);
      if (f == 1) {
        EXPECT_EQ(floors[f]["decorations"], "");
        EXPECT_EQ(floors[f]["devices"], "");
        continue;
      }
      ASSERT_TRUE(floors[f]["decorations"].is_array()) << text;
      EXPECT_EQ(floors[f]["decorations"][0]["type"], "12\" \"TV\"");
      EXPECT_EQ(floors[f]["decorations"][0]["num"], 1);
      ASSERT_TRUE(floors[f]["devices"].is_array()) << text;
      EXPECT_EQ(floors[f]["devices"][0]["num"], 1);
    }
  }
  // Without floors, still one array.
  context.setBuildingModel(std::make_shared<BuildingModel>());
  events->events.clear();
  context.firAnalyticsSave();
  EXPECT_EQ(Parameter(events->events[0], "floors"), R"({"floors": []})");
}

TEST_F(SaveAnalyticsTest, SnapshotListsRoomsWithHostLocationAndDevices) {
  auto building = std::make_shared<BuildingModel>();
  auto floor = std::make_shared<FloorModel>();
  floor->name = "Ground";
  floor->rooms = {MakeRectRoom(0, 0, 4, 4, "Kitchen", "K100"), MakeRectRoom(4, 0, 8, 4, "Empty", "E100")};
  floor->rooms[0]->deviceModels = {std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("dev-1", "K100")),
                                   std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("dev-2", "K100"))};
  building->AddFloor(floor);
  building->AddFloor(std::make_shared<FloorModel>());
  context.setBuildingModel(building);
  const BuildingSnapshot snapshot = context.CreateBuildingSnapshot();
  EXPECT_EQ(snapshot.userId, "user1");
  EXPECT_EQ(snapshot.familyId, "family1");
  ASSERT_EQ(snapshot.floors.size(), 2u);
  EXPECT_EQ(snapshot.floors[0].name, "Ground");
  EXPECT_EQ(snapshot.floors[1].index, 1);
  EXPECT_EQ(snapshot.floors[1].name, "F2");
  ASSERT_EQ(snapshot.floors[0].rooms.size(), 1u);
  EXPECT_EQ(snapshot.floors[0].rooms[0].location, "K100");
  EXPECT_EQ(snapshot.floors[0].rooms[0].deviceIds, (std::vector<std::string>{"dev-1", "dev-2"}));
  EXPECT_TRUE(snapshot.floors[1].rooms.empty());
}

TEST_F(SaveAnalyticsTest, NoBridgeFailsTheSaveAtOnce) {
  bridge.Deactivate();
  context.setBuildingModel(fixtures::GenerateBuilding({.floors = 1}));
  std::optional<bool> outcome;
  context.SaveBuilding([&](bool ok) { outcome = ok; });
  EXPECT_EQ(outcome, false);
  EXPECT_FALSE(context.isSaving());
  EXPECT_EQ(events->Count("SaveBuilding error Error code:-1 message:no host bridge", engine::LogType::Error), 1);
}

}  // namespace
}  // namespace quill::store_testing
