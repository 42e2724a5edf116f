// Loading the saved and the old-version building, the building setter and the per-user store.
#include <gtest/gtest.h>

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
