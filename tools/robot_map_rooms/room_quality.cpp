/*
 * Scores parsed rooms against a map's true areas by painting the room outlines back onto the
 * padded cell grid and counting shared cells. MeasureRooms calls RasteriseRooms for one owner per
 * cell, tallies overlaps with the truth, and derives IoU in both directions, per area and per
 * room. FailedParse builds the same report without rooms, so both outcomes can be averaged and
 * printed alike. IsClosedClockwise stands apart and checks only the outline's shape.
 */
#include "robot_map_rooms/room_quality.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/format.h"
#include "geometry/math_utils.h"

namespace quill::robotmap {
namespace {

// Takes only each wall's start, so the polygon matches the outline only if every wall begins where
// the previous one ends.
std::vector<engine::Vector2> Corners(const RoomModel& room, float scale) {
  std::vector<engine::Vector2> out;
  // Rooms stand at z = -row: back to rows growing downward.
  for (const auto& wall : room.linearWalls()) out.push_back({wall->start().x / scale, -wall->start().z / scale});
  return out;
}

}  // namespace

// Every area weighs the same whatever its cell count; a report without areas gives 0 rather than
// dividing by zero.
double QualityReport::meanIoU() const {
  if (regions.empty()) return 0;
  double sum = 0;
  for (const RegionScore& r : regions) sum += r.iou;
  return sum / static_cast<double>(regions.size());
}

double QualityReport::meanRoomIoU() const {
  if (roomIoU.empty()) return 0;
  double sum = 0;
  for (double v : roomIoU) sum += v;
  return sum / static_cast<double>(roomIoU.size());
}

// Starts from 1, the highest possible IoU, so that the first area always sets the minimum.
double QualityReport::minIoU() const {
  double m = regions.empty() ? 0 : 1;
  for (const RegionScore& r : regions) m = std::min(m, r.iou);
  return m;
}

std::string QualityReport::Text() const {
  std::string out;
  for (const RegionScore& r : regions) {
    out += "area " + std::to_string(r.area) + " (" + std::to_string(r.cells) + " cells): ";
    out += r.room >= 0 ? "room " + std::to_string(r.room) + " IoU " + engine::ToText(std::round(r.iou * 1000) / 1000)
                       : "no room";
    out += "\n";
  }
  out += "regions without a room: " + std::to_string(missing.size());
  for (int m : missing) out += " " + std::to_string(m);
  if (failed) out += "\nparse failed: every area scores 0";
  out += "\nmean IoU per true area " + engine::ToText(std::round(meanIoU() * 1000) / 1000) + ", lowest " +
         engine::ToText(std::round(minIoU() * 1000) / 1000) + "\n";
  out += "mean IoU per room " + engine::ToText(std::round(meanRoomIoU() * 1000) / 1000) + " (" +
         std::to_string(roomIoU.size()) + " rooms)\n";
  out += "straight walls: " + std::to_string(straightWalls) + " of " + std::to_string(walls) + " (" +
         engine::ToText(std::round(straightness() * 1000) / 1000) + ")\n";
  return out;
}

std::vector<int> RasteriseRooms(const std::vector<std::shared_ptr<RoomModel>>& rooms, float resolution, int rows,
                                int cols) {
  // Holds one room index per cell, so where rooms overlap the later one overwrites the earlier and
  // the cell counts for it alone.
  std::vector<int> owner(static_cast<size_t>(rows) * cols, -1);
  const float scale = resolution / 1000.f;
  for (size_t i = 0; i < rooms.size(); ++i) {
    const std::vector<engine::Vector2> poly = Corners(*rooms[i], scale);
    // A skipped room keeps its index but owns no cells, so it later scores 0.
    if (poly.size() < 3) continue;
    float minY = poly[0].y, maxY = poly[0].y;
    for (const auto& p : poly) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    // Scanlines through cell centres: cell (x, y) spans corners (x - 1, y - 1) to (x, y).
    const int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(rows - 1, static_cast<int>(std::ceil(maxY)) + 1);
    std::vector<float> xs;
    for (int y = y0; y <= y1; ++y) {
      const float cy = static_cast<float>(y) - 0.5f;
      xs.clear();
      for (size_t k = 0; k < poly.size(); ++k) {
        const engine::Vector2 a = poly[k], b = poly[(k + 1) % poly.size()];
        // The half-open test counts a corner lying on the scanline once for a passing outline,
        // which keeps the crossings paired. It also skips horizontal edges, so b.y - a.y is never
        // zero here.
        if ((a.y <= cy) != (b.y <= cy)) xs.push_back(a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x));
      }
      std::sort(xs.begin(), xs.end());
      // Sorted crossings alternate between entering and leaving, so a concave room can fill
      // several spans in one row.
      for (size_t k = 0; k + 1 < xs.size(); k += 2) {
        // Centres cx = x - 0.5 with xs[k] < cx < xs[k + 1].
        const int xa = std::max(0, static_cast<int>(std::floor(xs[k] + 0.5f)) + 1);
        // Crossings at 2 and 5 give xa = 3 and xb = 5, the cells with centres 2.5, 3.5 and 4.5.
        const int xb = std::min(cols - 1, static_cast<int>(std::ceil(xs[k + 1] + 0.5f)) - 1);
        for (int x = xa; x <= xb; ++x) owner[static_cast<size_t>(y) * cols + x] = static_cast<int>(i);
      }
    }
  }
  return owner;
}

QualityReport MeasureRooms(const std::vector<std::shared_ptr<RoomModel>>& rooms, const TruthGrid& truth,
                           float resolution, int margin) {
  QualityReport report;
  const int rows = truth.height + 2 * margin, cols = truth.width + 2 * margin;
  const std::vector<int> owner = RasteriseRooms(rooms, resolution, rows, cols);
  // Counts a room's cells over the whole padded grid, including those on unlabelled truth cells or
  // in the margin, so a room that spills past its area loses IoU.
  std::vector<int> roomCells(rooms.size(), 0);
  for (int o : owner)
    if (o >= 0) ++roomCells[o];
  // overlap[(region, room)] and region sizes.
  std::map<int, int> regionCells;
  std::map<std::pair<int, int>, int> overlap;
  for (int y = 0; y < truth.height; ++y)
    for (int x = 0; x < truth.width; ++x) {
      const int region = truth.labels[static_cast<size_t>(y) * truth.width + x];
      if (!region) continue;
      ++regionCells[region];
      const int o = owner[static_cast<size_t>(y + margin) * cols + (x + margin)];
      if (o >= 0) ++overlap[{region, o}];
    }
  // Intersection over union: an area of 100 cells and a room of 90 sharing 80 give 80 / 110, about
  // 0.727. Pairs that share nothing return before the division, which also covers a room and area
  // without common cells.
  auto iouOf = [&](int region, int cells, size_t room) {
    const auto it = overlap.find({region, static_cast<int>(room)});
    if (it == overlap.end()) return 0.0;
    return static_cast<double>(it->second) / (cells + roomCells[room] - it->second);
  };
  for (const auto& [region, cells] : regionCells) {
    RegionScore score{region, cells, -1, 0};
    // Matching is not exclusive: one room covering two areas of 50 cells exactly is the best room
    // of both, at 0.5 each. The strict comparison keeps the lowest index on a tie and leaves -1
    // when nothing overlaps.
    for (size_t i = 0; i < rooms.size(); ++i) {
      const double iou = iouOf(region, cells, i);
      if (iou > score.iou) score.iou = iou, score.room = static_cast<int>(i);
    }
    if (score.room < 0) report.missing.push_back(region);
    report.regions.push_back(score);
  }
  for (size_t i = 0; i < rooms.size(); ++i) {
    double best = 0;
    for (const auto& [region, cells] : regionCells) best = std::max(best, iouOf(region, cells, i));
    report.roomIoU.push_back(best);
  }
  for (const auto& room : rooms)
    for (const auto& wall : room->linearWalls()) {
      ++report.walls;
      const auto a = wall->start(), b = wall->end();
      // Having either coordinate equal within the tolerance is enough, so a wall of no length
      // counts as straight too.
      if (std::fabs(a.x - b.x) < 1e-5f || std::fabs(a.z - b.z) < 1e-5f) ++report.straightWalls;
    }
  return report;
}

// With no rooms or walls recorded, meanRoomIoU() is 0 while straightness() stays at 1, so the
// latter says nothing about a failed parse.
QualityReport FailedParse(const TruthGrid& truth) {
  QualityReport report;
  report.failed = true;
  std::map<int, int> regionCells;
  for (uint8_t v : truth.labels)
    if (v) ++regionCells[v];
  for (const auto& [region, cells] : regionCells) {
    report.regions.push_back({region, cells, -1, 0});
    report.missing.push_back(region);
  }
  return report;
}

bool IsClosedClockwise(const RoomModel& room) {
  const auto& walls = room.linearWalls();
  if (walls.size() < 4) return false;
  for (size_t i = 0; i < walls.size(); ++i) {
    // The modulo compares the last wall's end with the first wall's start, which closes the loop.
    const auto e = walls[i]->end(), s = walls[(i + 1) % walls.size()]->start();
    if (std::fabs(e.x - s.x) > 1e-5f || std::fabs(e.z - s.z) > 1e-5f) return false;
  }
  std::vector<engine::Vector2> pts;
  for (const auto& w : walls) pts.push_back({w->start().x, w->start().z});
  // The strict comparison also rejects an outline whose signed area is zero.
  return MathUtils::SignedPolygonArea(pts) > 0;
}

}  // namespace quill::robotmap
