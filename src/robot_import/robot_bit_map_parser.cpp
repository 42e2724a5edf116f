/*
 * Turns a robot vacuum's room bitmap into room models with walls. ParseRobotMap runs the steps:
 * decode and turn the cells, drop specks, straighten a slanted scan, tidy and square the areas,
 * grow them around furniture, close gaps, align outer walls, then trace outlines into rooms. The
 * steps share one grid, orgPointMapData, in which a cell holds its area's number or 0. Code that
 * changes cells must call MarkDirty or clear liveValid_, because LivePoints derives the boundary
 * cells from the grid and refreshes only what was reported. Unusable map data ends in a
 * RobotMapParseError, while most unusable furniture is only logged and skipped.
 */
#include "robot_import/robot_bit_map_parser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/base/format.h"
#include "host/map_data_codec.h"
#include "model/walls_from_points.h"
#include "services/zent_logger.h"

namespace quill {
namespace {

using ValueLine = RobotBitMapParser::ValueLine;
using MapPoint = RobotBitMapParser::MapPoint;
using PointMap = RobotBitMapParser::PointMap;

// Marked noreturn, so callers can use it as the last word of a branch without returning a value
// afterwards.
[[noreturn]] void Fail(const std::string& message) { throw RobotMapParseError(message); }

// Kind of a boundary cell from which direct neighbours hold the same area: bit 3 above, 2 left,
// 1 below, 0 right.
constexpr std::array<int8_t, 16> MakeKindTable() {
  std::array<int8_t, 16> t{};
  // The default covers the patterns not listed below. Among them is 0b1111, where the four direct
  // neighbours match and only a diagonal one differs: the inner corner of an L-shaped area.
  for (auto& k : t) k = RobotBitMapParser::TYPE_CONNER_DENT;
  // Read as above, left, below, right: 0b0011 has its area below and to the right, so the cell is
  // the area's left top corner. 0b0111 lacks only the cell above, which makes it part of a top
  // side.
  t[0b0011] = RobotBitMapParser::TYPE_CONNER_LT;
  t[0b0110] = RobotBitMapParser::TYPE_CONNER_RT;
  t[0b1100] = RobotBitMapParser::TYPE_CONNER_RB;
  t[0b1001] = RobotBitMapParser::TYPE_CONNER_LB;
  t[0b0111] = RobotBitMapParser::TYPE_SIDE_TOP;
  t[0b1110] = RobotBitMapParser::TYPE_SIDE_RIGHT;
  t[0b1101] = RobotBitMapParser::TYPE_SIDE_BOTTOM;
  t[0b1011] = RobotBitMapParser::TYPE_SIDE_LEFT;
  return t;
}
constexpr std::array<int8_t, 16> kKind = MakeKindTable();

std::string FloatText(float v) { return engine::ToText(v); }

// Declared ahead because LivePoints uses it before its definition further down.
void BuildPoints(const RobotBitMapParser::Grid& g, PointMap& pm, int x0, int y0, int x1, int y1);

}  // namespace

// ---------------------------------------------------------------------------------------------
// Small types

RobotBitMapParser::Tuning& RobotBitMapParser::tuning() {
  // One set of values for the whole program. ParseRobotMap copies it at its start, so a change
  // made during a parse takes effect with the next one.
  static Tuning t;
  return t;
}

// Counts cells with both ends included: a run from 3 to 7 has length 5. A run that starts and ends
// on the same cell gives 0, not 1, so length checks treat it as shorter than anything.
int ValueLine::length() const {
  if (startX != endX) return std::abs(endX - startX) + 1;
  if (startY != endY) return std::abs(endY - startY) + 1;
  return 0;
}

// Two runs must share more than one end cell: 1..5 and 5..9 don't intersect, 1..5 and 4..9 do. A
// run that lies wholly inside the other counts too, and the order of the two doesn't matter.
bool ValueLine::hasIntersectionX(const ValueLine& o) const {
  return (minX() >= o.minX() && minX() < o.maxX()) || (o.maxX() >= maxX() && o.minX() < maxX()) ||
         (o.minX() >= minX() && maxX() >= o.maxX()) || (minX() >= o.minX() && o.maxX() >= maxX());
}

// The same rule as hasIntersectionX, applied to rows.
bool ValueLine::hasIntersectionY(const ValueLine& o) const {
  return (minY() >= o.minY() && minY() < o.maxY()) || (o.maxY() >= maxY() && o.minY() < maxY()) ||
         (o.minY() >= minY() && maxY() >= o.maxY()) || (minY() >= o.minY() && o.maxY() >= maxY());
}

std::string ValueLine::ToString() const {
  return std::to_string(value) + ":(" + std::to_string(startX) + "," + std::to_string(startY) + ") ->(" +
         std::to_string(endX) + "," + std::to_string(endY) + ")";
}

// Throws where there is no boundary cell, so the walks along an outline stop with a message and
// don't go on from a blank cell.
MapPoint PointMap::at(int x, int y) const {
  if (!has(x, y)) Fail("no boundary point at (" + std::to_string(x) + "," + std::to_string(y) + ")");
  const size_t i = static_cast<size_t>(y) * cols + x;
  return {x, y, values[i], types[i]};
}

// Only the four side kinds have a list; a run given with a corner kind is dropped.
void RobotBitMapParser::AreaInfo::AddLine(int type, const ValueLine& line) {
  switch (type) {
    case TYPE_SIDE_TOP: topLines.push_back(line); break;
    case TYPE_SIDE_RIGHT: rightLines.push_back(line); break;
    case TYPE_SIDE_BOTTOM: bottomLines.push_back(line); break;
    case TYPE_SIDE_LEFT: leftLines.push_back(line); break;
    default: break;
  }
}

// The counters start at zero, one for each row and column of the furniture's box. The max with 0
// keeps a reversed range from becoming a huge size.
RobotBitMapParser::DecorationOverlapInfo::DecorationOverlapInfo(int v, int sx, int ex, int sy, int ey)
    : value(v), startX(sx), endX(ex), startY(sy), endY(ey),
      roomPointNumRow(static_cast<size_t>(std::max(0, ey - sy + 1))),
      roomPointNumCol(static_cast<size_t>(std::max(0, ex - sx + 1))) {}

void RobotBitMapParser::DecorationOverlapInfo::OnFillEnd() {
  // The rows alone give the total, because the columns count the same cells a second time. The sum
  // is added to the field, so this must run once, after the counting.
  for (int n : roomPointNumRow) overlapPointNum += n;
  const int cells = rows() * columns();
  // The share of the box the area covers: 30 cells in a box of 10 by 12 give 0.25. An empty box
  // gives 0, which avoids a division by zero.
  overlapPercent = cells > 0 ? static_cast<float>(overlapPointNum) / static_cast<float>(cells) : 0.f;
}

template <class T>
void RobotBitMapParser::AreaTable<T>::erase(int id) {
  if (!find(id)) return;
  const int at = index[id];
  // The items stay packed, so the ones behind the gap move up and their index entries must follow.
  // With ids 3, 5 and 8 at 0, 1 and 2, erasing 5 moves 8 to place 1. Pointers from find don't
  // survive this.
  items.erase(items.begin() + at);
  index[id] = -1;
  for (auto& i : index)
    if (i > at) --i;
}

// The members of the template are defined in this source file, so both uses are instantiated here
// for the code that links against them.
template struct RobotBitMapParser::AreaTable<RobotBitMapParser::AreaInfo>;
template struct RobotBitMapParser::AreaTable<RobotBitMapParser::DecorationOverlapInfo>;

// ---------------------------------------------------------------------------------------------
// Entry point

RobotBitMapParser::RobotBitMapParser() : tuning_(tuning()) {}

// Swaps the two quarter turns and leaves 0 and 180 degrees alone, since a half turn is the same in
// either direction.
RobotMapAngle RobotBitMapParser::GetAngleIn3D(RobotMapAngle angle) {
  if (angle == RobotMapAngle::ANGLE_90) return RobotMapAngle::ANGLE_270;
  if (angle == RobotMapAngle::ANGLE_270) return RobotMapAngle::ANGLE_90;
  return angle;
}

void RobotBitMapParser::SetGrid(Grid grid) {
  // The new grid may have the old one's size, so LivePoints couldn't notice the change from the
  // dimensions alone.
  liveValid_ = false;
  orgPointMapData = std::move(grid);
  _MapHeight = orgPointMapData.rows;
  _MapWidth = orgPointMapData.cols;
}

// For searches whose coordinates come from the host's furniture: a wrong one ends the parse with a
// message and doesn't read outside the grid.
uint8_t RobotBitMapParser::checkedCell(int x, int y) const {
  if (!inGrid(x, y)) Fail("read outside the grid at (" + std::to_string(x) + "," + std::to_string(y) + ")");
  return cell(x, y);
}

// Reads extentPoints, so the margin must have been worked out before. The checks go from cheap to
// costly: size, cell count, text, block length and only then the unpacking.
void RobotBitMapParser::decodeData(const NativeRobotMap& map) {
  const float fx = map.mapSize.x, fy = map.mapSize.y;
  // Checked as floats, before the casts below, because converting a float that doesn't fit an int
  // is undefined. A size with a fraction passes and loses the fraction.
  if (!std::isfinite(fx) || !std::isfinite(fy) || fx < 1 || fy < 1 || fx >= kMaxMapSide + 1 || fy >= kMaxMapSide + 1)
    Fail("map size out of range: " + FloatText(fx) + " x " + FloatText(fy));
  const int w = static_cast<int>(fx), h = static_cast<int>(fy);
  // The product is taken in 64 bits so that it can't overflow before it is compared.
  if (static_cast<int64_t>(w) * h > kMaxMapCells) Fail("map of " + std::to_string(int64_t{w} * h) + " cells");
  if (map.mapData.empty()) Fail("no map data");
  // Encoders often wrap Base64 text into lines: white space carries nothing and is skipped.
  std::string text;
  text.reserve(map.mapData.size());
  for (char c : map.mapData)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') text += c;
  auto block = Base64Decode(text);
  if (!block) Fail("map data is not base64");
  const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
  // An LZ4 block can expand only so far. A short text that claims a large map is turned down here,
  // before the decoder is asked for that many bytes.
  if (cells > Lz4MaxDecodedSize(block->size())) Fail("map data too short for its size");
  auto bytes = DecodeLz4Block(*block, cells);
  if (!bytes) Fail("map data is not one LZ4 block of " + std::to_string(cells) + " bytes");
  const int m = extentPoints;
  // The margin is added on all four sides, so each dimension grows by twice extentPoints.
  Grid grid(h + 2 * m, w + 2 * m, 0);
  for (size_t i = 0; i < cells; ++i) {
    // Bytes outside the room range aren't copied and stay 0. With a width of 100 and a margin of
    // 4, byte 250 goes to row 4 + 2 = 6 and column 4 + 50 = 54.
    const uint8_t v = (*bytes)[i];
    if (isRoom(v)) grid.at(m + static_cast<int>(i / w), m + static_cast<int>(i % w)) = v;
  }
  SetGrid(std::move(grid));
}

// Changes the caller's record: for a turned map the furniture points are turned in place, while
// mapSize keeps the size before turning.
void RobotBitMapParser::DecodeAndTurn(NativeRobotMap& map) {
  // 1. Margin.
  if (!std::isfinite(map.resolution) || map.resolution <= 0) Fail("resolution " + FloatText(map.resolution));
  if (map.extentLength < 0) Fail("margin " + std::to_string(map.extentLength));
  // The margin comes as a length and is turned into cells: a length of 200 at a resolution of 50
  // gives 4. A fraction of a cell is cut off.
  const float margin = static_cast<float>(map.extentLength) / map.resolution;
  // A tiny resolution can push the quotient to infinity, so it is tested before the cast to int.
  if (!std::isfinite(margin) || margin > kMaxMargin) Fail("margin of " + FloatText(margin) + " cells");
  extentPoints = static_cast<int>(margin);
  // 2. Decoding.
  decodeData(map);
  // 3. Turning; 4. the sizes come with the grid.
  const int angle = static_cast<int>(map.mapAngle);
  // The angle is the host's number and may lie outside the enum. The map is then used as it came,
  // furniture included, so the two still match.
  if (angle < 0 || angle > 3) {
    ZentLogger::LogWarning("RobotBitMapParser: unknown map angle " + std::to_string(angle) + ", not turned");
    return;
  }
  if (map.mapAngle == RobotMapAngle::ANGLE_0) return;
  const RobotMapAngle turn = GetAngleIn3D(map.mapAngle);
  SetGrid(MathUtils::RotateArray(std::move(orgPointMapData), static_cast<MathUtils::RobotMapAngle>(static_cast<int>(turn))));
  // The points are in the map's own frame without the margin, so the turn uses the plain size and
  // not that of the grid.
  const float W = map.mapSize.x, H = map.mapSize.y;
  for (NativeRobotMapDecoration& d : map.decorations) {
    // Both points are read below, so a shorter list has to be caught first.
    if (d.points.size() < 2) Fail("decoration with fewer than two points");
    for (int k = 0; k < 2; ++k) {
      engine::Vector2& p = d.points[k];
      const float x = p.x, y = p.y;
      // With a height of 80 this turn takes the point (10, 20) to (60, 10). Both old coordinates
      // were copied above because each new one depends on the other axis.
      if (turn == RobotMapAngle::ANGLE_90) p = {H - y, x};
      else if (turn == RobotMapAngle::ANGLE_180) p = {W - x, H - y};
      else p = {y, W - x};
    }
  }
}

std::vector<std::shared_ptr<RoomModel>> RobotBitMapParser::ParseRobotMap(NativeRobotMap& map,
                                                                         const BuildingModel* building,
                                                                         std::string_view roomText) {
  // Taken anew for each map, so one parse works with one set of values from start to end.
  tuning_ = tuning();
  DecodeAndTurn(map);
  // RestoreVanishedAreas measures areas in metres during the shaping, so the resolution must be
  // known before it.
  resolution_ = map.resolution;
  // Comes before the slant is estimated, so the edges of specks don't blur the estimate.
  DropNoiseAreas(map.resolution);
  // A scan at a slant is straightened first; its furniture goes with it (the record keeps the
  // points in the map's own frame for the caller).
  NativeRobotMap straightened;
  // Points at the map or at the straightened copy, which is declared outside the branch so that it
  // is still there when the furniture is filled.
  const NativeRobotMap* furniture = &map;
  if (const double skew = EstimateSkew(); skew != 0) {
    Deskew(skew);
    // Only the furniture is copied: it is the only part of the record that FillDecorations reads.
    straightened.decorations = map.decorations;
    const double m = extentPoints;
    for (NativeRobotMapDecoration& d : straightened.decorations)
      for (engine::Vector2& p : d.points) {
        // The point is moved into grid coordinates, margin included, and measured from the old
        // grid's centre. FillDecorations takes the absolute y, so it is taken here already: after
        // the turn the sign would mean something else.
        const double dx = p.x + m - skewCx_, dy = std::fabs(p.y) + m - skewCy_;
        // This is the inverse of Unskew. The margin is subtracted again because FillDecorations
        // adds it to every point it uses.
        p = {static_cast<float>(skewOx_ + skewCos_ * dx + skewSin_ * dy - m),
             static_cast<float>(skewOy_ - skewSin_ * dx + skewCos_ * dy - m)};
      }
    furniture = &straightened;
  }
  // 5. First shaping sequence inside the band.
  Shape(true);
  // 6. Furniture; a second sequence over the whole grid when it grew an area.
  if (tuning_.enableDecoration && FillDecorations(*furniture)) Shape(false);
  // 7. Gaps, with the point map of the last shaping: the grid has not changed since.
  FillGapsBetweenAreas(LivePoints());
  // 8. Truing; 9. rooms. Each step reads its point map before it writes a cell.
  truingFloorPlanV(LivePoints());
  // LivePoints is asked again after each truing pass, so the horizontal pass sees the walls the
  // vertical one moved, and the rooms see both.
  truingFloorPlanH(LivePoints());
  return CreateRooms(LivePoints(), map, building, roomText);
}

// Returns the slant in degrees, or 0 when the map should stay as it is. The search tries whole
// degrees from -8 to 8 and then tenths around the best one: a slant of 3.4 is met first as 3 and
// then found between 2 and 4.
double RobotBitMapParser::EstimateSkew() const {
  // Edge cells of the areas, projected on axes turned by a candidate angle: where the angle is
  // the walls', each wall falls into one or two bins and the sum of squared bin counts peaks.
  const Grid& g = orgPointMapData;
  std::vector<std::pair<float, float>> edge;
  // The outermost rows and columns are left out so that the four neighbours read below exist.
  for (int y = 1; y + 1 < g.rows; ++y)
    for (int x = 1; x + 1 < g.cols; ++x) {
      const uint8_t v = g.at(y, x);
      if (!isRoom(v)) continue;
      if (g.at(y, x - 1) != v || g.at(y, x + 1) != v || g.at(y - 1, x) != v || g.at(y + 1, x) != v)
        edge.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
  // With so few edge cells a high score could be chance, so a small map is left unturned.
  if (edge.size() < 64) return 0;
  // Few enough points for the estimate to stay cheap on big maps.
  const size_t stride = std::max<size_t>(1, edge.size() / 20000);
  // A projection is never larger than x + y, so adding the span makes each index positive, and
  // twice the span holds both signs.
  const int span = g.rows + g.cols + 4;
  std::vector<int> u(static_cast<size_t>(2 * span)), v(static_cast<size_t>(2 * span));
  // The two bin arrays are shared by all calls and cleared at the start of each, which saves an
  // allocation per angle.
  auto score = [&](double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
    std::fill(u.begin(), u.end(), 0);
    std::fill(v.begin(), v.end(), 0);
    for (size_t i = 0; i < edge.size(); i += stride) {
      const auto [x, y] = edge[i];
      ++u[static_cast<size_t>(std::lround(x * c + y * s) + span)];
      ++v[static_cast<size_t>(std::lround(-x * s + y * c) + span)];
    }
    double sum = 0;
    // Squaring rewards sharp peaks: 100 cells in one bin give 10000, while the same cells spread
    // over ten bins give only 1000.
    for (int n : u) sum += static_cast<double>(n) * n;
    for (int n : v) sum += static_cast<double>(n) * n;
    return sum;
  };
  const double straight = score(0);
  double best = 0, bestScore = straight;
  // Only a strictly better score replaces the best one, so on a tie the unturned map is kept.
  for (double a = -8; a <= 8.001; a += 1)
    if (const double sc = score(a); sc > bestScore) best = a, bestScore = sc;
  const double coarse = best;
  // Tenths can't be added exactly in binary, and the extra 0.001 keeps the last step from being
  // lost to rounding.
  for (double a = coarse - 1; a <= coarse + 1.001; a += 0.1)
    if (const double sc = score(a); sc > bestScore) best = a, bestScore = sc;
  // Only a clear slant is worth turning the map for.
  if (std::fabs(best) < 0.75 || bestScore < straight * 1.25) return 0;
  // Reached only by an angle of at least 0.75 degrees whose score beats the unturned one by a
  // quarter: 40000 unturned needs 50000 or more.
  return best;
}

void RobotBitMapParser::Deskew(double degrees) {
  // A copy, because SetGrid replaces the member at the end while the loop still reads the old
  // cells.
  const Grid source = orgPointMapData;
  const double a = degrees * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
  const int W = source.cols, H = source.rows;
  // The box that holds the turned map, with two cells to spare. For 100 by 50 cells at 5 degrees
  // the width is ceil(99.6 + 4.4) + 2 = 106 and the height 61.
  const int W2 = static_cast<int>(std::ceil(W * std::fabs(c) + H * std::fabs(s))) + 2;
  const int H2 = static_cast<int>(std::ceil(W * std::fabs(s) + H * std::fabs(c))) + 2;
  // Unskew reads these fields, so they are set before the loop. CreateRooms needs them again to
  // turn the corners back.
  skew_ = degrees, skewCos_ = c, skewSin_ = s;
  skewCx_ = W / 2.0, skewCy_ = H / 2.0, skewOx_ = W2 / 2.0, skewOy_ = H2 / 2.0;
  Grid out(H2, W2, 0);
  for (int y = 0; y < H2; ++y)
    for (int x = 0; x < W2; ++x) {
      // Goes from each new cell back to an old one, by its centre. Moving the old cells forward
      // instead could leave holes between them.
      const engine::Vector2 p = Unskew(x + 0.5, y + 0.5);
      const int sx = static_cast<int>(std::floor(p.x)), sy = static_cast<int>(std::floor(p.y));
      if (sx >= 0 && sy >= 0 && sx < W && sy < H) out.at(y, x) = source.at(sy, sx);
    }
  ZentLogger::Log("RobotBitMapParser: the map's walls run " + engine::ToText(static_cast<float>(degrees)) +
                  " degrees off its grid; it is parsed straightened");
  SetGrid(std::move(out));
}

// Maps a point of the straightened grid to the grid before straightening, turning about the two
// centres. With a slant of 0 the point comes back unchanged.
engine::Vector2 RobotBitMapParser::Unskew(double x, double y) const {
  if (skew_ == 0) return {static_cast<float>(x), static_cast<float>(y)};
  const double dx = x - skewOx_, dy = y - skewOy_;
  return {static_cast<float>(skewCx_ + skewCos_ * dx - skewSin_ * dy), static_cast<float>(skewCy_ + skewSin_ * dx + skewCos_ * dy)};
}

void RobotBitMapParser::Shape(bool ignoreExtentPoints) {
  // Rows first, then columns, then corners: each pass works on the cells the one before left. With
  // the flag set, the outer kShapingBand cells on each side aren't scanned.
  FillGapsInAreaX(ignoreExtentPoints);
  FillGapsInAreaY(ignoreExtentPoints);
  optimizeAreaShape(ignoreExtentPoints);
}

// Call this again after changing cells. The returned reference points at the one shared map, so a
// reference taken earlier shows the refreshed kinds as well.
const PointMap& RobotBitMapParser::LivePoints() {
  if (!liveValid_ || live_.rows != _MapHeight || live_.cols != _MapWidth) {
    createBoundaryLinePoints(live_);
    liveValid_ = true;
    // A first column greater than the last marks the dirty box as empty.
    dirtyX0_ = 1, dirtyX1_ = 0;
  } else if (dirtyX0_ <= dirtyX1_) {
    // A cell's kind depends on its 3 x 3 neighbourhood only.
    ++pointMapBuilds_;
    // The changed box is widened by one cell on each side, because cells next to a change can
    // change their kind too. BuildPoints clamps it to the grid.
    BuildPoints(orgPointMapData, live_, dirtyX0_ - 1, dirtyY0_ - 1, dirtyX1_ + 1, dirtyY1_ + 1);
    dirtyX0_ = 1, dirtyX1_ = 0;
  }
  return live_;
}

// ---------------------------------------------------------------------------------------------
// Boundary cells, runs, fills

namespace {

// Kinds for the cells of rows y0..y1 and columns x0..x1 (clamped to the grid).
void BuildPoints(const RobotBitMapParser::Grid& g, PointMap& pm, int x0, int y0, int x1, int y1) {
  const int rows = g.rows, cols = g.cols;
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, cols - 1), y1 = std::min(y1, rows - 1);
  const uint8_t* cells = g.cells.data();
  uint8_t* values = pm.values.data();
  int8_t* types = pm.types.data();
  for (int y = y0; y <= y1; ++y) {
    const uint8_t* row = cells + static_cast<size_t>(y) * cols;
    // Null at the grid's first row, and likewise for the last. A cell at the border then counts as
    // having no neighbour there, so the border acts as an edge of the area.
    const uint8_t* up = y > 0 ? row - cols : nullptr;
    const uint8_t* down = y + 1 < rows ? row + cols : nullptr;
    const size_t base = static_cast<size_t>(y) * cols;
    for (int x = x0; x <= x1; ++x) {
      const uint8_t v = row[x];
      if (v == 0) {
        values[base + x] = 0;
        types[base + x] = RobotBitMapParser::TYPE_OUT_SIDE;
        continue;
      }
      const bool hasL = x > 0, hasR = x + 1 < cols;
      const bool t = up && up[x] == v;
      const bool l = hasL && row[x - 1] == v;
      const bool b = down && down[x] == v;
      const bool r = hasR && row[x + 1] == v;
      // A cell with all eight neighbours in its area lies inside and is stored like a blank one.
      // The diagonals are read last: the four tests before them prove that those rows and columns
      // exist.
      if (t && l && b && r && up[x - 1] == v && up[x + 1] == v && down[x - 1] == v && down[x + 1] == v) {
        values[base + x] = 0;
        types[base + x] = RobotBitMapParser::TYPE_OUT_SIDE;
        continue;
      }
      values[base + x] = v;
      // The four answers form the index: above 8, left 4, below 2, right 1. A cell without a match
      // only above gives 7, a top side.
      types[base + x] = kKind[(t << 3) | (l << 2) | (b << 1) | static_cast<int>(r)];
    }
  }
}

}  // namespace

void RobotBitMapParser::createBoundaryLinePoints(PointMap& out) const {
  ++pointMapBuilds_;
  out.rows = _MapHeight;
  out.cols = _MapWidth;
  const size_t n = static_cast<size_t>(_MapHeight) * _MapWidth;
  // Old contents may stay after the resize, since BuildPoints then writes every cell of the grid.
  out.values.resize(n);
  out.types.resize(n);
  BuildPoints(orgPointMapData, out, 0, 0, _MapWidth - 1, _MapHeight - 1);
}

PointMap RobotBitMapParser::createBoundaryLinePoints() const {
  PointMap pm;
  createBoundaryLinePoints(pm);
  return pm;
}

// Finds the whole run of one area's boundary cells through a point and orders its ends in the
// direction of a clockwise walk. The end of one run is therefore where the next one, across it,
// begins.
ValueLine RobotBitMapParser::findValueLine(const PointMap& pm, const MapPoint& point, bool needRow) const {
  if (!pm.has(point.x, point.y)) Fail("no run through (" + std::to_string(point.x) + "," + std::to_string(point.y) + ")");
  const int v = pm.value(point.x, point.y);
  auto same = [&](int x, int y) { return pm.has(x, y) && pm.value(x, y) == v; };
  if (needRow) {
    const int y = point.y;
    int lo = point.x, hi = point.x;
    while (lo > 0 && same(lo - 1, y)) --lo;
    while (hi < pm.cols - 1 && same(hi + 1, y)) ++hi;
    // A clockwise walk passes a top side from left to right. So a run that begins at a left top
    // corner or ends at a right top one goes right, and any other goes left.
    const bool rightward = pm.type(lo, y) == TYPE_CONNER_LT || pm.type(hi, y) == TYPE_CONNER_RT;
    ValueLine line(v, rightward ? lo : hi, y, true);
    line.endX = rightward ? hi : lo;
    return line;
  }
  const int x = point.x;
  int lo = point.y, hi = point.y;
  while (lo > 0 && same(x, lo - 1)) --lo;
  while (hi < pm.rows - 1 && same(x, hi + 1)) ++hi;
  // The same for columns: the right side of an area is walked downward, the other side upward.
  const bool downward = pm.type(x, lo) == TYPE_CONNER_RT || pm.type(x, hi) == TYPE_CONNER_RB;
  ValueLine line(v, x, downward ? lo : hi, false);
  line.endY = downward ? hi : lo;
  return line;
}

// Collects for each row its runs of two or more boundary cells, and marks those that touch a run
// of the opposite kind in the row before. Later steps leave marked runs alone, as they already
// meet something.
void RobotBitMapParser::GetTopAndBtnLines(const PointMap& pm, LineLists& topLines, LineLists& bottomLines) const {
  topLines.assign(static_cast<size_t>(pm.rows), {});
  bottomLines.assign(static_cast<size_t>(pm.rows), {});
  for (int r = 1; r < pm.rows; ++r) {
    int i = 0;
    while (i < pm.cols - 1) {
      if (pm.has(i, r) && pm.has(i + 1, r) && pm.value(i, r) == pm.value(i + 1, r)) {
        ValueLine line = findValueLine(pm, pm.at(i, r), true);
        // The kind is read from the second cell, because the first one is usually a corner.
        const bool top = pm.type(i + 1, r) == TYPE_SIDE_TOP;
        // The row before is already complete, so one look back is enough. The run is stored after
        // this loop, and its copy carries the mark.
        for (ValueLine& other : top ? bottomLines[r - 1] : topLines[r - 1]) {
          if (other.hasIntersectionX(line)) other.hasFittingEdges = line.hasFittingEdges = true;
        }
        (top ? topLines : bottomLines)[r].push_back(line);
        // Moves on behind the run: one from 4 to 9 has length 6, so the scan goes on at 10.
        i += line.length();
      } else {
        ++i;
      }
    }
  }
}

void RobotBitMapParser::GetLeftAndRightLines(const PointMap& pm, LineLists& leftLines, LineLists& rightLines) const {
  // Column by column from the top, each run of two or more boundary cells of one area; read in
  // memory order (row by row), which finds the same runs in the same order per column.
  const int rows = pm.rows, cols = pm.cols;
  leftLines.assign(static_cast<size_t>(cols), {});
  rightLines.assign(static_cast<size_t>(cols), {});
  // The first row of the run still open in each column, or -1 where none is open.
  std::vector<int> runStart(static_cast<size_t>(cols), -1);
  auto close = [&](int c, int lo, int hi) {
    // A single cell is no run and is dropped.
    if (hi <= lo) return;
    const int v = pm.value(c, lo);
    const bool downward = pm.type(c, lo) == TYPE_CONNER_RT || pm.type(c, hi) == TYPE_CONNER_RB;
    ValueLine line(v, c, downward ? lo : hi, false);
    line.endY = downward ? hi : lo;
    (pm.type(c, lo + 1) == TYPE_SIDE_RIGHT ? rightLines : leftLines)[c].push_back(line);
  };
  for (int y = 0; y < rows; ++y)
    for (int c = 1; c < cols; ++c) {
      int& start = runStart[c];
      const bool present = pm.has(c, y);
      // An open run implies a row above this one, so reading y - 1 stays inside the map.
      if (start >= 0 && present && pm.value(c, y) == pm.value(c, y - 1)) continue;
      if (start >= 0) close(c, start, y - 1);
      start = present ? y : -1;
    }
  // Runs that reach the last row have not met a cell that ends them, so they are closed here.
  for (int c = 1; c < cols; ++c)
    if (runStart[c] >= 0) close(c, runStart[c], rows - 1);
  // The marks need a pass of their own: the runs of all columns are found side by side, so a
  // neighbouring column is complete only now.
  for (int c = 1; c < cols; ++c) {
    for (ValueLine& line : rightLines[c])
      for (ValueLine& other : leftLines[c - 1])
        if (other.hasIntersectionY(line)) other.hasFittingEdges = line.hasFittingEdges = true;
    for (ValueLine& line : leftLines[c])
      for (ValueLine& other : rightLines[c - 1])
        if (other.hasIntersectionY(line)) other.hasFittingEdges = line.hasFittingEdges = true;
  }
}

// The length of the straight wall a run belongs to, counting runs that follow one another without
// a gap: two runs of 5 cells end to start give 10 for either. A run that isn't in the list gives
// just its own length.
int RobotBitMapParser::GetLineValidLen(const std::vector<ValueLine>& list, const ValueLine& line) {
  size_t at = list.size();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].SamePlace(line)) {
      at = i;
      break;
    }
  int len = line.length();
  if (at == list.size()) return len;
  const ValueLine* prev = &list[at];
  for (size_t i = at + 1; i < list.size() && prev->end() + 1 == list[i].start(); ++i) {
    len += list[i].length();
    prev = &list[i];
  }
  prev = &list[at];
  for (size_t i = at; i-- > 0 && prev->start() == list[i].end() + 1;) {
    len += list[i].length();
    prev = &list[i];
  }
  return len;
}

// The corners may come in any order. Without force only cells that belong to no area are filled,
// and with it all cells are, so value 0 with force erases.
void RobotBitMapParser::FillRect(int value, int startX, int startY, int endX, int endY, bool force) {
  const int x0 = std::min(startX, endX), x1 = std::max(startX, endX);
  const int y0 = std::min(startY, endY), y1 = std::max(startY, endY);
  // Checked before the first write, so a failing call leaves the grid as it was.
  if (!inGrid(x0, y0) || !inGrid(x1, y1))
    Fail("fill outside the grid: (" + std::to_string(x0) + "," + std::to_string(y0) + ")-(" + std::to_string(x1) + "," +
         std::to_string(y1) + ")");
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      uint8_t& c = cell(x, y);
      if (force || !isRoom(c)) c = static_cast<uint8_t>(value);
    }
  MarkDirty(x0, y0, x1, y1);
}

// Widens an area by moving one of its sides outward. The direction comes from the side's kind,
// while the offset gives only the number of steps and the sign of the result.
int RobotBitMapParser::MoveAreaLine(const ValueLine* line, int lineType, int offset) {
  if (!line || offset == 0) return 0;
  const int steps = std::abs(offset);
  int gained = 0;
  if (line->isRowLine) {
    const int dir = lineType == TYPE_SIDE_TOP ? -1 : 1;
    for (int k = 1; k <= steps; ++k) {
      const int y = line->startY + dir * k;
      // At the grid's border the move ends with the lines gained so far.
      if (y < 0 || y >= _MapHeight) break;
      ++gained;
      // A line that holds any cell ends the move but is itself still counted, so the fill below
      // covers it too.
      bool blocked = false;
      for (int x = line->minX(); x <= line->maxX() && !blocked; ++x) blocked = cell(x, y) != 0;
      if (blocked) break;
    }
    if (gained > 0) FillRect(line->value, line->minX(), line->startY + dir, line->maxX(), line->startY + dir * gained, true);
  } else {
    const int dir = lineType == TYPE_SIDE_RIGHT ? 1 : -1;
    for (int k = 1; k <= steps; ++k) {
      const int x = line->startX + dir * k;
      if (x < 0 || x >= _MapWidth) break;
      ++gained;
      bool blocked = false;
      for (int y = line->minY(); y <= line->maxY() && !blocked; ++y) blocked = cell(x, y) != 0;
      if (blocked) break;
    }
    if (gained > 0) FillRect(line->value, line->startX + dir, line->minY(), line->startX + dir * gained, line->maxY(), true);
  }
  // The steps actually made, which may be fewer than asked, with the offset's sign.
  return offset < 0 ? -gained : gained;
}

// ---------------------------------------------------------------------------------------------
// Tidying and corner squaring

namespace {

// Area id -> run, iterated in slot order: a removed run frees its slot and a new run takes the
// slot freed most recently, else a new slot after the others.
class SlotTable {
 public:
  // Resets only the ids used since the last call. The table is cleared for each scan line, so
  // filling all 101 entries again would be wasted work.
  void Clear() {
    for (int id : used_) slotOf_[id] = -1;
    used_.clear();
    slots_.clear();
    free_.clear();
  }
  int Find(int id) const { return slotOf_[id]; }
  // The run counts one cell from the start, its first one. An id that already has a slot is
  // pointed to the new one.
  int Add(const ValueLine& line) {
    int slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
      slots_[slot] = {line, true, 1};
    } else {
      slot = static_cast<int>(slots_.size());
      slots_.push_back({line, true, 1});
    }
    slotOf_[line.value] = slot;
    used_.push_back(line.value);
    return slot;
  }
  void Remove(int slot) {
    // After a Detach the id may already point to a newer run, and that entry must survive the
    // removal of the old slot.
    if (slotOf_[slots_[slot].line.value] == slot) slotOf_[slots_[slot].line.value] = -1;
    slots_[slot].live = false;
    free_.push_back(slot);
  }
  // The run stays to be written, but its area's next cell starts a new run.
  void Detach(int slot) { slotOf_[slots_[slot].line.value] = -1; }
  ValueLine& Line(int slot) { return slots_[slot].line; }
  // Cells of the run's own area seen so far.
  int& Cells(int slot) { return slots_[slot].cells; }
  template <class F>
  void ForEach(F&& f) const {
    for (const Slot& s : slots_)
      if (s.live) f(s.line);
  }

 private:
  struct Slot {
    ValueLine line;
    // False for a removed run until its slot is taken again. ForEach skips such slots.
    bool live = false;
    int cells = 0;
  };
  std::vector<Slot> slots_;
  std::vector<int> free_;
  std::vector<int> used_;
  // Indexed by area number, from 0 to 100, with -1 for an area that has no open run.
  std::array<int, 101> slotOf_ = [] {
    std::array<int, 101> a{};
    a.fill(-1);
    return a;
  }();
};

}  // namespace

namespace {

// One scan line of row or column tidying over `line[from..to]`: every area's cells from its first
// to its last cell become one run, a run that comes back over another area's run takes that run
// over when it is a sliver of its area, and short runs are erased. `write(run, value)` applies a
// run in slot order.
template <class Write>
void TidyLine(const uint8_t* line, int from, int to, int fixed, bool rows, int sliverCells, SlotTable& table,
              Write&& write) {
  table.Clear();
  // The slot of the last area cell seen, or -1 before the first.
  int prev = -1;
  for (int i = from; i <= to; ++i) {
    const int v = line[i];
    // Blank cells are passed over without ending a run. In 5 5 0 5 the run goes from the first to
    // the last cell, so writing it fills the hole.
    if (!RobotBitMapParser::isRoom(v)) continue;
    int slot = table.Find(v);
    // The area comes back after another one. In 3 3 3 7 7 3 with a sliver limit of 4, the two
    // cells of 7 are dropped and the run of 3 covers all six. With six cells of 7 between, 3 would
    // start a second run.
    if (slot >= 0 && prev >= 0 && prev != slot) {
      if (table.Cells(prev) <= sliverCells) {
        // A sliver of another area inside this one: overwritten by this run.
        table.Remove(prev);
      } else {
        // A real piece of another area between: this area starts a new run after it, and the
        // cells between stay as they are.
        table.Detach(slot);
        slot = -1;
      }
    }
    if (slot >= 0) {
      ValueLine& run = table.Line(slot);
      (rows ? run.endX : run.endY) = i;
      // Counts the area's own cells and not the blanks between them, so a run that is long but
      // full of holes can still be a sliver.
      ++table.Cells(slot);
      prev = slot;
    } else {
      prev = table.Add(rows ? ValueLine(v, i, fixed, true) : ValueLine(v, fixed, i, false));
    }
  }
  // Runs can overlap, and then the later slot wins. In A B C A only C, the last before the return,
  // is judged. B stays live and is written over the run of A that spans it.
  table.ForEach(write);
}

}  // namespace

// Twice the smallest width worth keeping: 6 cells for a MIN_BUMP_WIDTH of 3. The result is never
// below 2, even for a setting of 0 or less.
int RobotBitMapParser::SliverCells() const { return 2 * std::max(1, tuning_.MIN_BUMP_WIDTH); }

void RobotBitMapParser::CountAreaCells(std::array<int, 101>& counts) const {
  counts.fill(0);
  // Whatever is no room is counted under 0, which also keeps the index inside the array.
  for (uint8_t v : orgPointMapData.cells) ++counts[isRoom(v) ? v : 0];
}

// Puts back areas that tidying wiped out completely. An area with even one cell left isn't
// touched. The snapshot must be the grid from before the tidying, with the same size.
void RobotBitMapParser::RestoreVanishedAreas(const std::array<int, 101>& before, const Grid& snapshot) {
  std::array<int, 101> after{};
  CountAreaCells(after);
  // The resolution is in millimetres per cell. At 50 a cell covers 0.0025 square metres, so 400
  // cells make one.
  const double cellM = resolution_ / 1000.0;
  for (int v = VALUE_ROOM_MIN; v <= VALUE_ROOM_MAX; ++v) {
    if (before[v] == 0 || after[v] != 0) continue;
    // An inverted box, so the first cell found sets all four sides.
    int x0 = _MapWidth, y0 = _MapHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < _MapHeight; ++y)
      for (int x = 0; x < _MapWidth; ++x)
        if (snapshot.at(y, x) == v) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    // Specks of noise may go; an area that could be a room may not.
    if (before[v] * cellM * cellM < kMinRoomAreaM2 - 1e-6 || (x1 - x0 + 1) * cellM < kMinRoomSideM - 1e-6 ||
        (y1 - y0 + 1) * cellM < kMinRoomSideM - 1e-6)
      continue;
    ZentLogger::Log("RobotBitMapParser: tidying would remove area " + std::to_string(v) + " whole; it is kept");
    // Only the cells the area held before are written, over whatever the tidying put there.
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (snapshot.at(y, x) == v) cell(x, y) = static_cast<uint8_t>(v);
    MarkDirty(x0, y0, x1, y1);
  }
}

void RobotBitMapParser::FillGapsInAreaX(bool ignore) {
  const int band = ignore ? kShapingBand : 0;
  std::array<int, 101> before{};
  CountAreaCells(before);
  // A full copy, because an area may vanish only after many rows and RestoreVanishedAreas needs
  // all of its old cells.
  const Grid snapshot = orgPointMapData;
  SlotTable table;
  const int sliver = SliverCells();
  for (int y = band; y <= _MapHeight - 1 - band; ++y) {
    uint8_t* row = &cell(0, y);
    TidyLine(row, band, _MapWidth - 1 - band, y, true, sliver, table, [&](const ValueLine& line) {
      // A run below the minimum width is written as 0, so narrow bumps are erased in the same pass
      // that fills holes.
      const uint8_t v = line.length() >= tuning_.MIN_BUMP_WIDTH ? static_cast<uint8_t>(line.value) : 0;
      // Only the part of the run that really changed is reported, which keeps the point map's next
      // refresh small.
      int changedFrom = -1, changedTo = -1;
      for (int x = line.startX; x <= line.endX; ++x)
        if (row[x] != v) {
          row[x] = v;
          if (changedFrom < 0) changedFrom = x;
          changedTo = x;
        }
      if (changedFrom >= 0) MarkDirty(changedFrom, y, changedTo, y);
    });
  }
  RestoreVanishedAreas(before, snapshot);
}

void RobotBitMapParser::FillGapsInAreaY(bool ignore) {
  // Columns are tidied as the rows of the transposed grid: the same walk, read in memory order.
  const int band = ignore ? kShapingBand : 0;
  const int rows = _MapHeight, cols = _MapWidth;
  std::array<int, 101> before{};
  CountAreaCells(before);
  const Grid snapshot = orgPointMapData;
  // Rows and columns change places, so cell (x, y) of the grid is found at row x, column y here.
  transposed_.rows = cols, transposed_.cols = rows;
  transposed_.cells.resize(orgPointMapData.cells.size());
  // Copies in blocks of 64 by 64, so that the reads and the writes both stay within a small piece
  // of memory.
  constexpr int kBlock = 64;
  for (int y0 = 0; y0 < rows; y0 += kBlock)
    for (int x0 = 0; x0 < cols; x0 += kBlock)
      for (int y = y0; y < std::min(rows, y0 + kBlock); ++y)
        for (int x = x0; x < std::min(cols, x0 + kBlock); ++x) transposed_.at(x, y) = orgPointMapData.at(y, x);
  SlotTable table;
  const int sliver = SliverCells();
  for (int x = band; x <= cols - 1 - band; ++x) {
    // A row of the transposed grid, which holds column x of the map from top to bottom.
    uint8_t* column = &transposed_.at(x, 0);
    TidyLine(column, band, rows - 1 - band, x, false, sliver, table, [&](const ValueLine& line) {
      const uint8_t v = line.length() >= tuning_.MIN_BUMP_WIDTH ? static_cast<uint8_t>(line.value) : 0;
      for (int y = line.startY; y <= line.endY; ++y)
        if (column[y] != v) {
          // Both grids are written: the map's own cell is the result, and the copy must follow
          // because a later run in this column is compared with it.
          column[y] = v;
          cell(x, y) = v;
          MarkDirty(x, y, x, y);
        }
    });
  }
  RestoreVanishedAreas(before, snapshot);
}

// Keeps one box around all changes since the last refresh. Two small changes far apart therefore
// cost a rebuild of everything between them, but no change is missed.
void RobotBitMapParser::MarkDirty(int x0, int y0, int x1, int y1) {
  if (dirtyX0_ > dirtyX1_) {
    dirtyX0_ = x0, dirtyY0_ = y0, dirtyX1_ = x1, dirtyY1_ = y1;
    return;
  }
  dirtyX0_ = std::min(dirtyX0_, x0), dirtyY0_ = std::min(dirtyY0_, y0);
  dirtyX1_ = std::max(dirtyX1_, x1), dirtyY1_ = std::max(dirtyY1_, y1);
}

const PointMap& RobotBitMapParser::optimizeAreaShape(bool ignore) {
  const int band = ignore ? kShapingBand : 0;
  const PointMap& pm = LivePoints();
  // Each area is squared once, starting from its first boundary cell in reading order. Further
  // pieces of the same number aren't walked.
  std::array<bool, 101> seen{};
  for (int y = band; y <= _MapHeight - 1 - band; ++y) {
    for (int x = band; x <= _MapWidth - 1 - band; ++x) {
      if (!pm.has(x, y) || seen[pm.value(x, y)]) continue;
      seen[pm.value(x, y)] = true;
      // The walk reads the point map as it was before this area's fills; then it catches up.
      fillAreaCorner(pm, pm.at(x, y));
      LivePoints();
    }
  }
  return pm;
}

// Walks round an area clockwise, looking at two runs at a time, and collects stretches of steps
// made of short walls. Each stretch is closed by filling the rectangle between its first and last
// point, which turns a staircase into one square corner.
void RobotBitMapParser::fillAreaCorner(const PointMap& pm, const MapPoint& first) {
  ZentLogger::Log("修型区域：" + std::to_string(first.value));
  const int wallLen = tuning_.MIN_WALL_LEN;
  const ValueLine p = findValueLine(pm, first, true);
  // The first run is the top side, so the walk proper starts with the column at its right end.
  ValueLine cur = findValueLine(pm, pm.at(p.endX, p.endY), false);
  // The walk begins going right and down. Setting changed to true keeps the first step from moving
  // past the column just found.
  bool prevDown = true, prevRight = true, changed = true;
  int turns = 1;
  std::optional<MapPoint> pendStart, pendEnd;
  for (int step = 0; step < 101; ++step) {
    // Tells whether the pair is a column followed by a row. It switches with each turn of the
    // walk, so the pair always starts with the run the last one ended on.
    const bool columnFirst = turns == 1 || turns == 3;
    // While the direction holds, the walk moves on by a whole pair. After a turn, the second run
    // of the old pair becomes the first of the new one.
    if (!changed) cur = findValueLine(pm, pm.at(cur.endX, cur.endY), !columnFirst);
    const ValueLine next = findValueLine(pm, pm.at(cur.endX, cur.endY), columnFirst);
    bool down, right;
    if (columnFirst) {
      down = cur.startY < cur.endY;
      right = next.startX < next.endX;
    } else {
      right = cur.startX < cur.endX;
      down = next.startY < next.endY;
    }
    changed = down != prevDown || right != prevRight;
    // Steps on two sides of a turn must not be joined, or the filled rectangle would cut across
    // the area's real corner.
    if (changed) {
      ++turns;
      if (pendStart) {
        FillConner(*pendStart, *pendEnd);
        pendStart.reset();
      }
    }
    // One short run is enough to make the pair part of a staircase. The start is kept from the
    // first such pair and the end moves on with each, so both are set whenever one is.
    if (cur.length() <= wallLen || next.length() <= wallLen) {
      pendEnd = pm.at(next.endX, next.endY);
      if (!pendStart) pendStart = pm.at(cur.startX, cur.startY);
    } else if (pendStart) {
      FillConner(*pendStart, *pendEnd);
      pendStart.reset();
    }
    // The walk is back on the row it started from. A stretch still open is closed at the first
    // cell.
    if (next.endY == first.y) {
      if (pendStart) FillConner(*pendStart, first);
      ZentLogger::Log("区域完成");
      return;
    }
    prevDown = down;
    prevRight = right;
    cur = next;
  }
  // Reached when 101 pairs didn't bring the walk back. The corners filled up to then stay.
  ZentLogger::LogError("修型区域, 异常退出！");
}

void RobotBitMapParser::FillConner(const MapPoint& start, const MapPoint& end) {
  const int x0 = std::min(start.x, end.x), x1 = std::max(start.x, end.x);
  const int y0 = std::min(start.y, end.y), y1 = std::max(start.y, end.y);
  // The side from which each row is filled. From (10, 5) to (14, 9) it runs from column 10 to 14,
  // otherwise from the right. It matters because a row can be cut short below.
  const bool rightward = start.y < end.y && start.x != end.x;
  const int v = start.value;
  for (int y = y0; y <= y1; ++y) {
    for (int i = 0; i <= x1 - x0; ++i) {
      const int x = rightward ? x0 + i : x1 - i;
      uint8_t& c = cell(x, y);
      // A row stops at a neighbour whose corners were squared before, so finished work isn't
      // undone. A neighbour that hasn't been squared yet can be overwritten.
      if (isRoom(c) && c != v && filledConnerArae[c]) break;
      c = static_cast<uint8_t>(v);
    }
  }
  MarkDirty(x0, y0, x1, y1);
  filledConnerArae[v] = true;
}

// ---------------------------------------------------------------------------------------------
// Furniture

bool RobotBitMapParser::FillDecorations(const NativeRobotMap& map) {
  // The result tells whether any furniture was used for growing an area, in which case the caller
  // shapes the grid again.
  if (map.decorations.empty()) return false;
  bool used = false;
  const float m = static_cast<float>(extentPoints);
  for (const NativeRobotMapDecoration& d : map.decorations) {
    // Here a wrong number of points costs only this piece of furniture and not the map.
    if (d.points.size() != 2) {
      ZentLogger::LogError("Decoreation point err");
      continue;
    }
    const float x0 = d.points[0].x, y0 = d.points[0].y, x1 = d.points[1].x, y1 = d.points[1].y;
    // Points the grid cannot hold would make the owner searches read outside it.
    constexpr float kFar = 1e6f;
    const bool finite = std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
    if (!finite || std::fabs(x0) > kFar || std::fabs(y0) > kFar || std::fabs(x1) > kFar || std::fabs(y1) > kFar) {
      ZentLogger::LogError("Decoration off the grid: (" + FloatText(x0) + "," + FloatText(y0) + ")");
      continue;
    }
    int startX = static_cast<int>(std::min(x0, x1) + m);
    // The end goes one cell further so that a partly covered cell is included. With a margin of 4,
    // x from 10.2 to 14.7 gives columns 14 to 19.
    int endX = static_cast<int>(std::max(x0, x1) + m) + 1;
    // The sign of y is ignored, so points given with y upward and with y downward land on the same
    // rows.
    int startY = static_cast<int>(std::min(std::fabs(y0), std::fabs(y1)) + m);
    int endY = static_cast<int>(std::max(std::fabs(y0), std::fabs(y1)) + m) + 1;
    startX = std::max(startX, 0), startY = std::max(startY, 0);
    endX = std::min(endX, _MapWidth - 1), endY = std::min(endY, _MapHeight - 1);
    if (startX > _MapWidth || startY > _MapHeight || endX < -1 || endY < -1) {
      ZentLogger::LogError("Decoration off the grid: (" + FloatText(x0) + "," + FloatText(y0) + ")");
      continue;
    }
    const auto owner = DetermineDecorationOnwer(startX, endX, startY, endY);
    // Furniture changes nothing when no area can be found for it, or when HasPointOutside() says
    // that none of it sticks out.
    if (!owner || !owner->HasPointOutside()) {
      ZentLogger::Log("忽略家具:(" + FloatText(x0) + "," + FloatText(y0) + ")");
      continue;
    }
    // The outlines are collected anew for each piece of furniture, because the one before may have
    // moved walls.
    const AreaTable<AreaInfo> lines = GetAreaOutLines();
    ExpandAreas(lines, *owner);
    used = true;
  }
  return used;
}

// Counts, for each area that has cells in the furniture's box, how many there are in each row and
// column of it. Areas outside the box don't appear, and a box that doesn't fit the grid gives an
// empty table.
RobotBitMapParser::AreaTable<RobotBitMapParser::DecorationOverlapInfo> RobotBitMapParser::FindeOverlapArea(
    int startX, int endX, int startY, int endY) const {
  AreaTable<DecorationOverlapInfo> table;
  const int cols = endX - startX + 1, rows = endY - startY + 1;
  if (startX < 0 || startY < 0 || startX >= _MapWidth || startY >= _MapHeight || cols < 1 || rows < 1 ||
      cols > _MapWidth || rows > _MapHeight) {
    ZentLogger::LogError("Decoration area err!");
    return table;
  }
  for (int y = startY; y <= endY; ++y)
    for (int x = startX; x <= endX; ++x) {
      const int v = cell(x, y);
      if (!isRoom(v)) continue;
      DecorationOverlapInfo* info = table.find(v);
      if (!info) info = &table.add(v, DecorationOverlapInfo(v, startX, endX, startY, endY));
      ++info->roomPointNumRow[y - startY];
      ++info->roomPointNumCol[x - startX];
    }
  // The totals are worked out once, when all cells have been counted.
  for (DecorationOverlapInfo& info : table.items) info.OnFillEnd();
  return table;
}

// On a tie the lowest number wins. An empty tally gives 0, which is no room, so callers read it as
// nothing found.
int RobotBitMapParser::GetIndexOfMaxValue(const std::array<int, 101>& table) {
  int best = 0, index = 0;
  for (int i = 0; i < 101; ++i)
    if (table[i] > best) best = table[i], index = i;
  return index;
}

// Finds the area a piece of furniture belongs to. An area that covers enough of the box wins by
// its cell count. Failing that, the search moves outward from the box, first above and below, then
// left and right, and the nearer find is taken.
std::optional<RobotBitMapParser::DecorationOverlapInfo> RobotBitMapParser::DetermineDecorationOnwer(int startX, int endX,
                                                                                                   int startY, int endY) {
  const AreaTable<DecorationOverlapInfo> overlap = FindeOverlapArea(startX, endX, startY, endY);
  const DecorationOverlapInfo* best = nullptr;
  for (const DecorationOverlapInfo& info : overlap.items)
    if (info.overlapPercent >= tuning_.DECORATION_VALID_OVERLAP_PERCENT &&
        (!best || info.overlapPointNum > best->overlapPointNum))
      best = &info;
  if (best) return *best;

  auto record = [&](int x, int y) {
    const int v = checkedCell(x, y);
    if (isRoom(v)) ++tally_[v];
  };
  int rowCandidate = 0, rowDistance = 0;
  tally_.fill(0);
  // Looks one row further out on both sides at each step and stops at the first distance that
  // meets a room. The area with the most cells there is picked. The limit itself isn't reached: 5
  // means distances 1 to 4.
  for (int d = 1; d < tuning_.DECORATION_MAX_DISTANCE; ++d) {
    if (startY - d >= 0)
      for (int x = startX; x <= endX; ++x) record(x, startY - d);
    if (endY + d < _MapHeight)
      for (int x = startX; x <= endX; ++x) record(x, endY + d);
    const int pick = GetIndexOfMaxValue(tally_);
    if (isRoom(pick)) {
      rowCandidate = pick, rowDistance = d;
      break;
    }
  }
  int columnCandidate = 0, columnDistance = 0;
  // Cleared so that the counts from the rows above and below don't decide the sideways search.
  tally_.fill(0);
  for (int e = 1; e < tuning_.MIN_WALL_LEN; ++e) {
    if (startX - e >= 0)
      for (int y = startY; y <= endY; ++y) record(startX - e, y);
    if (endX + e < _MapWidth)
      for (int y = startY; y <= endY; ++y) record(endX + e, y);
    const int pick = GetIndexOfMaxValue(tally_);
    if (isRoom(pick)) {
      columnCandidate = pick, columnDistance = e;
      break;
    }
  }
  int owner = 0;
  if (rowCandidate && columnCandidate) {
    const int rows = endY - startY + 1, cols = endX - startX + 1;
    // Distances are compared from the middle of the box, not from its edge. For 4 rows by 10
    // columns, with 3 to the row find and 2 to the column find, 3 + 2 is less than 2 + 5 and the
    // row find wins. On a tie the column find does.
    owner = rowDistance + rows / 2 < columnDistance + cols / 2 ? rowCandidate : columnCandidate;
  } else {
    owner = rowCandidate ? rowCandidate : columnCandidate;
  }
  if (!owner) return std::nullopt;
  // An owner found by nearness has no cells counted in the box, so its counters and overlap stay
  // 0.
  return DecorationOverlapInfo(owner, startX, endX, startY, endY);
}

// ---------------------------------------------------------------------------------------------
// Area growth around furniture

RobotBitMapParser::AreaTable<RobotBitMapParser::AreaInfo> RobotBitMapParser::GetAreaOutLines() {
  const PointMap& pm = LivePoints();
  LineLists top, bottom, left, right;
  GetTopAndBtnLines(pm, top, bottom);
  GetLeftAndRightLines(pm, left, right);
  AreaTable<AreaInfo> table;
  // Sorts the runs by area. The entry is looked up again for each run, because adding an area can
  // move the ones already in the table.
  auto assign = [&](const LineLists& lists, int type) {
    for (const auto& list : lists)
      for (const ValueLine& line : list) {
        AreaInfo* info = table.find(line.value);
        if (!info) info = &table.add(line.value, AreaInfo{line.value, {}, {}, {}, {}});
        info->AddLine(type, line);
      }
  };
  assign(top, TYPE_SIDE_TOP);
  assign(bottom, TYPE_SIDE_BOTTOM);
  assign(left, TYPE_SIDE_LEFT);
  assign(right, TYPE_SIDE_RIGHT);
  return table;
}

// The outlines passed in are those from before any move and aren't refreshed between the areas.
// The owner goes first, so it gets the space before its neighbours do.
void RobotBitMapParser::ExpandAreas(const AreaTable<AreaInfo>& lines, const DecorationOverlapInfo& deco) {
  if (!lines.find(deco.value)) {
    ZentLogger::LogError("ExpandAreas failed:" + std::to_string(deco.value));
    return;
  }
  AreaTable<AreaInfo> near = FindNearbyLines(lines, deco);
  if (const AreaInfo* owner = near.find(deco.value)) {
    const AreaInfo copy = *owner;
    MoveLineForDecoration(lines, copy, deco);
    near.erase(deco.value);
  }
  // The neighbours follow. They may fill only cells that are still blank, because force is off for
  // them.
  for (const AreaInfo& info : near.items) MoveLineForDecoration(lines, info, deco);
}

// Picks the runs that may move to take in the furniture. They must lie within
// DECORATION_MAX_DISTANCE of its box, with no neighbour touching them, and on the side from which
// moving outward leads over the box.
RobotBitMapParser::AreaTable<RobotBitMapParser::AreaInfo> RobotBitMapParser::FindNearbyLines(
    const AreaTable<AreaInfo>& lines, const DecorationOverlapInfo& deco) const {
  const int D = tuning_.DECORATION_MAX_DISTANCE;
  // Cut off at the grid's first row: a box starting at row 30 with a distance of 5 gives 25, one
  // starting at row 3 gives 0.
  const int rangeTop = deco.startY > D ? deco.startY - D : 0;
  const int rangeLeft = deco.startX > D ? deco.startX - D : 0;
  const int rangeBottom = std::min(deco.endY + D, _MapHeight - 1);
  const int rangeRight = std::min(deco.endX + D, _MapWidth - 1);
  // A run counts as near when at least one of its ends lies in the range, here by column and in
  // the next test by row.
  auto across = [&](const ValueLine& l) {
    return (rangeLeft <= l.startX && l.startX < rangeRight) || (rangeLeft < l.endX && l.endX <= rangeRight);
  };
  auto along = [&](const ValueLine& l) {
    return (rangeTop <= l.startY && l.startY < rangeBottom) || (rangeTop < l.endY && l.endY <= rangeBottom);
  };
  AreaTable<AreaInfo> near;
  for (const AreaInfo& area : lines.items) {
    AreaInfo kept{area.value, {}, {}, {}, {}};
    // A top side moves upward, so it must lie below the box's first row to reach it. Bottom, left
    // and right sides follow the same thought in their own directions.
    for (const ValueLine& l : area.topLines)
      if (!l.hasFittingEdges && l.startY > deco.startY && l.startY <= rangeBottom && across(l)) kept.topLines.push_back(l);
    for (const ValueLine& l : area.bottomLines)
      if (!l.hasFittingEdges && l.startY >= rangeTop && l.startY < deco.endY && across(l)) kept.bottomLines.push_back(l);
    for (const ValueLine& l : area.leftLines)
      if (!l.hasFittingEdges && l.startX > deco.startX && l.startX <= rangeRight && along(l)) kept.leftLines.push_back(l);
    for (const ValueLine& l : area.rightLines)
      if (!l.hasFittingEdges && l.startX >= rangeLeft && l.startX < deco.endX && along(l)) kept.rightLines.push_back(l);
    if (!kept.topLines.empty() || !kept.bottomLines.empty() || !kept.leftLines.empty() || !kept.rightLines.empty())
      near.add(area.value, std::move(kept));
  }
  return near;
}

// Moves the given sides of one area over the furniture, line by line, until the far edge of the
// box or another area is reached. The area's complete set of runs is needed too, because sides
// next to the moving one can join it on the way.
void RobotBitMapParser::MoveLineForDecoration(const AreaTable<AreaInfo>& all, const AreaInfo& nearInfo,
                                              const DecorationOverlapInfo& deco) {
  const int v = nearInfo.value;
  const AreaInfo* own = all.find(v);
  if (!own) {
    ZentLogger::LogError("MoveLineForDecoration err, area:" + std::to_string(v));
    return;
  }
  // Only the furniture's owner may overwrite cells. The others just fill blanks.
  const bool force = v == deco.value;
  auto otherInRow = [&](int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x) {
      const int c = cell(x, y);
      if (isRoom(c) && c != v) return true;
    }
    return false;
  };
  auto otherInColumn = [&](int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) {
      const int c = cell(x, y);
      if (isRoom(c) && c != v) return true;
    }
    return false;
  };

  for (const ValueLine& T : nearInfo.topLines) {
    // The row that must be free is as wide as the run and the furniture together.
    int spanStart = std::min(T.minX(), deco.startX), spanEnd = std::max(T.maxX(), deco.endX);
    int stop = T.minY();
    for (int y = T.minY() - 1; y >= deco.startY; --y) {
      if (otherInRow(y, spanStart, spanEnd)) {
        // Stops one row short of the other area. With the run at row 20 and another area at row
        // 17, rows 19 and 18 are free and stop becomes 18.
        stop = y + 1;
        break;
      }
      stop = y;
      for (const ValueLine& U : own->topLines) {
        if (U.minY() != y) continue;
        // A top side of the same area that ends where the run begins, or begins where it ends, is
        // reached on the way up. The span grows to include it, so the two move as one wall.
        if (U.maxX() == T.minX()) spanStart = U.minX();
        else if (U.minX() == T.maxX()) spanEnd = U.maxX();
      }
    }
    // Each of the area's top sides inside the span is extended from its own row to the common
    // stop, so that they end in one line.
    for (const ValueLine& U : own->topLines)
      if (U.minX() >= spanStart && U.maxX() <= spanEnd) FillRect(v, U.minX(), stop, U.maxX(), U.minY(), force);
  }

  // The mirror image for bottom sides, which move down towards the box's last row. At that last
  // row the span no longer grows, since no further row would be tested with it.
  for (const ValueLine& B : nearInfo.bottomLines) {
    int spanStart = std::min(B.minX(), deco.startX), spanEnd = std::max(B.maxX(), deco.endX);
    int stop = B.minY();
    for (int y = B.minY() + 1; y <= deco.endY; ++y) {
      if (otherInRow(y, spanStart, spanEnd)) {
        stop = y - 1;
        break;
      }
      stop = y;
      if (y < deco.endY)
        for (const ValueLine& U : own->bottomLines) {
          if (U.minY() != y) continue;
          if (U.maxX() == B.minX()) spanStart = U.minX();
          else if (U.minX() == B.maxX()) spanEnd = U.maxX();
        }
    }
    for (const ValueLine& U : own->bottomLines)
      if (U.minX() >= spanStart && U.maxX() <= spanEnd) FillRect(v, U.minX(), U.minY(), U.maxX(), stop, force);
  }

  for (const ValueLine& L : nearInfo.leftLines) {
    // The run's own ends may be too short for the real wall, so the full stretch is taken from the
    // grid. No result means that this column is no outer edge at both ends, and the run is left
    // alone.
    const auto C = FindVirticalLineInOrgMap(L, false);
    if (!C) continue;
    int top = C->startY, bottom = C->endY, reach = L.minX();
    bool done = false;
    for (int x = L.minX() - 1; x >= deco.startX; --x) {
      if (otherInColumn(x, top, bottom)) {
        // Fills up to the column before the other area: with the run at column 30 and another area
        // at 26, columns 27 to 30 are written.
        FillRect(v, x + 1, top, C->endX, bottom, force);
        done = true;
        break;
      }
      if (x > deco.startX)
        for (const ValueLine& U : own->leftLines) {
          if (U.minX() != x) continue;
          if (U.maxY() == L.minY()) top = U.minY();
          else if (U.minY() == L.maxY()) bottom = U.maxY();
        }
      reach = x;
    }
    // Nothing stood in the way, so the fill goes as far as the last column tested.
    if (!done) FillRect(v, reach, top, C->endX, bottom, force);
  }

  // The same for right sides, with columns growing towards the box's last one.
  for (const ValueLine& R : nearInfo.rightLines) {
    const auto C = FindVirticalLineInOrgMap(R, true);
    if (!C) continue;
    int top = C->startY, bottom = C->endY, reach = R.minX();
    bool done = false;
    for (int x = R.minX() + 1; x <= deco.endX; ++x) {
      if (otherInColumn(x, top, bottom)) {
        FillRect(v, C->endX, top, x - 1, bottom, force);
        done = true;
        break;
      }
      if (x < deco.endX)
        for (const ValueLine& U : own->rightLines) {
          if (U.minX() != x) continue;
          if (U.maxY() == R.minY()) top = U.minY();
          else if (U.minY() == R.maxY()) bottom = U.maxY();
        }
      reach = x;
    }
    if (!done) FillRect(v, C->endX, top, reach, bottom, force);
  }
}

// Stretches a vertical run up and down through the grid as long as the cells belong to the area
// and the ones beside them, on the outer side, don't. The result runs from top to bottom,
// whichever way the given run was ordered.
std::optional<ValueLine> RobotBitMapParser::FindVirticalLineInOrgMap(const ValueLine& run, bool isRight) const {
  const int v = run.value, x = run.startX;
  const int top0 = run.minY(), bottom0 = run.maxY();
  int top = top0, bottom = bottom0;
  // At the grid's border there is no outer column to compare with, so only the area's own cells
  // are followed.
  const bool edge = isRight ? x == _MapWidth - 1 : x == 0;
  if (edge) {
    while (top - 1 > 0 && cell(x, top - 1) == v) --top;
    while (bottom + 1 < _MapHeight - 1 && cell(x, bottom + 1) == v) ++bottom;
  } else {
    const int n = isRight ? x + 1 : x - 1;
    // The area goes on beyond the run at both ends, so it isn't an outer edge there.
    if (cell(n, top0) == v && cell(n, bottom0) == v) return std::nullopt;
    // Each end is stretched only if it is an edge itself. The loops don't extend onto the grid's
    // first or last row.
    if (cell(n, top0) != v)
      while (top - 1 > 0 && cell(x, top - 1) == v && cell(n, top - 1) != v) --top;
    if (cell(n, bottom0) != v)
      while (bottom + 1 < _MapHeight - 1 && cell(x, bottom + 1) == v && cell(n, bottom + 1) != v) ++bottom;
  }
  ValueLine line(v, x, top, false);
  line.endX = run.endX;
  line.endY = bottom;
  return line;
}

// ---------------------------------------------------------------------------------------------
// Gaps between areas and truing

void RobotBitMapParser::FillGapsBetweenAreas(const PointMap& pm) {
  FillGapsBetweenAreasTB(pm);
  // Gaps between left and right are looked for after those between top and bottom are closed, on
  // refreshed points, so a strip isn't filled from both directions.
  FillGapsBetweenAreasLR(LivePoints());
}

// Pairs each bottom side with the top sides a few rows under it and closes the gap by moving one
// of the two. The runs are read once at the start, so a move isn't seen by the pairs that follow,
// except through the marks set here.
void RobotBitMapParser::FillGapsBetweenAreasTB(const PointMap& pm) {
  LineLists top, bottom;
  GetTopAndBtnLines(pm, top, bottom);
  const int rows = static_cast<int>(top.size());
  for (int a = 0; a < rows - 1; ++a) {
    if (bottom[a].empty()) continue;
    // The window stops at the grid's last row.
    for (int i = 2; i <= tuning_.MAX_ALIGN_OFFSET_WALL && a + i < rows; ++i) {
      if (top[a + i].empty()) continue;
      for (ValueLine& p : bottom[a])
        for (ValueLine& q : top[a + i]) {
          if (!p.hasIntersectionX(q)) continue;
          const bool pf = p.hasFittingEdges, qf = q.hasFittingEdges;
          // A side that already touches something stays, and the free one comes to it. With a
          // bottom side at row 10 and a top side at row 13, the offset is 10 - 13 + 1 = -2, and
          // rows 12 and 11 are filled.
          if (pf && !qf) {
            MoveAreaLine(&q, TYPE_SIDE_TOP, p.startY - q.startY + 1);
          } else if (qf && !pf) {
            MoveAreaLine(&p, TYPE_SIDE_BOTTOM, q.startY - p.startY - 1);
          } else if (!pf && !qf) {
            // When both are free, the shorter wall moves and the longer one keeps its place. On a
            // tie the top side moves. If both already touch something, neither does.
            if (GetLineValidLen(bottom[a], p) < GetLineValidLen(top[a + i], q))
              MoveAreaLine(&p, TYPE_SIDE_BOTTOM, q.startY - p.startY - 1);
            else
              MoveAreaLine(&q, TYPE_SIDE_TOP, p.startY - q.startY + 1);
          }
          // Marks both as meeting, so that a later pair doesn't move them a second time.
          p.hasFittingEdges = q.hasFittingEdges = true;
        }
    }
  }
}

// The same for gaps between a right side and the left sides a few columns further right, with
// columns in place of rows.
void RobotBitMapParser::FillGapsBetweenAreasLR(const PointMap& pm) {
  LineLists left, right;
  GetLeftAndRightLines(pm, left, right);
  const int cols = static_cast<int>(left.size());
  for (int a = 0; a < cols - 1; ++a) {
    if (right[a].empty()) continue;
    for (int i = 2; i <= tuning_.MAX_ALIGN_OFFSET_WALL && a + i < cols; ++i) {
      if (left[a + i].empty()) continue;
      for (ValueLine& p : right[a])
        for (ValueLine& q : left[a + i]) {
          if (!p.hasIntersectionY(q)) continue;
          const bool pf = p.hasFittingEdges, qf = q.hasFittingEdges;
          if (pf && !qf) {
            MoveAreaLine(&q, TYPE_SIDE_LEFT, p.startX - q.startX + 1);
          } else if (qf && !pf) {
            MoveAreaLine(&p, TYPE_SIDE_RIGHT, q.startX - p.startX - 1);
          } else if (!pf && !qf) {
            if (GetLineValidLen(right[a], p) < GetLineValidLen(left[a + i], q))
              MoveAreaLine(&p, TYPE_SIDE_RIGHT, q.startX - p.startX - 1);
            else
              MoveAreaLine(&q, TYPE_SIDE_LEFT, p.startX - q.startX + 1);
          }
          p.hasFittingEdges = q.hasFittingEdges = true;
        }
    }
  }
}

// Lines up outer walls that nearly agree. From the right border inward, right sides a few columns
// short of an outer one are pushed out to its column, and left sides are treated likewise from the
// left. Runs that touch a neighbour are walls between rooms and stay.
void RobotBitMapParser::truingFloorPlanV(const PointMap& pm) {
  LineLists left, right;
  GetLeftAndRightLines(pm, left, right);
  const int cols = static_cast<int>(left.size());
  const int reachMax = tuning_.MAX_ALIGN_OFFSET_OUT_WALL;
  // A window of less than one column would never move on.
  const int stepBy = std::max(1, reachMax);
  // Looks for the rightmost column that has a right side: that column is the line the others are
  // drawn to.
  int c = cols - 1;
  while (c >= 1) {
    if (right[c].empty()) {
      --c;
      continue;
    }
    for (int k = 1; k <= reachMax && c - k >= 1; ++k)
      for (const ValueLine& W : right[c - k]) {
        if (W.hasFittingEdges) continue;
        // This is column c again. With c at 50 and a run at 47, k is 3 and columns 47 to 50 are
        // filled.
        const int target = W.startX + k;
        // Left sides standing in the strip are erased up to the target first, so their remains
        // don't end up outside the moved wall.
        for (int j = W.startX; j <= target; ++j)
          for (const ValueLine& U : left[j])
            if (U.hasIntersectionY(W)) FillRect(0, U.startX, U.minY(), target, U.maxY(), true);
        FillRect(W.value, W.startX, W.minY(), target, W.maxY(), true);
      }
    // The columns of this window have been dealt with, so the search goes on behind it: from 50 to
    // 45 for a reach of 5.
    c -= stepBy;
  }
  c = 0;
  while (c < cols) {
    if (left[c].empty()) {
      ++c;
      continue;
    }
    for (int k = 1; k <= reachMax && c + k < cols; ++k)
      for (const ValueLine& W : left[c + k]) {
        if (W.hasFittingEdges) continue;
        // Again the reference column c, this time to the left of the run.
        const int target = W.startX - k;
        for (int j = W.startX; j >= target; --j)
          for (const ValueLine& U : right[j])
            if (U.hasIntersectionY(W)) FillRect(0, U.startX, U.minY(), target, U.maxY(), true);
        FillRect(W.value, W.startX, W.minY(), target, W.maxY(), true);
      }
    c += stepBy;
  }
}

// The same alignment for top and bottom sides: bottom sides are drawn down to the lowest one
// within reach, then top sides up to the highest. It runs on points refreshed after the vertical
// pass.
void RobotBitMapParser::truingFloorPlanH(const PointMap& pm) {
  LineLists top, bottom;
  GetTopAndBtnLines(pm, top, bottom);
  const int rows = static_cast<int>(top.size());
  const int reachMax = tuning_.MAX_ALIGN_OFFSET_OUT_WALL;
  const int stepBy = std::max(1, reachMax);
  int r = rows - 1;
  while (r >= 1) {
    if (bottom[r].empty()) {
      --r;
      continue;
    }
    for (int k = 1; k <= reachMax && r - k >= 1; ++k)
      for (const ValueLine& W : bottom[r - k]) {
        if (W.hasFittingEdges) continue;
        // The reference row r: with r at 80 and a run at 78, rows 78 to 80 are filled after top
        // sides in the strip have been erased.
        const int target = W.startY + k;
        for (int j = W.startY; j <= target; ++j)
          for (const ValueLine& U : top[j])
            if (U.hasIntersectionX(W)) FillRect(0, U.minX(), U.startY, U.maxX(), target, true);
        FillRect(W.value, W.minX(), W.startY, W.maxX(), target, true);
      }
    r -= stepBy;
  }
  r = 0;
  while (r < rows) {
    if (top[r].empty()) {
      ++r;
      continue;
    }
    for (int k = 1; k <= reachMax && r + k < rows; ++k)
      for (const ValueLine& W : top[r + k]) {
        if (W.hasFittingEdges) continue;
        // The row of the upper reference wall, reached by going up k rows.
        const int target = W.startY - k;
        for (int j = W.startY; j >= target; --j)
          for (const ValueLine& U : bottom[j])
            if (U.hasIntersectionX(W)) FillRect(0, U.minX(), U.startY, U.maxX(), target, true);
        FillRect(W.value, W.minX(), W.startY, W.maxX(), target, true);
      }
    r += stepBy;
  }
}

// ---------------------------------------------------------------------------------------------
// Outlines and rooms

namespace {

// The shoelace sum. Leaving it doubled keeps it a whole number, so two outlines can be compared
// exactly: a rectangle of 4 by 3 gives 24. The direction of the walk doesn't matter, as the sign
// is dropped.
int64_t TwiceArea(const std::vector<engine::Vector2Int>& c) {
  int64_t sum = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    const engine::Vector2Int a = c[i], b = c[(i + 1) % c.size()];
    sum += static_cast<int64_t>(a.x) * b.y - static_cast<int64_t>(b.x) * a.y;
  }
  return sum < 0 ? -sum : sum;
}

// The edge from the last corner back to the first is checked as well.
bool AxisAligned(const std::vector<engine::Vector2Int>& c) {
  for (size_t i = 0; i < c.size(); ++i) {
    const engine::Vector2Int a = c[i], b = c[(i + 1) % c.size()];
    if (a.x != b.x && a.y != b.y) return false;
  }
  return true;
}

// Visits each cell of the 4-connected piece of area v that holds (x, y), marking it in `mark`.
template <class Visit>
void VisitPiece(const RobotBitMapParser::Grid& g, int x, int y, std::vector<uint8_t>& mark, Visit&& visit) {
  const uint8_t v = g.at(y, x);
  // A stack of its own in place of recursion, so a large area can't exhaust the call stack.
  std::vector<std::pair<int, int>> stack{{x, y}};
  // A cell is marked when it is pushed and not when it is visited, so it can't be on the stack
  // twice. The marks stay after the call, and that is how callers know which pieces they have met.
  mark[static_cast<size_t>(y) * g.cols + x] = 1;
  while (!stack.empty()) {
    const auto [cx, cy] = stack.back();
    stack.pop_back();
    visit(cx, cy);
    constexpr int kDx[4] = {1, -1, 0, 0}, kDy[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const int nx = cx + kDx[k], ny = cy + kDy[k];
      if (nx < 0 || ny < 0 || nx >= g.cols || ny >= g.rows) continue;
      const size_t i = static_cast<size_t>(ny) * g.cols + nx;
      if (mark[i] || g.cells[i] != v) continue;
      mark[i] = 1;
      stack.push_back({nx, ny});
    }
  }
}

// Marks the 4-connected piece of area v that holds (x, y).
void MarkPiece(const RobotBitMapParser::Grid& g, int x, int y, std::vector<uint8_t>& mark) {
  VisitPiece(g, x, y, mark, [](int, int) {});
}

}  // namespace

// Measures an outline in metres against the smallest room. Fewer than four corners can't enclose a
// room of straight walls and count as noise.
bool RobotBitMapParser::BelowNoiseFloor(const std::vector<engine::Vector2Int>& corners, float resolution) {
  if (corners.size() < 4) return true;
  int x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const auto& c : corners) x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  const double cell = resolution / 1000.0;
  // At 50 mm a square of 20 by 20 cells has a doubled area of 800, so 400 * 0.0025 gives 1 square
  // metre.
  const double area = static_cast<double>(TwiceArea(corners)) * 0.5 * cell * cell;
  // Corners lie on cell edges, so the plain difference is the width, without the extra 1 that cell
  // indices need. The small tolerance lets a room of exactly the minimum size through despite
  // rounding.
  return area < kMinRoomAreaM2 - 1e-6 || (x1 - x0) * cell < kMinRoomSideM - 1e-6 || (y1 - y0) * cell < kMinRoomSideM - 1e-6;
}

void RobotBitMapParser::DropNoiseAreas(float resolution) {
  // Each 4-connected piece of an area is measured on its own: a speck of an area's id far from
  // the area is noise, the area itself is not.
  const Grid& g = orgPointMapData;
  std::vector<uint8_t> mark(g.cells.size(), 0);
  std::vector<std::pair<int, int>> piece;
  const double cellM = resolution / 1000.0;
  for (int y = 0; y < g.rows; ++y)
    for (int x = 0; x < g.cols; ++x) {
      const size_t start = static_cast<size_t>(y) * g.cols + x;
      const uint8_t v = g.cells[start];
      if (!isRoom(v) || mark[start]) continue;
      piece.clear();
      int px0 = x, px1 = x, py0 = y, py1 = y;
      VisitPiece(g, x, y, mark, [&](int cx, int cy) {
        piece.push_back({cx, cy});
        px0 = std::min(px0, cx), px1 = std::max(px1, cx), py0 = std::min(py0, cy), py1 = std::max(py1, cy);
      });
      const double area = static_cast<double>(piece.size()) * cellM * cellM;
      // From the first to the last cell, both included, hence the added 1: cells 10 to 19 are 10
      // wide.
      const double w = (px1 - px0 + 1) * cellM, h = (py1 - py0 + 1) * cellM;
      if (area >= kMinRoomAreaM2 - 1e-6 && w >= kMinRoomSideM - 1e-6 && h >= kMinRoomSideM - 1e-6) continue;
      // Only pieces that could be an area's room are worth a line; specks of noise are many.
      if (piece.size() >= 8)
        ZentLogger::Log("RobotBitMapParser: a piece of area " + std::to_string(v) + " of " + std::to_string(piece.size()) +
                        " cells at (" + std::to_string(px0) + "," + std::to_string(py0) + ") is below the noise floor; dropped");
      for (const auto& [cx, cy] : piece) cell(cx, cy) = 0;
      // Pieces can lie all over the map, so the point map is rebuilt as a whole and no dirty box
      // is kept.
      liveValid_ = false;
    }
}

// Gives at most one outline for each area number: the first piece in reading order that is large
// enough. A noise floor resolution of 0 or less turns the size check off.
std::vector<RobotBitMapParser::Outline> RobotBitMapParser::GetAllRoomBoundaryPoints(const PointMap& pm,
                                                                                    float noiseFloorResolution) const {
  // The number of boundary cells of each area, which limits how long its walk may go on.
  std::array<int, 101> boundary{};
  for (uint8_t v : pm.values)
    if (v) ++boundary[v];
  std::vector<Outline> outlines;
  std::array<bool, 101> done{};
  std::vector<uint8_t> skipped;  // pieces below the noise floor, marked when one is met
  for (int y = 0; y < pm.rows; ++y)
    for (int x = 0; x < pm.cols; ++x) {
      if (!pm.has(x, y) || done[pm.value(x, y)]) continue;
      if (!skipped.empty() && skipped[static_cast<size_t>(y) * pm.cols + x]) continue;
      const int v = pm.value(x, y);
      if (cell(x, y) != v) continue;  // a point map of another grid: no outline to trace here
      // The trace needs the piece's first cell in reading order, and this scan arrives at exactly
      // that one.
      std::vector<engine::Vector2Int> traced = TraceAreaOutline(x, y);
      if (traced.empty()) {
        ZentLogger::LogError("RobotBitMapParser: the outline of area " + std::to_string(v) + " at (" + std::to_string(x) +
                             "," + std::to_string(y) + ") does not close; no room made for it");
        done[v] = true;
        continue;
      }
      if (noiseFloorResolution > 0 && BelowNoiseFloor(traced, noiseFloorResolution)) {
        ZentLogger::Log("RobotBitMapParser: a piece of area " + std::to_string(v) + " at (" + std::to_string(x) + "," +
                        std::to_string(y) + ") is below the noise floor; no room made for it");
        if (skipped.empty()) skipped.assign(pm.values.size(), 0);
        // The whole piece is marked, so its other boundary cells don't start a new trace. The area
        // isn't done yet, because a larger piece may follow.
        MarkPiece(orgPointMapData, x, y, skipped);
        continue;
      }
      // From here on further pieces with this number are ignored.
      done[v] = true;
      // The walk gives the outline where it closes on the area's own outline; where it cannot (a
      // stub it runs through, an arm too thin for its runs) the traced outline stands in.
      std::vector<engine::Vector2Int> walked;
      std::string why;
      try {
        walked = GetAreaBoundaryPoints(pm, pm.at(x, y), boundary[v]);
        // The walk's result is used only if all its walls are straight and it encloses exactly as
        // much as the traced outline. A walk that throws is handled the same way as one that fails
        // these tests.
        if (!AxisAligned(walked)) why = "a slanted wall";
        else if (TwiceArea(walked) != TwiceArea(traced)) why = "a wrong area";
      } catch (const RobotMapParseError& e) {
        why = e.what();
      }
      if (!why.empty())
        ZentLogger::Log("RobotBitMapParser: outline walk of area " + std::to_string(v) + " gave " + why +
                        "; its cells' outline is used");
      outlines.push_back({v, why.empty() ? std::move(walked) : std::move(traced)});
    }
  return outlines;
}

// Follows the edge of a piece one cell side at a time and notes a corner at each turn. An empty
// result means that no closed outline was found from this cell.
std::vector<engine::Vector2Int> RobotBitMapParser::TraceAreaOutline(int firstX, int firstY) const {
  // Corners here are cell corners: (X, Y) is the top-left corner of cell (X, Y). The walk keeps
  // the area on its right, so it runs clockwise with rows growing downward; at a diagonal touch it
  // keeps to the 4-connected piece.
  std::vector<engine::Vector2Int> corners;
  if (!inGrid(firstX, firstY)) return corners;
  const uint8_t v = cell(firstX, firstY);
  auto in = [&](int x, int y) { return inGrid(x, y) && cell(x, y) == v; };
  constexpr int kDx[4] = {1, 0, -1, 0}, kDy[4] = {0, 1, 0, -1};  // east, south, west, north
  // The cell to the right of the side that leaves corner (X, Y) in direction d. Heading east that
  // is cell (X, Y), below the line, and the one to the left is (X, Y - 1).
  auto rightCell = [&](int X, int Y, int d) {
    switch (d) {
      case 0: return in(X, Y);
      case 1: return in(X - 1, Y);
      case 2: return in(X - 1, Y - 1);
      default: return in(X, Y - 1);
    }
  };
  auto leftCell = [&](int X, int Y, int d) {
    switch (d) {
      case 0: return in(X, Y - 1);
      case 1: return in(X, Y);
      case 2: return in(X - 1, Y);
      default: return in(X - 1, Y - 1);
    }
  };
  // The first cell in reading order has nothing of its area above it or to its left.
  if (in(firstX, firstY - 1) || in(firstX - 1, firstY)) return corners;
  // Starts at the first cell's top left corner heading east, with the piece on its right.
  int X = firstX, Y = firstY, d = 0;
  // There are (width + 1) * (height + 1) cell corners with four directions each, so a walk that
  // closes can't need more steps.
  const int64_t limit = 4 * static_cast<int64_t>(_MapWidth + 1) * (_MapHeight + 1);
  for (int64_t step = 0; step < limit; ++step) {
    X += kDx[d], Y += kDy[d];
    int next = d;
    // Without a cell on the right the area ends here, and the walk turns right around it. A cell
    // on the left means that the area goes on there, and the walk turns left. Testing the right
    // first is what keeps it off a piece that touches only diagonally.
    if (!rightCell(X, Y, d)) next = (d + 1) % 4;
    else if (leftCell(X, Y, d)) next = (d + 3) % 4;
    // Stored one less in both axes, the frame that GetAreaBoundaryPoints uses too. A single cell
    // at (5, 5) gives (5, 4), (5, 5), (4, 5) and (4, 4).
    if (next != d) corners.push_back({X - 1, Y - 1});
    d = next;
    // Passing the start in another direction isn't the end: the outline is closed only when the
    // walk is about to repeat its first step.
    if (X == firstX && Y == firstY && d == 0) return corners;
  }
  corners.clear();
  return corners;
}

// Goes round the area by whole runs, a row and then a column from its end, and adds one corner for
// each. The result can be unusable for areas with very thin parts, so the caller compares it with
// the traced outline. Throws when the walk doesn't close.
std::vector<engine::Vector2Int> RobotBitMapParser::GetAreaBoundaryPoints(const PointMap& pm, const MapPoint& first,
                                                                         int boundaryCells) const {
  std::vector<engine::Vector2Int> corners;
  MapPoint current = first;
  // Every pair of runs moves on along the boundary; a walk that goes on longer never closes.
  const int limit = 4 * std::max(1, boundaryCells);
  for (int step = 0;; ++step) {
    if (step >= limit)
      Fail("outline of area " + std::to_string(first.value) + " does not close at (" + std::to_string(first.x) + "," +
           std::to_string(first.y) + ")");
    const ValueLine row = findValueLine(pm, current, true);
    const MapPoint S = pm.at(row.startX, row.startY), E = pm.at(row.endX, row.endY);
    // A corner lies on the outer edge of its cell, and in this frame cell (x, y) spans x - 1 to x
    // and y - 1 to y. So a right top corner is (x, y - 1), a right bottom one (x, y), a left
    // bottom one (x - 1, y) and a left top one (x - 1, y - 1).
    if (E.type == TYPE_CONNER_RT) corners.push_back({E.x, E.y - 1});
    else if (S.type == TYPE_CONNER_RB) corners.push_back({E.type == TYPE_CONNER_LB ? E.x - 1 : E.x, E.y});
    else if (E.type == TYPE_CONNER_LB) corners.push_back({E.x - 1, E.y});
    else if (S.type == TYPE_CONNER_LT) corners.push_back({E.x - 1, E.y - 1});
    else corners.push_back({E.x, E.y});

    const ValueLine column = findValueLine(pm, E, false);
    const MapPoint S2 = pm.at(column.startX, column.startY), E2 = pm.at(column.endX, column.endY);
    // The next row starts where this column ended, so each round moves on by two runs.
    current = E2;
    if (S2.type == TYPE_CONNER_RT && E2.type != TYPE_CONNER_RB) {
      corners.push_back({E2.x, E2.y - 1});
    } else {
      const int cx = S2.type == TYPE_CONNER_LB || E2.type == TYPE_CONNER_LT ? E2.x - 1 : E2.x;
      const int cy = E2.type == TYPE_CONNER_LT ? E2.y - 1 : E2.y;
      corners.push_back({cx, cy});
    }
    // The walk is complete when a column ends on the cell it began with. A plain rectangle needs
    // two rounds and gives four corners.
    if (E2 == first) break;
  }
  return corners;
}

// Turns the outlines into rooms and gives each one a location: the building's own if one has the
// room's name, otherwise a new one. The building may be null, in which case all locations are new.
std::vector<std::shared_ptr<RoomModel>> RobotBitMapParser::CreateRooms(const PointMap& pm, const NativeRobotMap& map,
                                                                       const BuildingModel* building,
                                                                       std::string_view roomText) {
  if (!map.areaInfo) Fail("map without area names");
  std::vector<std::pair<int, std::string>> tempAreaMap;
  for (const auto& info : *map.areaInfo) {
    if (!info) Fail("map with an empty area entry");
    // Entries without a name are passed over, and for a number that appears twice the first name
    // counts.
    if (info->name.empty()) continue;
    const bool known = std::any_of(tempAreaMap.begin(), tempAreaMap.end(), [&](const auto& e) { return e.first == info->num; });
    if (!known) tempAreaMap.emplace_back(info->num, info->name);
  }
  std::vector<std::pair<std::string, std::shared_ptr<LocationModel>>> tempLocaitonMap;
  if (building)
    for (const auto& location : building->allLocations) {
      if (!location) continue;
      // When several locations share a name, the first one in the building is used.
      const bool known = std::any_of(tempLocaitonMap.begin(), tempLocaitonMap.end(),
                                     [&](const auto& e) { return e.first == location->name(); });
      if (!known) tempLocaitonMap.emplace_back(location->name(), location);
    }

  // Millimetres per cell become metres per cell.
  const float scale = map.resolution / 1000.f;
  resolution_ = map.resolution;
  std::vector<std::shared_ptr<RoomModel>> rooms;
  for (const Outline& outline : GetAllRoomBoundaryPoints(pm, map.resolution)) {
    // Rows grow downward on the map and +z is up on the plan: a corner (x, y) becomes the floor
    // point (x, -y), so the plan faces the way the map's preview does (and the way rooms made
    // from the host's room rectangles do). Mirroring turns the walk round, so the corners are
    // taken in walk order to keep the walls' turning.
    // A straightened map's corners are turned back onto the map (corners in map units lie one
    // cell before the cell space the turn works in).
    std::vector<engine::Vector2> points;
    points.reserve(outline.corners.size());
    for (const engine::Vector2Int& c : outline.corners) {
      // Adding 1 leaves the corner frame for cell space, where the turn works, and the next line
      // takes it off again. At a resolution of 50 and without a slant, the corner (19, 9) becomes
      // the floor point (0.95, -0.45).
      const engine::Vector2 p = Unskew(c.x + 1.0, c.y + 1.0);
      points.push_back({(p.x - 1) * scale, -(p.y - 1) * scale});
    }
    // Checked once more in metres, so that no room is made from an outline that has collapsed.
    if (points.size() < 4 || MathUtils::PolygonArea(points) <= 0) {
      ZentLogger::LogError("RobotBitMapParser: area " + std::to_string(outline.value) + " has an outline of " +
                           std::to_string(points.size()) + " corners and no area; no room made");
      continue;
    }
    // An area without a name of its own gets the general room text.
    std::string name(roomText);
    for (const auto& [num, areaName] : tempAreaMap)
      if (num == outline.value) {
        name = areaName;
        break;
      }
    std::shared_ptr<LocationModel> location;
    for (const auto& [locationName, known] : tempLocaitonMap)
      if (locationName == name) {
        location = known;
        break;
      }
    // The new location isn't added to the list, so two areas with the same unknown name get one
    // each.
    if (!location) {
      // Only possible when the area has no name and the caller's room text is empty too.
      if (name.empty()) Fail("area " + std::to_string(outline.value) + " has no name");
      location = std::make_shared<LocationModel>(name, LocationModel::GenerateCustomCreateLocationID());
    }
    rooms.push_back(std::make_shared<RoomModel>(ConvertWallsByPoints(points), location));
  }
  return rooms;
}

// ---------------------------------------------------------------------------------------------
// Dumps

char RobotBitMapParser::TestGetPrintChar(int v) {
  // One character for each value: digits up to 9, then letters from 10 for A to 34 for Y. All
  // higher values share Z, and negative ones print as 0.
  if (v < 10) return static_cast<char>('0' + std::max(0, v));
  if (v < 35) return static_cast<char>('A' + (v - 10));
  return 'Z';
}

// Prints the grid as lines of cells separated by commas. It starts behind the shaping band at the
// top and left, so the first character stands for cell (kShapingBand, kShapingBand). The second
// argument isn't used.
std::string RobotBitMapParser::printData(const Grid& data, std::string_view) const {
  std::string out;
  for (int y = kShapingBand; y < data.rows; ++y) {
    for (int x = kShapingBand; x < data.cols; ++x) {
      const int v = data.at(y, x);
      out += v == 0 || v == VALUE_BLANK ? ' ' : v == VALUE_INVALID ? '-' : TestGetPrintChar(v);
      out += ',';
    }
    out += '\n';
  }
  return out;
}

// Laid out like printData, so the two dumps can be compared cell by cell. Only boundary cells
// show, and the inside of an area is blank.
std::string RobotBitMapParser::printMapPoints(const PointMap& pm) const {
  std::string out;
  for (int y = kShapingBand; y < pm.rows; ++y) {
    for (int x = kShapingBand; x < pm.cols; ++x) {
      out += pm.has(x, y) ? TestGetPrintChar(pm.value(x, y)) : ' ';
      out += ',';
    }
    out += '\n';
  }
  return out;
}

}  // namespace quill
