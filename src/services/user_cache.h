// Per-user settings: once-per-user guide flags, the user's render choice, icon size and unit, and
// the last shown version alerts, kept in the key-value store under "<userID>_<key>".
//
// Flags are stored as integers, 1 for true and 0 for false; a flag reads true only when the
// stored integer is exactly 1. Absent integers read 0 and absent texts "". The object holds no
// state beyond the user ID; every call goes to the store (engine::CurrentKeyValueStore unless a
// store is given).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/kv_store.h"

namespace quill {

class UserCache {
 public:
  // Key texts; each equals its constant's name except cacheKeyShownUserGuide.
  static constexpr std::string_view cacheKeyShownUserGuide = "userCacheKeyShownUserGuide11";
  static constexpr std::string_view cacheKeyShownRoomEditUserGuide = "cacheKeyShownRoomEditUserGuide";
  static constexpr std::string_view cacheKeyShownDeviceEditUserGuide = "cacheKeyShownDeviceEditUserGuide";
  static constexpr std::string_view cacheKeyShownAddRoomGuide = "cacheKeyShownAddRoomGuide";
  static constexpr std::string_view cacheKeyShownRobotRoomGuide = "cacheKeyShownRobotRoomGuide";
  static constexpr std::string_view cacheKeyCanShownFirstSelectRoomGuide = "cacheKeyCanShownFirstSelectRoomGuide";
  static constexpr std::string_view cacheKeyShownFirstSelectRoomGuide = "cacheKeyShownFirstSelectRoomGuide";
  static constexpr std::string_view cacheKeyShownNoRoomAreaGuide = "cacheKeyShownNoRoomAreaGuide";
  static constexpr std::string_view cacheKeyShownSelectWallGuide = "cacheKeyShownSelectWallGuide";
  static constexpr std::string_view cacheKeyShownSelectFurnitureBubbleGuide = "cacheKeyShownSelectFurnitureBubbleGuide";
  static constexpr std::string_view cacheKeyShownSelectFurnitureGuide = "cacheKeyShownSelectFurnitureGuide";
  static constexpr std::string_view cacheKeyShownSelectDeviceGuide = "cacheKeyShownSelectDeviceGuide";
  static constexpr std::string_view cacheKeyShownDeviceGuideBubble = "cacheKeyShownDeviceGuideBubble";
  // The user's render quality choice as level + 1; 0 means no choice.
  static constexpr std::string_view cacheKeyUserRenderSelected = "cacheKeyUserRenderSelected";
  // Last shown version alerts: digest followed by version.
  static constexpr std::string_view cacheKeyLoadNoModelLUVHighToast = "cacheKeyLoadNoModelLUVHighToast";
  static constexpr std::string_view cacheKeyLoadLUVLowToast = "cacheKeyLoadLUVLowToast";
  static constexpr std::string_view cacheKeyLoadLUVHighToast = "cacheKeyLoadLUVHighToast";
  static constexpr std::string_view cacheKeyUserUnitIsFeet = "cacheKeyUserUnitIsFeet";
  static constexpr std::string_view cacheKeyShownVrexDeviceGuideToast = "cacheKeyShownVrexDeviceGuideToast";
  static constexpr std::string_view cacheKeyDeviceIconSize = "cacheKeyDeviceIconSize";

  // No user ID (nullopt) stores under "Default"; an empty ID stays empty ("_" + key).
  explicit UserCache(std::optional<std::string> userID = std::nullopt,
                     std::shared_ptr<engine::KeyValueStore> store = nullptr);

  const std::string& userID() const { return userID_; }

  bool FlagForKey(std::string_view key) const;
  void SetFlag(bool flag, std::string_view key);
  int IntForKey(std::string_view key) const;
  void SetIntValue(int value, std::string_view key);
  std::string stringForKey(std::string_view key) const;
  void SetString(std::string_view text, std::string_view key);

  // userID + "_" + key: the key the store holds the setting under.
  std::string WrapperUserKey(std::string_view key) const;

 private:
  std::shared_ptr<engine::KeyValueStore> Store() const;

  std::string userID_;
  std::shared_ptr<engine::KeyValueStore> store_;  // null: the current store at each call
};

}  // namespace quill
