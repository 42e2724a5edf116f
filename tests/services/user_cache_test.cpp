/*
 * Checks that per-user settings stay apart in one shared key-value store, and pins the fixed
 * limits in GlobalSettings. UserCache puts the user id and an underscore before each key, then
 * reads and writes through the store it was given, or through the engine's current store if it was
 * given none. The tests therefore write on one side and read on the other: through the cache and
 * then from the raw store, or the reverse. Flags share the store's integer form, with 1 for true.
 */
#include "services/user_cache.h"

#include <memory>

#include <gtest/gtest.h>

#include "services/global_settings.h"

namespace quill {
namespace {

class UserCacheTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the store starts empty. It is shared so that
  // several caches in one test can look at the same data.
  std::shared_ptr<engine::MemoryKeyValueStore> store = std::make_shared<engine::MemoryKeyValueStore>();
};

TEST_F(UserCacheTest, StoredKeysCarryTheUserId) {
  EXPECT_EQ(UserCache("123", store).WrapperUserKey(UserCache::cacheKeyDeviceIconSize), "123_cacheKeyDeviceIconSize");
  EXPECT_EQ(UserCache(std::nullopt, store).WrapperUserKey("k"), "Default_k");
  // An empty id is not the same as no id: it is kept as it is and gives "_k", while an absent id
  // becomes "Default".
  EXPECT_EQ(UserCache("", store).WrapperUserKey("k"), "_k");
  EXPECT_EQ(UserCache(std::nullopt, store).userID(), "Default");

  UserCache user("123", store);
  user.SetFlag(true, UserCache::cacheKeyShownUserGuide);
  user.SetIntValue(2, UserCache::cacheKeyUserRenderSelected);
  user.SetString("digest1.4.0", UserCache::cacheKeyLoadLUVLowToast);
  // Reading the raw store shows the full stored key and that a flag is saved as the integer 1.
  EXPECT_EQ(store->GetInt("123_userCacheKeyShownUserGuide11"), 1);
  EXPECT_EQ(store->GetInt("123_cacheKeyUserRenderSelected"), 2);
  EXPECT_EQ(store->GetString("123_cacheKeyLoadLUVLowToast"), "digest1.4.0");
  // Another user sees none of it.
  UserCache other("456", store);
  // Values that were never written read as false, 0 and empty text.
  EXPECT_FALSE(other.FlagForKey(UserCache::cacheKeyShownUserGuide));
  EXPECT_EQ(other.IntForKey(UserCache::cacheKeyUserRenderSelected), 0);
  EXPECT_EQ(other.stringForKey(UserCache::cacheKeyLoadLUVLowToast), "");
}

TEST_F(UserCacheTest, FlagsReadTrueOnlyForOne) {
  UserCache user("u", store);
  const struct {
    int stored;
    bool reads;
  } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (const auto& c : cases) {
    // Written straight to the store, because SetFlag takes a bool and could not produce 2 or -1.
    store->SetInt("u_flag", c.stored);
    EXPECT_EQ(user.FlagForKey("flag"), c.reads) << c.stored;
  }
  user.SetFlag(false, "flag");
  EXPECT_EQ(store->GetInt("u_flag"), 0);
  EXPECT_FALSE(user.FlagForKey("never written"));
}

TEST_F(UserCacheTest, KeyTextsEqualTheirNames) {
  // These texts are part of the stored keys, so changing one would leave values saved under the
  // old text out of reach.
  const std::pair<std::string_view, std::string_view> keys[] = {
      {UserCache::cacheKeyShownRoomEditUserGuide, "cacheKeyShownRoomEditUserGuide"},
      {UserCache::cacheKeyShownDeviceEditUserGuide, "cacheKeyShownDeviceEditUserGuide"},
      {UserCache::cacheKeyShownAddRoomGuide, "cacheKeyShownAddRoomGuide"},
      {UserCache::cacheKeyShownRobotRoomGuide, "cacheKeyShownRobotRoomGuide"},
      {UserCache::cacheKeyCanShownFirstSelectRoomGuide, "cacheKeyCanShownFirstSelectRoomGuide"},
      {UserCache::cacheKeyShownFirstSelectRoomGuide, "cacheKeyShownFirstSelectRoomGuide"},
      {UserCache::cacheKeyShownNoRoomAreaGuide, "cacheKeyShownNoRoomAreaGuide"},
      {UserCache::cacheKeyShownSelectWallGuide, "cacheKeyShownSelectWallGuide"},
      {UserCache::cacheKeyShownSelectFurnitureBubbleGuide, "cacheKeyShownSelectFurnitureBubbleGuide"},
      {UserCache::cacheKeyShownSelectFurnitureGuide, "cacheKeyShownSelectFurnitureGuide"},
      {UserCache::cacheKeyShownSelectDeviceGuide, "cacheKeyShownSelectDeviceGuide"},
      {UserCache::cacheKeyShownDeviceGuideBubble, "cacheKeyShownDeviceGuideBubble"},
      {UserCache::cacheKeyUserRenderSelected, "cacheKeyUserRenderSelected"},
      {UserCache::cacheKeyLoadNoModelLUVHighToast, "cacheKeyLoadNoModelLUVHighToast"},
      {UserCache::cacheKeyLoadLUVLowToast, "cacheKeyLoadLUVLowToast"},
      {UserCache::cacheKeyLoadLUVHighToast, "cacheKeyLoadLUVHighToast"},
      {UserCache::cacheKeyUserUnitIsFeet, "cacheKeyUserUnitIsFeet"},
      {UserCache::cacheKeyShownVrexDeviceGuideToast, "cacheKeyShownVrexDeviceGuideToast"},
      {UserCache::cacheKeyDeviceIconSize, "cacheKeyDeviceIconSize"},
  };
  for (const auto& [key, text] : keys) EXPECT_EQ(key, text);
  // This key's text differs from its name, so it is checked apart from the table above.
  EXPECT_EQ(UserCache::cacheKeyShownUserGuide, "userCacheKeyShownUserGuide11");
}

TEST_F(UserCacheTest, UsesTheCurrentStoreWhenGivenNone) {
  auto current = std::make_shared<engine::MemoryKeyValueStore>();
  engine::SetCurrentKeyValueStore(current);
  // Each statement makes a new UserCache, so the current store is picked up afresh each time.
  UserCache("7").SetIntValue(3, UserCache::cacheKeyDeviceIconSize);
  EXPECT_EQ(current->GetInt("7_cacheKeyDeviceIconSize"), 3);
  engine::SetCurrentKeyValueStore(nullptr);
  // With the current store unset, the 3 saved before is no longer visible and the read falls back
  // to 0.
  EXPECT_EQ(UserCache("7").IntForKey(UserCache::cacheKeyDeviceIconSize), 0);
}

TEST(GlobalSettings, Limits) {
  // The integer limits are checked at compile time, so a changed value stops the build instead of
  // failing a test run.
  static_assert(GlobalSettings::roomMaxCountLimit == 32);
  static_assert(GlobalSettings::openingsMaxCountLimit == 128 && GlobalSettings::decorationMaxCountLimit == 128);
  EXPECT_FLOAT_EQ(GlobalSettings::popupAnimationDuration, 0.15f);
  EXPECT_FLOAT_EQ(GlobalSettings::switchFloorArrowAnimationDuration, 0.3f);
  EXPECT_FLOAT_EQ(GlobalSettings::elementCannotEditAlpha, 0.4f);
}

}  // namespace
}  // namespace quill
