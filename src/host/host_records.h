// Records that cross the bridge as JSON: rooms, device requests and answers, building records,
// the dashboard context and the analytics items. Every field is always written; reading starts
// from a fresh record, so a key the text lacks keeps the default given here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json_record.h"
#include "host/native_device.h"

namespace quill {

enum class AreaType : int { ROOM = 0, FLOOR = 1, WHOLE_BUILDING = 2, EMPTY = 3 };

// Request of OnIconClick and OnIconLongClick.
struct InteractiveDevice {
  static constexpr std::string_view kRecordName = "InteractiveDevice";
  std::string deviceID;
  DeviceType deviceType = DeviceType::Unkonw;
  DeviceState currentState = DeviceState::OFF_LINE;
  QUILL_RECORD(deviceID, deviceType, currentState)
};

struct NativeRoom {
  std::string roomName;
  std::string roomID;
  QUILL_RECORD(roomName, roomID)

  NativeRoom() = default;
  NativeRoom(std::string name, std::string id) : roomName(std::move(name)), roomID(std::move(id)) {}
  // "roomName:{0} roomID:{1}".
  std::string ToString() const { return "roomName:" + roomName + " roomID:" + roomID; }
  bool operator==(const NativeRoom&) const = default;
};

// ---- rooms --------------------------------------------------------------------------------------

struct FetchRoomResponse {
  std::vector<NativeRoom> rooms;
  QUILL_RECORD(rooms)

  // Room ID to room and room name to room, built fresh on every read; when two rooms share a key
  // the later one wins. (The model side turns these into location models.)
  std::map<std::string, NativeRoom> asLocationOfIDDictionary() const;
  std::map<std::string, NativeRoom> asLocationOfNameDictionary() const;
};

struct CreateRoomRequest {
  static constexpr std::string_view kRecordName = "CreateRoomRequest";
  std::string roomName;
  QUILL_RECORD(roomName)
};
struct CreateRoomResponse {
  NativeRoom createdRoom;
  QUILL_RECORD(createdRoom)
};
struct DeleteRoomRequest {
  static constexpr std::string_view kRecordName = "DeleteRoomRequest";
  std::string deleteRoomID;
  QUILL_RECORD(deleteRoomID)
};
struct DeleteRoomResponse {
  NativeRoom deletedRoom;
  QUILL_RECORD(deletedRoom)
};
struct RenameRoomRequest {
  static constexpr std::string_view kRecordName = "RenameRoomRequest";
  std::string roomID;
  std::string name;  // the new name
  QUILL_RECORD(roomID, name)
};
struct RenameRoomResponse {
  NativeRoom renamedRoom;
  QUILL_RECORD(renamedRoom)
};

// ---- devices ------------------------------------------------------------------------------------

struct FetchDeviceRequest {
  static constexpr std::string_view kRecordName = "FetchDeviceRequest";
  bool fromCacheOnly = false;
  QUILL_RECORD(fromCacheOnly)
};
struct FetchDeviceResponse {
  std::vector<NativeDevice> devices;
  QUILL_RECORD(devices)
};
struct ChangeDeviceLocationCommand {
  std::string targetLocationID;
  std::vector<std::string> deviceIDs;
  QUILL_RECORD(targetLocationID, deviceIDs)

  ChangeDeviceLocationCommand() = default;
  ChangeDeviceLocationCommand(std::string locationID, std::vector<std::string> ids)
      : targetLocationID(std::move(locationID)), deviceIDs(std::move(ids)) {}
};
struct SetDeviceStateRequest {
  static constexpr std::string_view kRecordName = "SetDeviceStateRequest";
  ChangeDeviceLocationCommand changeLocationCommand;
  QUILL_RECORD(changeLocationCommand)
};
struct SetDeviceStateResponse {
  std::vector<std::string> deviceIDs;  // the devices that were moved
  QUILL_RECORD(deviceIDs)
};
struct RefreshSate {
  bool hasExecuted = false;
  bool isAllSucceed = false;
  std::string msg;
  QUILL_RECORD(hasExecuted, isAllSucceed, msg)
};

// ---- building -----------------------------------------------------------------------------------

struct LoadBuildingResult {
  static constexpr std::string_view kRecordName = "LoadBuildingResult";
  bool hasBuildingInfo = false;
  bool isSucceed = false;
  int64_t useTime = 0;
  QUILL_RECORD(hasBuildingInfo, isSucceed, useTime)
};
struct LoadOldBuildingRequest {
  static constexpr std::string_view kRecordName = "LoadOldBuildingRequest";
  int32_t version = 0;
  QUILL_RECORD(version)
};
struct SelectAreaChangeRequest {
  static constexpr std::string_view kRecordName = "SelectAreaChangeRequest";
  AreaType selectArea = AreaType::ROOM;
  std::string areaId;
  std::string areaName;
  std::vector<std::string> deviceIds;
  QUILL_RECORD(selectArea, areaId, areaName, deviceIds)
};
struct BuildingSnapshot {
  static constexpr std::string_view kRecordName = "BuildingSnapshot";
  struct Room {
    std::string name;
    std::string location;  // the room's host location ID
    std::vector<std::string> deviceIds;
    QUILL_RECORD(name, location, deviceIds)
  };
  struct Floor {
    int32_t index = 0;
    std::string name;
    std::vector<Room> rooms;
    QUILL_RECORD(index, name, rooms)
  };
  std::string userId;
  std::string familyId;
  std::vector<Floor> floors;
  QUILL_RECORD(userId, familyId, floors)
};
struct SaveBuildingRequest {
  static constexpr std::string_view kRecordName = "SaveBuildingRequest";
  std::string userId;
  std::string familyId;
  std::string filePath;
  int32_t version = 0;
  QUILL_RECORD(userId, familyId, filePath, version)
};
struct SaveBuildingResponse {
  std::string savedVersion;
  QUILL_RECORD(savedVersion)
};

// ---- dashboard context --------------------------------------------------------------------------

// Who is signed in, which home, which building file. Texts are optional: a missing value never
// matches in the unchanged-context check.
struct DashboardContext {
  std::optional<std::string> userId;
  bool isOldVersion = false;
  std::optional<std::string> familyId;
  std::optional<std::string> floorPlanPath;
  std::optional<std::string> floorPlanVersion;
  std::optional<std::string> deviceIconCacheDirectory;
  int32_t lastUpdateVersion = 0;  // negative: none
  std::optional<std::string> lastUpdateDigest;
  QUILL_RECORD(userId, isOldVersion, familyId, floorPlanPath, floorPlanVersion, deviceIconCacheDirectory,
               lastUpdateVersion, lastUpdateDigest)

  // deviceIconCacheDirectory when not empty, else NativeDevice::IconCacheDefaultDirectory().
  std::filesystem::path GetDeviceIconCacheDirectory() const;
};

// ---- analytics items ----------------------------------------------------------------------------

struct ZentFADecorationDeviceInfomation {
  std::string type;
  int32_t num = 0;
  QUILL_RECORD(type, num)
};

}  // namespace quill
