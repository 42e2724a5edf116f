// Turns a robot vacuum's saved map (an area grid the robot labelled cell by cell) into rooms with
// straight walls: decode, turn upright, tidy and square the areas, let furniture enlarge the areas
// hiding under it, close narrow gaps between neighbours, true the outer walls, then trace every
// area's outline.
//
// Results depend on orders and snapshots on purpose: the tidying tables reuse the slot freed last,
// area tables keep first-appearance order, point maps store each cell's value and kind as they
// were when built, and run lists are not updated by the fills of their own step.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/math_utils.h"
#include "host/robot_map_records.h"
#include "model/building_model.h"
#include "model/location_model.h"
#include "model/room_model.h"

namespace quill {

// A parse that cannot go on: bad map data, host numbers out of range, a read past the grid, an
// outline that does not close. The caller takes the map's legacy rooms instead.
class RobotMapParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RobotBitMapParser {
 public:
  static constexpr int VALUE_BARRIER = 0;
  static constexpr int VALUE_ROOM_MIN = 1;
  static constexpr int VALUE_ROOM_MAX = 100;
  static constexpr int VALUE_BLANK = 127;
  static constexpr int VALUE_INVALID = 255;

  static constexpr int TYPE_OUT_SIDE = -1;
  static constexpr int TYPE_CONNER_LT = 1;
  static constexpr int TYPE_CONNER_RT = 2;
  static constexpr int TYPE_CONNER_RB = 3;
  static constexpr int TYPE_CONNER_LB = 4;
  static constexpr int TYPE_CONNER_DENT = 5;
  static constexpr int TYPE_SIDE_TOP = 6;
  static constexpr int TYPE_SIDE_RIGHT = 7;
  static constexpr int TYPE_SIDE_BOTTOM = 8;
  static constexpr int TYPE_SIDE_LEFT = 9;

  // Host limits checked before anything is allocated.
  static constexpr int kMaxMapSide = 8192;
  static constexpr int64_t kMaxMapCells = 16 * 1024 * 1024;
  static constexpr int kMaxMargin = 1024;
  // The band the first shaping sequence leaves alone: a fixed 80 cells, whatever the margin.
  static constexpr int kShapingBand = 80;
  // The noise floor. A robot vacuum (about 0.33 m across) cannot drive into anything narrower
  // than a quarter metre nor map 0.1 m2 (40 cells of 5 cm) by driving in it, so a piece of an
  // area below either is a sensing artefact, not a room. Such pieces are dropped (with a log line)
  // when the map is decoded and again when rooms are made; every larger area stays a room.
  static constexpr float kMinRoomAreaM2 = 0.1f;
  static constexpr float kMinRoomSideM = 0.25f;

  // Class-wide tuning; a parse copies it when it starts.
  struct Tuning {
    int MIN_BUMP_WIDTH = 3;
    int MIN_WALL_LEN = 5;
    int MAX_ALIGN_OFFSET_OUT_WALL = 3;
    int MAX_ALIGN_OFFSET_INNER_WALL = 2;  // read by no pass
    int MAX_ALIGN_OFFSET_WALL = 4;
    int DECORATION_MAX_DISTANCE = 5;
    float DECORATION_VALID_OVERLAP_PERCENT = 0.05f;
    bool enableDecoration = true;
  };
  static Tuning& tuning();
  static void ResetTuning() { tuning() = Tuning{}; }

  // A straight run of one area's cells along a row or a column, start to end in travel order.
  struct ValueLine {
    int value = 0;
    int startX = 0, startY = 0, endX = 0, endY = 0;
    bool isRowLine = false;
    bool hasFittingEdges = false;

    ValueLine() = default;
    ValueLine(int v, int x, int y, bool rowLine) : value(v), startX(x), startY(y), endX(x), endY(y), isRowLine(rowLine) {}
    int minX() const { return startX < endX ? startX : endX; }
    int maxX() const { return startX < endX ? endX : startX; }
    int minY() const { return startY < endY ? startY : endY; }
    int maxY() const { return startY < endY ? endY : startY; }
    int start() const { return isRowLine ? startX : startY; }
    int end() const { return isRowLine ? endX : endY; }
    // Cells less one for a single cell: 0 for one cell, n for n >= 2 cells.
    int length() const;
    bool hasIntersectionX(const ValueLine& other) const;
    bool hasIntersectionY(const ValueLine& other) const;
    std::string ToString() const;
    bool SamePlace(const ValueLine& o) const {
      return value == o.value && startX == o.startX && startY == o.startY && endX == o.endX && endY == o.endY &&
             isRowLine == o.isRowLine;
    }
  };

  struct MapPoint {
    int x = 0, y = 0;
    int value = 0;
    int type = TYPE_OUT_SIDE;
    friend bool operator==(const MapPoint& a, const MapPoint& b) { return a.x == b.x && a.y == b.y; }
  };

  // Boundary cells of a grid as they were when built: value 0 means no point.
  struct PointMap {
    int rows = 0, cols = 0;
    std::vector<uint8_t> values;
    std::vector<int8_t> types;
    bool has(int x, int y) const {
      return x >= 0 && y >= 0 && x < cols && y < rows && values[static_cast<size_t>(y) * cols + x] != 0;
    }
    int value(int x, int y) const { return values[static_cast<size_t>(y) * cols + x]; }
    int type(int x, int y) const { return types[static_cast<size_t>(y) * cols + x]; }
    // The point at (x, y); a parse error when there is none.
    MapPoint at(int x, int y) const;
  };

  using LineLists = std::vector<std::vector<ValueLine>>;  // one list per row or column

  struct AreaInfo {
    int value = 0;
    std::vector<ValueLine> topLines, bottomLines, leftLines, rightLines;
    void AddLine(int type, const ValueLine& line);
  };

  struct DecorationOverlapInfo {
    int value = 0;
    int startX = 0, endX = 0, startY = 0, endY = 0;
    std::vector<int> roomPointNumRow, roomPointNumCol;
    int overlapPointNum = 0;
    float overlapPercent = 0;

    DecorationOverlapInfo() = default;
    DecorationOverlapInfo(int v, int sx, int ex, int sy, int ey);
    int rows() const { return endY - startY + 1; }
    int columns() const { return endX - startX + 1; }
    void OnFillEnd();
    bool HasPointOutside() const { return overlapPointNum < rows() * columns(); }
  };

  // Tables keyed by area id that keep the order in which areas first appear.
  template <class T>
  struct AreaTable {
    std::vector<T> items;
    std::array<int16_t, 101> index;
    AreaTable() { index.fill(-1); }
    T* find(int id) { return id >= 0 && id <= 100 && index[id] >= 0 ? &items[index[id]] : nullptr; }
    const T* find(int id) const { return id >= 0 && id <= 100 && index[id] >= 0 ? &items[index[id]] : nullptr; }
    T& add(int id, T item) {
      index[id] = static_cast<int16_t>(items.size());
      items.push_back(std::move(item));
      return items.back();
    }
    void erase(int id);
  };

  struct Outline {
    int value = 0;
    std::vector<engine::Vector2Int> corners;  // cell-corner units of the padded grid
  };

  using Grid = MathUtils::Grid<uint8_t>;  // [row][column]; every cell 0 or an area id

  RobotBitMapParser();

  // One room per area left after all passes, in the reading order of their first boundary cells;
  // an empty list when no area is left. `roomText` names areas without a name. When the map is
  // turned, its decoration points are rewritten into the turned frame. Throws RobotMapParseError.
  std::vector<std::shared_ptr<RoomModel>> ParseRobotMap(NativeRobotMap& nativeRobotMap, const BuildingModel* building,
                                                        std::string_view roomText = "Room");
  static RobotMapAngle GetAngleIn3D(RobotMapAngle angle);

  static bool isRoom(int value) { return value >= VALUE_ROOM_MIN && value <= VALUE_ROOM_MAX; }

  // ---- The passes, open for tests: each works on the parser's grid.
  // Steps before shaping: margin, decoding, turning (decoration points too).
  void DecodeAndTurn(NativeRobotMap& map);
  void decodeData(const NativeRobotMap& map);
  void SetGrid(Grid grid);  // also sets the sizes
  const Grid& grid() const { return orgPointMapData; }
  // For writing cells from outside the passes: the kept point map is rebuilt on next use.
  Grid& grid() {
    liveValid_ = false;
    return orgPointMapData;
  }
  int extent() const { return extentPoints; }
  void setExtent(int m) { extentPoints = m; }
  void setTuning(const Tuning& t) { tuning_ = t; }

  void createBoundaryLinePoints(PointMap& out) const;
  PointMap createBoundaryLinePoints() const;
  ValueLine findValueLine(const PointMap& pm, const MapPoint& point, bool needRow) const;
  void GetTopAndBtnLines(const PointMap& pm, LineLists& topLines, LineLists& bottomLines) const;
  void GetLeftAndRightLines(const PointMap& pm, LineLists& leftLines, LineLists& rightLines) const;
  static int GetLineValidLen(const std::vector<ValueLine>& lineList, const ValueLine& line);
  void FillRect(int value, int startX, int startY, int endX, int endY, bool force);
  int MoveAreaLine(const ValueLine* line, int lineType, int offset);

  // Row and column tidying never remove an area that could be a room (one above the noise floor)
  // whole, and a run of one area that another area's run comes back over is overwritten only when
  // it holds at most SliverCells() cells of its own area (twice MIN_BUMP_WIDTH); a longer run
  // stays, and the other area's run starts again after it.
  int SliverCells() const;
  void FillGapsInAreaX(bool ignoreExtentPoints);
  void FillGapsInAreaY(bool ignoreExtentPoints);
  const PointMap& optimizeAreaShape(bool ignoreExtentPoints);
  void fillAreaCorner(const PointMap& pm, const MapPoint& areaFirstPoint);
  void FillConner(const MapPoint& start, const MapPoint& end);
  bool filledCorner(int id) const { return filledConnerArae[id]; }

  bool FillDecorations(const NativeRobotMap& map);
  std::optional<DecorationOverlapInfo> DetermineDecorationOnwer(int startX, int endX, int startY, int endY);
  AreaTable<DecorationOverlapInfo> FindeOverlapArea(int startX, int endX, int startY, int endY) const;
  static int GetIndexOfMaxValue(const std::array<int, 101>& table);

  AreaTable<AreaInfo> GetAreaOutLines();
  void ExpandAreas(const AreaTable<AreaInfo>& floorLinesMap, const DecorationOverlapInfo& decoration);
  AreaTable<AreaInfo> FindNearbyLines(const AreaTable<AreaInfo>& floorLinesMap,
                                      const DecorationOverlapInfo& decoration) const;
  void MoveLineForDecoration(const AreaTable<AreaInfo>& allLinesMap, const AreaInfo& nearbyLineInfo,
                             const DecorationOverlapInfo& decoration);
  std::optional<ValueLine> FindVirticalLineInOrgMap(const ValueLine& orgLine, bool isRight) const;

  void FillGapsBetweenAreas(const PointMap& pm);
  void FillGapsBetweenAreasTB(const PointMap& pm);
  void FillGapsBetweenAreasLR(const PointMap& pm);
  void truingFloorPlanV(const PointMap& pm);
  void truingFloorPlanH(const PointMap& pm);

  // With a resolution (mm per cell), pieces below the noise floor are passed over (logged) and
  // the area's next piece in reading order is tried; without one every first piece counts.
  std::vector<Outline> GetAllRoomBoundaryPoints(const PointMap& pm, float noiseFloorResolution = 0) const;
  std::vector<engine::Vector2Int> GetAreaBoundaryPoints(const PointMap& pm, const MapPoint& firstPoint,
                                                        int boundaryCells) const;
  // The exact outline of the 4-connected piece of the area that holds `first`, in the corners of
  // the outline walk (cell-corner units, clockwise with rows growing downward, first corner the
  // top-right one of the first row run). Always closes.
  std::vector<engine::Vector2Int> TraceAreaOutline(int firstX, int firstY) const;
  // Walls a few degrees off the grid (a scan taken at a slant): the angle in degrees at which the
  // areas' edges run, found among -8..8 degrees; 0 when they run along the grid (within 0.75
  // degrees) or no angle stands out. The parse then works on the grid turned straight
  // (Deskew) and turns its outlines back, so rooms keep the walls' slant and stay square.
  double EstimateSkew() const;
  void Deskew(double degrees);
  double skewDegrees() const { return skew_; }
  // Areas below the noise floor (cells of one area id over the whole grid, and their bounds) are
  // cleared, each with a log line.
  void DropNoiseAreas(float resolution);
  // Whether an outline (cell-corner units) at `resolution` mm per cell is below the noise floor.
  static bool BelowNoiseFloor(const std::vector<engine::Vector2Int>& corners, float resolution);
  std::vector<std::shared_ptr<RoomModel>> CreateRooms(const PointMap& pm, const NativeRobotMap& robotMap,
                                                      const BuildingModel* building, std::string_view roomText);

  // Debug dumps from row and column 80 on.
  std::string printData(const Grid& data, std::string_view tag = {}) const;
  std::string printMapPoints(const PointMap& mapPoints) const;
  static char TestGetPrintChar(int areaValue);

  // The point map of the grid as it stands. Kept between calls: only the cells changed since
  // the last call (and their neighbours) are redone. Valid until the next call or grid write.
  const PointMap& LivePoints();

  // Point-map builds since the parser was made, whole or in part (the benchmark's view).
  int pointMapBuilds() const { return pointMapBuilds_; }

 private:
  uint8_t cell(int x, int y) const { return orgPointMapData.at(y, x); }
  uint8_t& cell(int x, int y) { return orgPointMapData.at(y, x); }
  bool inGrid(int x, int y) const { return x >= 0 && y >= 0 && x < _MapWidth && y < _MapHeight; }
  uint8_t checkedCell(int x, int y) const;
  void Shape(bool ignoreExtentPoints);
  void CountAreaCells(std::array<int, 101>& counts) const;
  void RestoreVanishedAreas(const std::array<int, 101>& before, const Grid& snapshot);
  void MarkDirty(int x0, int y0, int x1, int y1);

  Grid orgPointMapData;
  int _MapHeight = 0;
  int _MapWidth = 0;
  int extentPoints = 80;
  std::array<bool, 101> filledConnerArae{};
  Tuning tuning_;
  mutable int pointMapBuilds_ = 0;
  PointMap live_;
  bool liveValid_ = false;
  Grid transposed_;
  // Cells changed since the squaring point map was last brought up to date: x0 > x1 when none.
  int dirtyX0_ = 1, dirtyY0_ = 1, dirtyX1_ = 0, dirtyY1_ = 0;
  std::array<int, 101> tally_{};
  float resolution_ = 50;  // of the map being made into rooms (the noise floor of its outlines)
  // The turn Deskew applied: a point q of the straightened grid (cell units, corners at whole
  // numbers) lies at c + R(skew) (q - c') on the decoded grid.
  double skew_ = 0, skewCos_ = 1, skewSin_ = 0;
  double skewCx_ = 0, skewCy_ = 0, skewOx_ = 0, skewOy_ = 0;
  engine::Vector2 Unskew(double x, double y) const;
};

}  // namespace quill
