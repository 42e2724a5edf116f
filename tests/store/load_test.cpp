// Loading the saved and the old-version building, the building setter and the per-user store.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/base/files.h"
#include "model/support/building_fixtures.h"
#include "store_test_support.h"

namespace quill::store_testing {
namespace {

class LoadTest : public StoreTest {};

std::string SavedText(const std::string& saveVersion) {
  auto building = fixtures::GenerateBuilding({.floors = 2, .roomsPerFloor = 2});
  building->saveVersion = saveVersion;
  return BuildingToJson(*building);
}

TEST_F(LoadTest, SavedFileOutcomes) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // none: no file
    bool loads;
    const char* errorLog;  // "" when no error is logged
    bool dataLogged;
  };
  const Case cases[] = {
      {"missing file", std::nullopt, false, "", false},
      {"zero bytes", std::string(), false, "", true},
      {"save version 10", SavedText("10"), false, "save version is 10 , but expect 11", true},
      {"malformed JSON", std::string("{\"floors\":[{"), false, "load floor exception", false},
      {"not a building", std::string("[1,2]"), false, "load floor exception", false},
      {"current version", SavedText("11"), true, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events->logs.clear();
    engine::RemoveFile(savedPath);
    if (c.content) {
      ASSERT_TRUE(engine::WriteFileAtomic(savedPath, *c.content));
    }

    const auto building = context.LoadSavedBuilding();
    EXPECT_EQ(building != nullptr, c.loads);
    if (building) {
      EXPECT_EQ(building->floorCount(), 2);
    }
    if (std::string_view(c.errorLog).empty()) {
      EXPECT_EQ(events->Errors(), 0);
    } else {
      EXPECT_EQ(events->Count(c.errorLog, engine::LogType::Error), 1);
    }
    EXPECT_EQ(events->Count("floorPlanPath data " + savedPath), c.dataLogged ? 1 : 0);
    EXPECT_EQ(events->Count("BuildingModel is null " + savedPath), c.content ? 0 : 1);

    // The old-version road falls back to an empty default building.
    context.oldDashboardContext.floorPlanPath = savedPath;
    const auto old = context.LoadOldBuilding();
    ASSERT_NE(old, nullptr);
    if (c.loads) {
      EXPECT_EQ(old->floorCount(), 2);
    } else {
      EXPECT_TRUE(old->isEmpty());
      EXPECT_EQ(old->floorDataVersion, 1);
      EXPECT_EQ(old->modelResourceVersion, controller.ModelResourceVersion());
    }
  }
}

// A whole home reaches the host's log as a bounded prefix and its size when it is loaded.
TEST_F(LoadTest, WholeHomesReachTheLogAsABoundedPrefixWithTheirSize) {
  auto building = fixtures::GenerateBuilding(fixtures::WorstCaseBuildingSize());
  const std::string text = BuildingToJson(*building);
  ASSERT_GT(text.size(), 2'500'000u);  // about 2.7 MB
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath, text));
  events->logs.clear();
  ASSERT_NE(context.LoadSavedBuilding(), nullptr);

  auto record = [&](const std::string& start) -> std::string {
    for (const PrintLogRequest& r : events->logs)
      if (r.message.rfind(start, 0) == 0) return r.message;
    return "";
  };
  const std::string loaded = record("floorPlanPath data " + savedPath + " {");
  EXPECT_TRUE(loaded.ends_with("... [" + std::to_string(text.size()) + " bytes in all]")) << loaded.substr(0, 80);
  for (const PrintLogRequest& r : events->logs)
    EXPECT_LE(r.message.size(), kLogPayloadPrefix + 200) << r.message.substr(0, 80);
}

// A saved file that exists but does not read is moved aside (under its name + ".unreadable-" +
// the UTC time) before anything can be saved over it, and the user is told on the next frame; a
// file that reads stays where it is.
TEST_F(LoadTest, UnreadableSavedFilesAreMovedAside) {
  clock.clock().SetUnixMillis(1798324365000);  // 2026-12-26 22:32:45 UTC
  struct Case {
    const char* name;
    std::string content;
    bool movedAside;
  };
  const Case cases[] = {
      {"zero bytes", std::string(), true},
      {"not JSON", std::string("{\"floors\":[{"), true},
      {"root not an object", std::string("[1,2]"), true},
      {"root null", std::string("null"), true},
      {"save version 10", SavedText("10"), true},
      {"save version a flag", std::string(R"({"saveVersion":true,"floors":[]})"), true},
      {"floor data version a word", std::string(R"({"floorDataVersion":"one","floors":[]})"), true},
      {"a null value inside", std::string(R"({"floors":[{"name":null}],"selectedFloorIndex":99999999999})"), false},
      {"current version", SavedText("11"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& old : FilesBeside(savedPath, ".unreadable-")) std::filesystem::remove(old);
    ASSERT_TRUE(engine::WriteFileAtomic(savedPath, c.content));
    events->logs.clear();
    alerts->shown.clear();
    const auto building = context.LoadSavedBuilding();
    const auto aside = FilesBeside(savedPath, ".unreadable-");
    Frame();
    if (c.movedAside) {
      EXPECT_EQ(building, nullptr);
      EXPECT_FALSE(engine::FileExists(savedPath));
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(aside[0], savedPath + ".unreadable-20261226T223245Z");
      EXPECT_EQ(engine::ReadFileText(aside[0]).value_or("?"), c.content);
      // The host's log names the copy; the user hears of it in our own words.
      EXPECT_EQ(events->Count("moved aside: " + savedPath + " -> " + aside[0], engine::LogType::Warning), 1);
      ASSERT_EQ(alerts->shown.size(), 1u);
      EXPECT_EQ(alerts->shown[0].title, GlobalLocalization().savedHomeUnreadableAlert);
      EXPECT_EQ(alerts->shown[0].message, "Copy kept as plan.json.unreadable-20261226T223245Z");
      // The next load finds no file: the user sees the load-failure path, nothing else is moved.
      EXPECT_EQ(context.LoadSavedBuilding(), nullptr);
      Frame();
      EXPECT_EQ(FilesBeside(savedPath, ".unreadable-").size(), 1u);
      EXPECT_EQ(alerts->shown.size(), 1u);
    } else {
      EXPECT_NE(building, nullptr);
      EXPECT_TRUE(engine::FileExists(savedPath));
      EXPECT_TRUE(aside.empty());
      EXPECT_TRUE(FilesBeside(savedPath, ".damaged-").empty()) << "plain values that kept their default";
      EXPECT_TRUE(alerts->shown.empty());
    }
  }

  // A second damaged file in the same second gets its own name.
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath, std::string_view("{")));
  EXPECT_EQ(context.LoadSavedBuilding(), nullptr);
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath, std::string_view("[")));
  EXPECT_EQ(context.LoadSavedBuilding(), nullptr);
  const auto aside = FilesBeside(savedPath, ".unreadable-");
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_EQ(engine::ReadFileText(savedPath + ".unreadable-20261226T223245Z").value_or(""), "{");
  EXPECT_EQ(engine::ReadFileText(savedPath + ".unreadable-20261226T223245Z-2").value_or(""), "[");

  // The old-version file is only read: a damaged one stays where it is.
  const std::string oldPath = folder.File("old.json");
  ASSERT_TRUE(engine::WriteFileAtomic(oldPath, std::string_view("{")));
  context.oldDashboardContext.floorPlanPath = oldPath;
  EXPECT_TRUE(context.LoadOldBuilding()->isEmpty());
  EXPECT_TRUE(engine::FileExists(oldPath));
}

// A saved file that reads with damage above a leaf loads as far as it reads, and a byte-for-byte
// copy (name + ".damaged-" + the UTC time) is kept beside it first; the load's log names the
// copy, the user is told once, and loading the same bytes again makes no second copy.
TEST_F(LoadTest, DamagedSavedFilesKeepACopyBeforeAnythingReplacesThem) {
  clock.clock().SetUnixMillis(1798324365000);  // 2026-12-26 22:32:45 UTC
  const std::string door = R"({"_type":0,"isflip":true,"modelScale":{"x":-1,"y":1,"z":-1}})";
  struct Case {
    const char* name;
    std::string content;
    size_t floors;
    std::string damage;  // in the load's log line
  };
  const Case cases[] = {
      {"floors repeated, the empty one last", R"({"floors":[{"name":"Kept"}],"floors":[]})", 0,
       "floors: the key is given more than once"},
      {"floors a record", R"({"floors":{"0":{"name":"Kept"}}})", 0, "floors: expected an array"},
      {"floors null", R"({"floors":null})", 0, "floors: expected an array"},
      {"a null room", R"({"floors":[{"name":"A","rooms":[null]}]})", 1, "floors[0].rooms[0]: null in a list"},
      {"floor data version a text", R"({"floorDataVersion":"1","floors":[{"openings":[)" + door + "]}]}", 1,
       "floorDataVersion: a value of the wrong type"},
      {"save version a number", R"({"saveVersion":11,"floors":[{"name":"A"}]})", 1,
       "saveVersion: a value of the wrong type"},
      {"a byte-order mark and a repeated key", "\xEF\xBB\xBF" + std::string(R"({"floors":[],"floors":[]})"), 0,
       "floors: the key is given"},
  };
  ASSERT_EQ(std::string_view(cases[0].content).size(), 40u);
  ASSERT_EQ(std::string_view(cases[1].content).size(), 32u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& old : FilesBeside(savedPath, ".damaged-")) std::filesystem::remove(old);
    ASSERT_TRUE(engine::WriteFileAtomic(savedPath, c.content));
    events->logs.clear();
    alerts->shown.clear();

    const auto building = context.LoadSavedBuilding();
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->floors.size(), c.floors);
    for (const auto& floor : building->floors)
      for (const auto& room : floor->rooms) EXPECT_NE(room, nullptr);
    const std::string copy = savedPath + ".damaged-20261226T223245Z";
    EXPECT_EQ(FilesBeside(savedPath, ".damaged-"), std::vector<std::string>{copy});
    EXPECT_EQ(engine::ReadFileBytes(copy), engine::ReadFileBytes(savedPath)) << "byte for byte";
    EXPECT_EQ(engine::ReadFileText(savedPath).value_or(""), c.content.substr(c.content[0] == '{' ? 0 : 3));
    // The load's line (which reaches the host's log) says what was damaged and names the copy.
    EXPECT_EQ(events->Count(c.damage, engine::LogType::Warning), 1);
    EXPECT_EQ(events->Count("a copy is kept: " + savedPath + " -> " + copy, engine::LogType::Warning), 1);
    EXPECT_TRUE(alerts->shown.empty()) << "told on the next frame, once the screen is up";
    Frame();
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown[0].title, GlobalLocalization().savedHomeDamagedAlert);
    EXPECT_EQ(alerts->shown[0].message, "Copy kept as plan.json.damaged-20261226T223245Z");

    // Every later load of the same bytes (the root view, the modified test, the save's checks)
    // finds the copy: no second one, no second alert.
    clock.Advance(5);
    ASSERT_NE(context.LoadSavedBuilding(), nullptr);
    Frame();
    EXPECT_EQ(FilesBeside(savedPath, ".damaged-").size(), 1u);
    EXPECT_EQ(events->Count("its copy is already kept: " + copy), 1);
    EXPECT_EQ(alerts->shown.size(), 1u);
    clock.clock().SetUnixMillis(1798324365000);
  }

  // The string table's Chinese has its own texts for both.
  const GlobalLocalization chinese = GlobalLocalization::chineseLocalization();
  for (auto text : {&GlobalLocalization::savedHomeDamagedAlert, &GlobalLocalization::savedHomeUnreadableAlert,
                    &GlobalLocalization::savedHomeCopyKeptFormat}) {
    EXPECT_NE(chinese.*text, GlobalLocalization().*text);
  }
  EXPECT_NE(chinese.savedHomeCopyKeptFormat.find("{0}"), std::string::npos);
}

// Null or wrong-typed values at every level of a stored home keep their defaults, with one
// warning per bad key; the rest of the home loads.
TEST_F(LoadTest, BadValuesAtEachLevelKeepTheirDefaults) {
  auto sample = fixtures::GenerateBuilding(
      {.floors = 2, .roomsPerFloor = 2, .openingsPerFloor = 2, .decorationsPerFloor = 2, .devicesPerFloor = 2});
  sample->floorDataVersion = BuildingModel::currentFloorDataVersion;  // no migration in the way
  const nlohmann::json clean = nlohmann::json::parse(BuildingToJson(*sample));
  struct Case {
    const char* level;
    nlohmann::json::json_pointer at;
    nlohmann::json bad;
    const char* path;  // the warning's key path
  };
  using P = nlohmann::json::json_pointer;
  const Case cases[] = {
      {"building", P("/selectedFloorIndex"), 99999999999, "selectedFloorIndex"},
      {"building", P("/cacheTimeStamp"), nullptr, "cacheTimeStamp"},
      {"building", P("/allLocations"), "none", "allLocations"},
      {"floor", P("/floors/1/name"), nullptr, "floors[1].name"},
      {"floor", P("/floors/0/openings"), nullptr, "floors[0].openings"},
      {"room", P("/floors/0/rooms/1/_type"), "outdoor", "floors[0].rooms[1]._type"},
      {"room", P("/floors/0/rooms/0/_associatedLocation"), nullptr, "floors[0].rooms[0]._associatedLocation"},
      {"wall", P("/floors/1/rooms/0/_linearWalls/2/_breakpointRatio"), "half",
       "floors[1].rooms[0]._linearWalls[2]._breakpointRatio"},
      {"wall", P("/floors/1/rooms/0/_linearWalls/0/flags/_flags"), nullptr,
       "floors[1].rooms[0]._linearWalls[0].flags._flags"},
      {"opening", P("/floors/0/openings/1/height"), nullptr, "floors[0].openings[1].height"},
      {"opening", P("/floors/0/openings/0/modelScale"), 1, "floors[0].openings[0].modelScale"},
      {"furniture", P("/floors/1/decorations/0/_name"), false, "floors[1].decorations[0]._name"},
      {"furniture", P("/floors/1/decorations/1/position/x"), nullptr, "floors[1].decorations[1].position.x"},
      {"device", P("/floors/0/rooms/0/deviceModels/0/_center"), nullptr, "floors[0].rooms[0].deviceModels[0]._center"},
      {"device", P("/floors/0/rooms/0/deviceModels/0/hasLocation"), "yes",
       "floors[0].rooms[0].deviceModels[0].hasLocation"},
      {"host device", P("/floors/0/rooms/1/deviceModels/0/_deviceInfo/isSupportIoTCloud"), nullptr,
       "floors[0].rooms[1].deviceModels[0]._deviceInfo.isSupportIoTCloud"},
      {"host device", P("/floors/0/rooms/1/deviceModels/0/_deviceInfo/batteryInfo/rate"), "full",
       "floors[0].rooms[1].deviceModels[0]._deviceInfo.batteryInfo.rate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " " + c.path);
    ASSERT_TRUE(clean.contains(c.at));
    nlohmann::json damaged = clean;
    damaged[c.at] = c.bad;
    ASSERT_TRUE(engine::WriteFileAtomic(savedPath, damaged.dump()));
    std::vector<std::string> warnings;
    const int64_t hook = engine::AddLogHook([&warnings](std::string_view m, std::string_view, engine::LogType t) {
      if (t == engine::LogType::Warning && m.rfind("JSON read: ", 0) == 0) warnings.emplace_back(m);
    });
    const auto building = context.LoadSavedBuilding();
    engine::RemoveLogHook(hook);
    ASSERT_NE(building, nullptr);
    EXPECT_TRUE(engine::FileExists(savedPath)) << "a file that reads is never moved";
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].find(std::string("JSON read: ") + c.path + ": "), 0u) << warnings[0];

    // Only that value changed: written back, the home equals the clean one with the bad value at
    // the fresh record's default.
    nlohmann::json loaded = nlohmann::json::parse(BuildingToJson(*building));
    EXPECT_EQ(loaded["floors"].size(), 2u);
    nlohmann::json expected = clean;
    expected[c.at] = loaded[c.at];
    EXPECT_EQ(loaded, expected);
    EXPECT_NE(loaded[c.at], c.bad);
  }
}

TEST_F(LoadTest, OldFloorDataIsMigratedOnLoad) {
  auto building = fixtures::GenerateBuilding({.floors = 1, .roomsPerFloor = 1, .openingsPerFloor = 2});
  building->floorDataVersion = 0;
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath, BuildingToJson(*building)));
  const auto loaded = context.LoadSavedBuilding();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->floorDataVersion, 1);
}

TEST_F(LoadTest, NoSavedPathLoadsNone) {
  context.dashboardContext.floorPlanPath.reset();
  EXPECT_EQ(context.LoadSavedBuilding(), nullptr);
  EXPECT_EQ(events->Count("BuildingModel is null"), 1);
}

TEST_F(LoadTest, SetterBacksUpDeviceLocationsAfterStoring) {
  auto building = fixtures::GenerateBuilding({.floors = 1});
  context.setBuildingModel(building);
  EXPECT_EQ(context.buildingModel(), building);
  context.setBuildingModel(nullptr);
  EXPECT_EQ(context.buildingModel(), nullptr);
  EXPECT_EQ(context.currentFloorModel(), nullptr);
  EXPECT_EQ(controller.calls, (std::vector<std::string>{"BackupDeviceLocations", "BackupDeviceLocations"}));
}

TEST_F(LoadTest, UserCacheIsKeptUntilReset) {
  UserCache& first = context.userCache();
  EXPECT_EQ(&context.userCache(), &first);
  EXPECT_EQ(first.WrapperUserKey("k"), "user1_k");
  context.ResetUserCache();
  context.dashboardContext.userId = "user2";
  EXPECT_EQ(context.userCache().WrapperUserKey("k"), "user2_k");
}

}  // namespace
}  // namespace quill::store_testing
