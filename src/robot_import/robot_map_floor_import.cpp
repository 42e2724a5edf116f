/*
 * Prepares the data context for a robot map, appends a floor and fills it with what
 * ConvertRobotMap returns. Existing room names go into the naming first, so the new rooms are
 * numbered around them. The floor shares its models with the returned result, and it stays in the
 * building even when the conversion gives no room.
 */
#include "robot_import/robot_map_floor_import.h"

#include "services/zent_logger.h"

namespace quill {

RobotMapFloorImport ImportRobotMapIntoNewFloor(ALDataContext& data, NativeRobotMap& map, RobotImportNaming naming,
                                               float alignTolerance) {
  RobotMapFloorImport out;
  data.currentPopupControlType = CurrentPopupControlType::non;
  data.currentEditFloorTarget = EditFloorTarget::Room;
  data.robotMatchLocationList.clear();
  const std::shared_ptr<BuildingModel>& building = data.buildingModel();
  if (!building) {
    ZentLogger::LogError("robot map import without a building; nothing imported");
    return out;
  }
  // The names of the building's rooms, taken before the new floor exists.
  for (const std::string& name : BuildingRoomNames(building.get())) naming.taken.insert(name);
  out.floor = data.AddNewFloor();
  if (!out.floor) return out;
  // The new floor is the last one: in a building of three it has index 2.
  out.floorIndex = building->floorCount() - 1;
  out.result = ConvertRobotMap(map, building.get(), std::move(naming), alignTolerance);
  out.floor->rooms = out.result.rooms;
  out.floor->decorations = out.result.decorations;
  data.robotMatchLocationList = out.result.matchedLocationNames;
  if (out.result.rooms.empty()) ZentLogger::LogWarning("robot map " + map.mapID + " import left its floor empty");
  return out;
}

}  // namespace quill
