/*
 * Assembles the three sample robot map records. Size, furniture and cell grid of a map are all
 * looked up by the same index in the sample grid functions, so the record, its decorations and its
 * encoded map text describe one layout. Names, angle and area labels are passed in by hand and
 * must be kept in step with that shape.
 */
#include "host/desktop/sample_robot_maps.h"

#include <array>
#include <initializer_list>

#include "host/map_data_codec.h"
#include "host/desktop/sample_map_grids.h"

namespace quill::desktop {
namespace {

// The static initialiser encodes all three grids on the first call, whichever index is asked for.
// The index is not checked, so it must be below kSampleMapCount.
const std::string& MapDataText(size_t index) {
  static const std::array<std::string, kSampleMapCount> texts = [] {
    std::array<std::string, kSampleMapCount> all;
    for (size_t i = 0; i < kSampleMapCount; ++i) all[i] = EncodeMapData(SampleMapGrid(i));
    return all;
  }();
  return texts[index];
}

NativeRobotMapRoom Room(std::string id, std::string name, engine::Vector2 a, engine::Vector2 b) {
  NativeRobotMapRoom room;
  room.roomID = std::move(id);
  room.roomName = std::move(name);
  room.points = {a, b};
  return room;
}

// Numbers the names from 1 in list order, matching the grid's area cells 1..4: the first name
// labels the cells with value 1.
std::vector<std::optional<RobotAreaInfo>> Areas(std::initializer_list<const char*> names) {
  std::vector<std::optional<RobotAreaInfo>> areas;
  int num = 1;
  for (const char* name : names) areas.push_back(RobotAreaInfo{name, num++});
  return areas;
}

// `angle` must agree with the shape's quarter-turn count, since the grid is generated already
// turned: index 1 has angle 1 in its shape and gets ANGLE_90 here.
NativeRobotMap Map(size_t index, std::string id, std::string name, RobotMapAngle angle,
                   std::vector<std::optional<RobotAreaInfo>> areas, std::vector<NativeRobotMapDecoration> decorations,
                   const std::string& preview) {
  const AreaGridShape shape = SampleMapShape(index);
  NativeRobotMap map;
  map.mapID = std::move(id);
  map.mapName = std::move(name);
  map.mapSize = {static_cast<float>(shape.width), static_cast<float>(shape.height)};
  map.resolution = 50;
  // The same four rooms on every map; some corners lie outside the smaller maps.
  map.rooms = {Room("1", "", {97, 68}, {198, 6}), Room("empty_room_id", "", {5, 100}, {49, 71}),
               Room("wall_room_id", "", {38, 78}, {199, 6}), Room("2", "地图名", {46, 68}, {113, 13})};
  map.decorations = std::move(decorations);
  map.previewImageFilePath = preview;
  map.mapData = MapDataText(index);
  map.mapAngle = angle;
  map.areaInfo = std::move(areas);
  map.extentLength = 4000;
  return map;
}

}  // namespace

std::vector<NativeRobotMap> SampleRobotMaps(const std::string& previewImageFilePath) {
  // The decorations are the grid shapes' furniture, so the holes in the grids sit under them.
  auto decorations = [](size_t index, int32_t type) {
    std::vector<NativeRobotMapDecoration> list;
    const AreaGridShape shape = SampleMapShape(index);
    for (const GridRect& r : shape.furniture)
      list.push_back({type, {{r.x0, r.y0}, {r.x1, r.y1}}, shape.furnitureRotation});
    return list;
  };
  std::vector<NativeRobotMap> maps;
  maps.push_back(Map(0, "1688720213", "Map_1", RobotMapAngle::ANGLE_0, Areas({"Room1", "Room2", "Room3", "Room4"}),
                     decorations(0, 101), previewImageFilePath));
  maps.push_back(Map(1, "22222222", "Map_2", RobotMapAngle::ANGLE_90, Areas({"Room5", "Room6", "Room7", "Room8"}),
                     decorations(1, 2), previewImageFilePath));
  // The empty decoration list matches shape 2, which has no furniture.
  maps.push_back(Map(2, "33333", "QB-R2", RobotMapAngle::ANGLE_0, Areas({"Room1", "Room2", "Room3", "Room4"}), {},
                     previewImageFilePath));
  return maps;
}

}  // namespace quill::desktop
