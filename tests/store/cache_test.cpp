// The unsaved-edits cache: its path, refresh, the offer on editor entry and its expiry, the
// recovery as one undo step, and the timer's hand-over to the main thread.
#include <gtest/gtest.h>

#include <thread>

#include <nlohmann/json.hpp>

#include "engine/base/files.h"
#include "model/support/building_fixtures.h"
#include "store/cache_refresh_timer.h"
#include "store_test_support.h"

namespace quill::store_testing {
namespace {

TEST(CachePathTest, EveryJsonIsReplacedAndTheSavedPathIsNeverReused) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/plan.json", "/a/plan_cache.json"},
      {"/a/b.json", "/a/b_cache.json"},
      {"/a/x.json.json", "/a/x_cache.json_cache.json"},
      {"/a.json/plan.json", "/a_cache.json/plan_cache.json"},
      {"/a/plan", "/a/plan_cache.json"},
      {"/a/plan.JSON", "/a/plan.JSON_cache.json"},
  };
  for (const auto& [saved, cache] : cases) EXPECT_EQ(ALDataContext::CachePathOf(saved), cache) << saved;
}

class CacheTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    cachePath = ALDataContext::CachePathOf(savedPath);
  }
  double Now() const { return static_cast<double>(engine::GetClock().UnixMillis()) / 1000.0; }
  // A cache file of a three-floor building stamped `age` seconds ago, its third floor current.
  std::shared_ptr<BuildingModel> WriteCache(double age) {
    auto cached = fixtures::GenerateBuilding({.floors = 3, .roomsPerFloor = 2});
    cached->selectedFloorIndex = 2;
    cached->cacheTimeStamp = Now() - age;
    EXPECT_TRUE(engine::WriteFileAtomic(cachePath, BuildingToJson(*cached)));
    return cached;
  }
  std::string cachePath;
};

TEST_F(CacheTest, RefreshWritesWhenModifiedAndDeletesWhenNot) {
  context.setBuildingModel(fixtures::GenerateBuilding({.floors = 1, .roomsPerFloor = 1}));
  controller.modified = true;
  clock.Advance(12.5);
  context.RefreshCacheData();
  const auto text = engine::ReadFileText(cachePath);
  ASSERT_TRUE(text);
  const auto cached = ReadBuildingJson(*text);
  ASSERT_NE(cached, nullptr);
  EXPECT_DOUBLE_EQ(cached->cacheTimeStamp, Now());
  EXPECT_DOUBLE_EQ(context.buildingModel()->cacheTimeStamp, Now());  // stamped on the live building too
  EXPECT_FALSE(engine::FileExists(savedPath));

  controller.modified = false;
  context.RefreshCacheData();
  EXPECT_FALSE(engine::FileExists(cachePath));
  EXPECT_FALSE(engine::FileExists(savedPath));
}

TEST_F(CacheTest, RefreshWithoutBuildingDoesNothing) {
  WriteCache(10);
  controller.modified = false;
  context.RefreshCacheData();
  EXPECT_TRUE(engine::FileExists(cachePath));
}

TEST_F(CacheTest, OfferedWithinAWeekAndDeletedAfter) {
  struct Case {
    double age;
    bool offered;
  };
  for (const Case c : {Case{604801, false}, Case{604800, true}, Case{60, true}}) {
    SCOPED_TRACE(c.age);
    alerts->shown.clear();
    WriteCache(c.age);
    context.checkCacheDataDate();
    EXPECT_EQ(alerts->shown.size(), c.offered ? 1u : 0u);
    EXPECT_EQ(engine::FileExists(cachePath), c.offered);
  }
  // A cache without a stamp is from 1970: expired.
  auto unstamped = fixtures::GenerateBuilding({.floors = 1});
  ASSERT_TRUE(engine::WriteFileAtomic(cachePath, BuildingToJson(*unstamped)));
  alerts->shown.clear();
  context.checkCacheDataDate();
  EXPECT_TRUE(alerts->shown.empty());
  EXPECT_FALSE(engine::FileExists(cachePath));
}

TEST_F(CacheTest, AlertTextsAndCancel) {
  const auto loaded = fixtures::GenerateBuilding({.floors = 1});
  context.setBuildingModel(loaded);
  WriteCache(100);
  context.checkCacheDataDate();
  ASSERT_EQ(alerts->shown.size(), 1u);
  const auto& alert = alerts->shown[0];
  EXPECT_EQ(alert.title, "Changes were not saved last time. Recover now?");
  EXPECT_EQ(alert.message, "");
  ASSERT_EQ(alert.buttons.size(), 2u);
  EXPECT_EQ(alert.buttons[0].Title, "Cancel");
  EXPECT_EQ(alert.buttons[0].Style, IOSButtonStyle::Cancel);
  EXPECT_EQ(alert.buttons[1].Title, "Recover");
  EXPECT_EQ(alert.buttons[1].Style, IOSButtonStyle::Default);
  alerts->Press(0);
  EXPECT_FALSE(engine::FileExists(cachePath));
  EXPECT_EQ(context.buildingModel(), loaded);
}

TEST_F(CacheTest, RecoverRestoresTheCacheAsOneUndoStep) {
  context.setBuildingModel(fixtures::GenerateBuilding({.floors = 1, .roomsPerFloor = 1}));
  const std::string before = context.currentFloorModel()->ID();
  const auto cached = WriteCache(100);
  context.checkCacheDataDate();
  alerts->Press(1);

  ASSERT_NE(context.buildingModel(), nullptr);
  EXPECT_EQ(context.buildingModel()->floorCount(), 3);
  EXPECT_EQ(context.buildingModel()->selectedFloorIndex, 2);
  EXPECT_TRUE(controller.Called("ReloadBuilding building reset"));
  EXPECT_EQ(editor.Count("Switch 2"), 1);
  EXPECT_EQ(editor.Count("RefreshPickRoomMenu"), 1);
  EXPECT_FALSE(engine::FileExists(cachePath));
  EXPECT_EQ(context.stashCommandManagerMap.size(), 1u);
  auto manager = context.currentStashCommandManager();
  EXPECT_EQ(manager->undoStep(), 1);

  // Undoing it brings back the floor shown before, in the restored floor's place and under its ID.
  const std::string restoredID = context.currentFloorModel()->ID();
  manager->Undo();
  EXPECT_EQ(context.currentFloorModel()->ID(), restoredID);
  EXPECT_EQ(context.currentFloorModel()->rooms.size(), 1u);
  std::set<std::string> ids;
  for (const auto& floor : context.buildingModel()->floors) ids.insert(floor->ID());
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_FALSE(ids.contains(before));
}

TEST_F(CacheTest, RecoveringAnEmptyCacheChangesNothingButRecordsTheStep) {
  const auto loaded = fixtures::GenerateBuilding({.floors = 1});
  context.setBuildingModel(loaded);
  auto empty = std::make_shared<BuildingModel>();
  empty->cacheTimeStamp = Now();
  ASSERT_TRUE(engine::WriteFileAtomic(cachePath, BuildingToJson(*empty)));
  context.checkCacheDataDate();
  alerts->Press(1);
  EXPECT_EQ(context.buildingModel(), loaded);
  EXPECT_EQ(context.currentStashCommandManager()->undoStep(), 1);
}

TEST_F(CacheTest, UnreadableOrMissingCacheDoesNotStopTheEditor) {
  context.checkCacheDataDate();  // no file
  ASSERT_TRUE(engine::WriteFileAtomic(cachePath, std::string_view("")));
  context.checkCacheDataDate();  // empty: ignored
  EXPECT_TRUE(engine::FileExists(cachePath));
  ASSERT_TRUE(engine::WriteFileAtomic(cachePath, std::string_view("{broken")));
  context.checkCacheDataDate();  // unreadable: logged and deleted
  EXPECT_TRUE(alerts->shown.empty());
  EXPECT_FALSE(engine::FileExists(cachePath));
  EXPECT_EQ(events->Count("cache data is not a building", engine::LogType::Error), 1);
}

// A cache with a null or wrong-typed value is still offered; the bad value keeps its default.
TEST_F(CacheTest, CacheWithABadValueIsStillOffered) {
  WriteCache(60);
  nlohmann::json cached = nlohmann::json::parse(engine::ReadFileText(cachePath).value_or("{}"));
  cached["floors"][0]["name"] = nullptr;
  cached["selectedFloorIndex"] = 99999999999;
  ASSERT_TRUE(engine::WriteFileAtomic(cachePath, cached.dump()));
  context.checkCacheDataDate();
  ASSERT_EQ(alerts->shown.size(), 1u);
  alerts->Press(1);
  ASSERT_NE(context.buildingModel(), nullptr);
  EXPECT_EQ(context.buildingModel()->floorCount(), 3);
  EXPECT_EQ(context.buildingModel()->selectedFloorIndex, 0);
  EXPECT_FALSE(engine::FileExists(cachePath));
}

TEST_F(CacheTest, TimerTickOnlyEnqueuesAndALateTickDoesNothing) {
  context.setBuildingModel(fixtures::GenerateBuilding({.floors = 1}));
  controller.modified = true;
  CacheRefreshTimer timer(context);
  timer.Start();
  std::thread worker([&] { timer.Tick(); });
  worker.join();
  EXPECT_FALSE(engine::FileExists(cachePath));  // nothing happens off the main thread
  Frame();
  EXPECT_TRUE(engine::FileExists(cachePath));

  // A tick queued before Stop is dropped: a cache meant to be kept survives a leave.
  std::thread late([&] { timer.Tick(); });
  late.join();
  timer.Stop();
  controller.modified = false;
  Frame();
  EXPECT_TRUE(engine::FileExists(cachePath));

  // Stop, Start: the old generation stays dead, the new one works.
  std::thread stale([&] { timer.Tick(); });
  stale.join();
  timer.Start();
  Frame();
  EXPECT_TRUE(engine::FileExists(cachePath));
  timer.Tick();
  Frame();
  EXPECT_FALSE(engine::FileExists(cachePath));
  timer.Dispose();
  timer.Dispose();
}

TEST_F(CacheTest, TimerTicksOnTheEngineClock) {
  context.setBuildingModel(fixtures::GenerateBuilding({.floors = 1}));
  controller.modified = true;
  CacheRefreshTimer timer(context, 60);
  timer.Start();
  // The worker ticks once the manual clock has moved an interval on; wait for its hand-over
  // by polling the queue, never by sleeping.
  clock.Advance(60);
  for (int i = 0; i < 20000000 && engine::MainThreadQueue::Instance().Pending() == 0; ++i) std::this_thread::yield();
  ASSERT_GT(engine::MainThreadQueue::Instance().Pending(), 0u);
  EXPECT_FALSE(engine::FileExists(cachePath));
  Frame();
  EXPECT_TRUE(engine::FileExists(cachePath));
  timer.Dispose();
}

}  // namespace
}  // namespace quill::store_testing
