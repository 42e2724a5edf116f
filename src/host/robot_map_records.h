// Robot vacuum map records: the request for a robot's saved maps and the maps the host answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json_record.h"
#include "engine/scene/math.h"

namespace quill {

enum class RobotMapAngle : int { ANGLE_0 = 0, ANGLE_90 = 1, ANGLE_180 = 2, ANGLE_270 = 3 };

struct FetchRobotMapRequest {
  static constexpr std::string_view kRecordName = "FetchRobotMapRequest";
  std::string deviceID;  // the robot vacuum
  bool needMapPreview = true;
  QUILL_RECORD(deviceID, needMapPreview)
};

struct NativeRobotMapRoom {
  std::string roomName;
  std::string roomID;
  std::vector<engine::Vector2> points;
  QUILL_RECORD(roomName, roomID, points)

  // True when roomID reads as a whole number greater than 0 ("abc" counts as 0).
  bool isNormalRoom() const;
};

struct NativeRobotMapDecoration {
  int32_t decorationType = -1;
  std::vector<engine::Vector2> points;  // two opposite corners, in map cells
  int32_t rotationAngle = 0;
  QUILL_RECORD(decorationType, points, rotationAngle)
};

struct RobotAreaInfo {
  std::string name;
  int32_t num = -1;
  QUILL_RECORD(name, num)
};

struct NativeRobotMap {
  std::string mapID;
  std::string mapName;
  engine::Vector2 mapSize;  // in cells
  float resolution = 50;    // millimetres per cell
  std::vector<NativeRobotMapRoom> rooms;
  std::vector<NativeRobotMapDecoration> decorations;
  std::string previewImageFilePath;
  std::string mapData;  // base64 of one LZ4 raw block, one byte per cell, rows from the top
  RobotMapAngle mapAngle = RobotMapAngle::ANGLE_0;
  // Absent when the host sends none; an entry may be null.
  std::optional<std::vector<std::optional<RobotAreaInfo>>> areaInfo;
  int32_t extentLength = 4000;  // margin in millimetres
  QUILL_RECORD(mapID, mapName, mapSize, resolution, rooms, decorations, previewImageFilePath, mapData, mapAngle,
               areaInfo, extentLength)
};

struct FetchRobotMapResponse {
  std::vector<NativeRobotMap> maps;
  QUILL_RECORD(maps)
};

}  // namespace quill
