// How well the rooms of a parse match a map's truth (rooms rasterised back onto the padded grid):
// per true area, its IoU with its best room (0 for an area without a room, and for every area of
// a failed parse); per room, its IoU with its best true area; and the share of outline walls that
// run along an axis.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/room_model.h"
#include "robot_map_rooms/map_families.h"

namespace quill::robotmap {

struct RegionScore {
  int area = 0;       // truth region id
  int cells = 0;      // its cells
  int room = -1;      // index of its best room (highest IoU); -1 for none
  double iou = 0;
};

struct QualityReport {
  std::vector<RegionScore> regions;
  std::vector<int> missing;  // truth regions without a room
  std::vector<double> roomIoU;  // per room, its IoU with its best true area
  bool failed = false;           // the parse failed: every area scores 0
  int walls = 0;
  int straightWalls = 0;
  double straightness() const { return walls ? static_cast<double>(straightWalls) / walls : 1.0; }
  // Mean IoU per true area: the figure the families are held to.
  double meanIoU() const;
  double minIoU() const;
  // Mean IoU per room (rooms that stand for no true area score 0).
  double meanRoomIoU() const;
  std::string Text() const;
};

// Which padded-grid cell each room covers: a cell belongs to a room when its centre lies inside
// the room's outline. -1 for none; rows x cols of the padded grid.
std::vector<int> RasteriseRooms(const std::vector<std::shared_ptr<RoomModel>>& rooms, float resolution, int rows,
                                int cols);

// `margin`: the parser's margin in cells; the truth's cell (c, r) is the padded cell (c + margin,
// r + margin).
QualityReport MeasureRooms(const std::vector<std::shared_ptr<RoomModel>>& rooms, const TruthGrid& truth,
                           float resolution, int margin);
// The report of a parse that failed: every true area without a room, scoring 0.
QualityReport FailedParse(const TruthGrid& truth);

// Outline checks: at least 4 corners, each wall starting where the one before ends, and the
// turning of an outline walked clockwise with rows growing downward (a positive signed area in
// (x, z) as MathUtils::SignedPolygonArea counts it, once the corners are reversed into walls).
bool IsClosedClockwise(const RoomModel& room);

}  // namespace quill::robotmap
