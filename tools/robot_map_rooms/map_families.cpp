#include "robot_map_rooms/map_families.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

#include "host/desktop/robot_map_grid.h"
#include "host/desktop/sample_map_grids.h"
#include "host/desktop/sample_robot_maps.h"
#include "host/map_data_codec.h"

namespace quill::robotmap {
namespace {

// SplitMix64: the same numbers everywhere, so a seed always gives the same map.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x51A7E) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [lo, hi].
  int Range(int lo, int hi) { return hi <= lo ? lo : lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
  bool Chance(int perMille) { return static_cast<int>(Next() % 1000) < perMille; }

 private:
  uint64_t state_;
};

struct Rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
  int w() const { return x1 - x0; }
  int h() const { return y1 - y0; }
  bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

constexpr uint8_t kBlank = 127, kWall = 0, kInvalid = 255;

struct Canvas {
  int w = 0, h = 0;
  std::vector<uint8_t> cells;   // what the robot stores (upright)
  std::vector<uint8_t> truth;   // room ids
  std::vector<NativeRobotMapDecoration> decorations;  // upright map cells
  std::vector<std::optional<RobotAreaInfo>> names;
  uint8_t& at(int x, int y) { return cells[static_cast<size_t>(y) * w + x]; }
  uint8_t& truthAt(int x, int y) { return truth[static_cast<size_t>(y) * w + x]; }
  bool in(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
};

struct Room {
  Rect rect;  // the split's cell, walls included
  uint8_t id = 0;
};

// A furniture record for a piece covering the cells of `f`: its points are the two corners of the
// piece's unturned footprint around the same centre (sides swapped for a quarter turn) and its
// rotationAngle the turn, which is what the import's widthHeight/rotation rule reads them as.
NativeRobotMapDecoration Decoration(int type, const Rect& f, int rotation, float jitter) {
  float x0 = static_cast<float>(f.x0), y0 = static_cast<float>(f.y0);
  float x1 = static_cast<float>(f.x1 - 1), y1 = static_cast<float>(f.y1 - 1);
  if (rotation % 180 == 90) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (y1 - y0) / 2, hh = (x1 - x0) / 2;
    x0 = cx - hw, x1 = cx + hw, y0 = cy - hh, y1 = cy + hh;
  }
  return {type, {{x0 + jitter, y0 + jitter}, {x1 + jitter, y1 + jitter}}, rotation};
}

// Splits `area` into `count` rooms, the longer side first, no side under `minSide`.
void Split(const Rect& area, int count, int minSide, Random& r, std::vector<Rect>& out) {
  if (count <= 1 || (area.w() < 2 * minSide && area.h() < 2 * minSide)) {
    out.push_back(area);
    return;
  }
  const bool vertical = area.w() >= area.h() ? area.w() >= 2 * minSide : area.h() < 2 * minSide;
  const int len = vertical ? area.w() : area.h();
  const int cut = std::clamp(len * r.Range(38, 62) / 100, minSide, len - minSide);
  const int left = std::max(1, count * cut / len);
  Rect a = area, b = area;
  if (vertical) a.x1 = b.x0 = area.x0 + cut;
  else a.y1 = b.y0 = area.y0 + cut;
  Split(a, left, minSide, r, out);
  Split(b, count - left, minSide, r, out);
}

struct Options {
  int rooms = 1;
  bool lshape = false;
  bool doors = true;
  bool furniture = false;
  bool noise = false;
  bool outerGaps = false;
  bool corridor = false;
};

// Draws the apartment: truth, walls, areas, doors.
Canvas Draw(int w, int h, const Options& o, Random& r) {
  Canvas c;
  c.w = w, c.h = h;
  c.cells.assign(static_cast<size_t>(w) * h, kBlank);
  c.truth.assign(c.cells.size(), 0);
  const int margin = std::max(3, std::min(w, h) / 20);
  const Rect footprint{margin, margin, w - margin, h - margin};
  const int minSide = std::max(14, std::min(footprint.w(), footprint.h()) / 4);
  std::vector<Rect> rects;
  if (o.corridor && footprint.h() >= 3 * minSide) {
    // A corridor strip across the middle, 8 to 12 cells wide, rooms above and below.
    const int cw = r.Range(8, 12);
    const int cy = footprint.y0 + footprint.h() / 2 - cw / 2;
    Split({footprint.x0, footprint.y0, footprint.x1, cy}, std::max(1, o.rooms / 2), minSide, r, rects);
    rects.push_back({footprint.x0, cy, footprint.x1, cy + cw});
    Split({footprint.x0, cy + cw, footprint.x1, footprint.y1}, std::max(1, o.rooms - o.rooms / 2 - 1), minSide, r, rects);
  } else {
    Split(footprint, o.rooms, minSide, r, rects);
  }
  // Room ids shuffled so that they do not follow reading order.
  std::vector<int> ids(100);
  std::iota(ids.begin(), ids.end(), 1);
  for (size_t i = ids.size() - 1; i > 0; --i) std::swap(ids[i], ids[r.Next() % (i + 1)]);
  std::vector<Room> rooms;
  for (size_t i = 0; i < rects.size(); ++i) rooms.push_back({rects[i], static_cast<uint8_t>(ids[i])});

  // An L: the top-right quarter of the footprint is outside.
  Rect cut{0, 0, 0, 0};
  if (o.lshape) cut = {footprint.x0 + footprint.w() * r.Range(45, 60) / 100, footprint.y0, footprint.x1,
                       footprint.y0 + footprint.h() * r.Range(40, 55) / 100};
  const int outer = r.Range(3, 5);
  auto inside = [&](int x, int y) { return footprint.Contains(x, y) && !cut.Contains(x, y); };
  auto roomAt = [&](int x, int y) -> const Room* {
    if (!inside(x, y)) return nullptr;
    for (const Room& room : rooms)
      if (room.rect.Contains(x, y)) return &room;
    return nullptr;
  };
  // Gap between neighbouring areas: the wall, 1 to 3 cells (the parser closes these).
  const int gap = r.Range(1, 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Room* room = roomAt(x, y);
      if (!room) continue;
      bool nearOutside = false;
      for (int d = -outer; d <= outer && !nearOutside; ++d)
        nearOutside = !inside(x + d, y) || !inside(x, y + d);
      for (int dy = -outer; dy <= outer && !nearOutside; dy += 2 * outer)
        for (int dx = -outer; dx <= outer && !nearOutside; dx += 2 * outer) nearOutside = !inside(x + dx, y + dy);
      if (nearOutside) {
        c.at(x, y) = kWall;
        continue;
      }
      c.truthAt(x, y) = room->id;
      // Cells within `gap` of a boundary with another room: wall. The wall sits on the lower or
      // right side of the boundary so that each gap is `gap` cells.
      bool wall = false;
      for (int d = 1; d <= gap && !wall; ++d) {
        const Room* left = roomAt(x - d, y);
        const Room* up = roomAt(x, y - d);
        wall = (left && left != room) || (up && up != room);
      }
      c.at(x, y) = wall ? kWall : room->id;
    }
  // Doors: the middle of each shared boundary of 30 cells or more, 16 cells, given to one side.
  if (o.doors) {
    for (size_t i = 0; i < rooms.size(); ++i)
      for (size_t j = 0; j < rooms.size(); ++j) {
        if (i == j) continue;
        const Rect& a = rooms[i].rect;
        const Rect& b = rooms[j].rect;
        const int door = 16;
        if (a.x1 == b.x0) {  // b to the right of a
          const int y0 = std::max(a.y0, b.y0) + outer, y1 = std::min(a.y1, b.y1) - outer;
          if (y1 - y0 < 30) continue;
          const int mid = (y0 + y1) / 2;
          const uint8_t id = r.Chance(500) ? rooms[i].id : rooms[j].id;
          for (int y = mid - door / 2; y < mid + door / 2; ++y)
            for (int x = b.x0; x < b.x0 + gap; ++x)
              if (inside(x, y) && c.at(x, y) == kWall) c.at(x, y) = id;
        }
        if (a.y1 == b.y0) {  // b below a
          const int x0 = std::max(a.x0, b.x0) + outer, x1 = std::min(a.x1, b.x1) - outer;
          if (x1 - x0 < 30) continue;
          const int mid = (x0 + x1) / 2;
          const uint8_t id = r.Chance(500) ? rooms[i].id : rooms[j].id;
          for (int x = mid - door / 2; x < mid + door / 2; ++x)
            for (int y = b.y0; y < b.y0 + gap; ++y)
              if (inside(x, y) && c.at(x, y) == kWall) c.at(x, y) = id;
        }
      }
  }
  for (size_t i = 0; i < rooms.size(); ++i)
    c.names.push_back(RobotAreaInfo{"Room" + std::to_string(i + 1), rooms[i].id});

  auto interior = [&](const Room& room) {
    // The room's own cells, without its walls.
    Rect in = room.rect;
    in.x0 += outer + 1, in.y0 += outer + 1, in.x1 -= outer + 1, in.y1 -= outer + 1;
    return in;
  };
  if (o.furniture) {
    for (const Room& room : rooms) {
      Rect in = interior(room);
      if (cut.w() > 0) continue;  // keep the L family plain
      if (in.w() < 30 || in.h() < 30) continue;
      // A bed against the top wall: a bite the robot could not enter.
      const int bw = std::min(in.w() / 2, r.Range(20, 40)), bh = std::min(in.h() / 3, r.Range(12, 20));
      const int bx = in.x0 + r.Range(0, in.w() - bw);
      Rect bed{bx, in.y0 - 1, bx + bw, in.y0 + bh};
      // A table in the open: a hole.
      const int tw = std::min(in.w() / 3, r.Range(8, 16)), th = std::min(in.h() / 4, r.Range(6, 12));
      const int tx = in.x0 + r.Range(2, std::max(2, in.w() - tw - 2));
      const int ty = in.y0 + bh + r.Range(3, std::max(3, in.h() - bh - th - 3));
      Rect table{tx, ty, tx + tw, ty + th};
      for (const Rect& f : {bed, table}) {
        for (int y = f.y0; y < f.y1; ++y)
          for (int x = f.x0; x < f.x1; ++x)
            if (c.in(x, y) && c.at(x, y) == room.id) c.at(x, y) = kWall;
        const float jitter = static_cast<float>(r.Range(0, 9)) / 10.f;
        const int type = r.Chance(500) ? 2 : 101;
        const int rotation = r.Chance(500) ? 0 : 90;
        c.decorations.push_back(Decoration(type, f, rotation, jitter));
      }
    }
  }
  if (o.noise) {
    const std::vector<uint8_t> clean = c.cells;
    auto cleanAt = [&](int x, int y) -> int { return c.in(x, y) ? clean[static_cast<size_t>(y) * w + x] : -1; };
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x) {
        const int v = cleanAt(x, y);
        const bool area = v >= 1 && v <= 100;
        int nextArea = 0;
        bool nextOther = false;
        for (const auto& [dx, dy] : std::array<std::pair<int, int>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}) {
          const int n = cleanAt(x + dx, y + dy);
          if (n >= 1 && n <= 100) nextArea = n;
          if (n != v) nextOther = true;
        }
        if (area && nextOther && r.Chance(30)) {
          // A bite of one or two cells into the edge.
          c.at(x, y) = kWall;
        } else if (area && !nextOther && r.Chance(5)) {
          // Salt: a stray cell inside the area.
          c.at(x, y) = r.Chance(500) ? kWall : r.Chance(500) ? kBlank : kInvalid;
        } else if (!area && nextArea && r.Chance(20)) {
          // A spur of one cell out of the edge.
          c.at(x, y) = static_cast<uint8_t>(nextArea);
        }
      }
    // A 45-degree staircase across the first big room's top-left corner.
    for (const Room& room : rooms) {
      const Rect in = interior(room);
      if (in.w() < 40 || in.h() < 40) continue;
      const int steps = std::min(in.w(), in.h()) / 5;
      for (int y = in.y0 - 1; y < in.y0 + steps; ++y)
        for (int x = in.x0 - 1; x < in.x0 + steps - (y - in.y0); ++x)
          if (c.in(x, y) && c.at(x, y) == room.id) c.at(x, y) = kWall;
      break;
    }
  }
  if (o.outerGaps) {
    for (const Room& room : rooms) {
      const Rect in = interior(room);
      if (in.w() < 30 || in.h() < 30) continue;
      // The area stops two cells short of the outer wall along part of an edge that lies on
      // the footprint (truing brings it back), and a lidar streak leaks out through the wall.
      if (room.rect.y0 == footprint.y0) {
        const int y = in.y0 - 1;
        const int x0 = in.x0 + in.w() / 2;
        for (int yy = y; yy < y + 2; ++yy)
          for (int x = x0; x < in.x1; ++x)
            if (c.at(x, yy) == room.id) c.at(x, yy) = kWall;
        const int sx = in.x0 + in.w() / 4;
        for (int yy = 0; yy < y; ++yy)
          for (int x = sx; x < sx + 2; ++x) c.at(x, yy) = room.id;
      }
    }
  }
  // Invalid cells in far corners, as robots store them.
  for (int y = 0; y < margin / 2; ++y)
    for (int x = 0; x < margin / 2; ++x) c.at(x, y) = kInvalid;
  return c;
}

std::vector<uint8_t> Turn(const std::vector<uint8_t>& grid, int w, int h, int angle) {
  int rows = h, cols = w;
  return desktop::RotateGrid(grid, rows, cols, angle);
}

// ---------------------------------------------------------------------------------------------
// Homes and scans: plans of rooms of any rectilinear shape (halls round rooms, corridors), drawn
// the way real scans come out: walls 1 to 4 cells thick with gaps, door gaps, unexplored cells
// round the building, clutter and sensor noise, furniture turned any quarter, walls off the grid.

struct Plan {
  int w = 0, h = 0;
  std::vector<uint8_t> label;                        // room id per cell, 0 outside
  std::vector<std::pair<uint8_t, uint8_t>> doors;    // rooms joined by a door gap
  std::vector<std::pair<uint8_t, Rect>> rects;       // rectangles of rooms, for furniture
  uint8_t& at(int x, int y) { return label[static_cast<size_t>(y) * w + x]; }
  uint8_t get(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0 : label[static_cast<size_t>(y) * w + x]; }
  void Fill(const Rect& r, uint8_t id) {
    for (int y = std::max(0, r.y0); y < std::min(h, r.y1); ++y)
      for (int x = std::max(0, r.x0); x < std::min(w, r.x1); ++x) at(x, y) = id;
  }
};

struct HomeOptions {
  std::string layout = "rooms";  // rooms, corridor, enclosed, lhall, uhall
  int rooms = 6;
  int wallMin = 2, wallMax = 3;  // inner wall thickness
  bool wallGaps = false;         // holes in inner walls where the robot saw through
  bool unknownOutside = false;   // no clean outer frame: unexplored cells right at the areas
  bool clutter = false;          // obstacles and sensor noise inside rooms
  bool furniture = false;
  double skewDegrees = 0;
};

std::vector<uint8_t> ShuffledIds(Random& r) {
  std::vector<int> ids(100);
  std::iota(ids.begin(), ids.end(), 1);
  for (size_t i = ids.size() - 1; i > 0; --i) std::swap(ids[i], ids[r.Next() % (i + 1)]);
  return {ids.begin(), ids.end()};
}

// Rooms of a rectangle by a binary split; every pair of split neighbours later gets a door when
// they share enough wall.
void SplitInto(Plan& plan, const Rect& area, int count, int minSide, Random& r, std::vector<uint8_t>& ids,
               size_t& next, std::vector<uint8_t>* made = nullptr) {
  std::vector<Rect> rects;
  Split(area, count, minSide, r, rects);
  for (const Rect& rect : rects) {
    const uint8_t id = ids[next++ % ids.size()];
    plan.Fill(rect, id);
    plan.rects.push_back({id, rect});
    if (made) made->push_back(id);
  }
}

// Shared wall length of two rooms in the plan (cells along the boundary).
std::map<std::pair<uint8_t, uint8_t>, int> SharedWalls(const Plan& p) {
  std::map<std::pair<uint8_t, uint8_t>, int> shared;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const uint8_t a = p.get(x, y);
      if (!a) continue;
      for (const uint8_t b : {p.get(x + 1, y), p.get(x, y + 1)})
        if (b && b != a) ++shared[{std::min(a, b), std::max(a, b)}];
    }
  return shared;
}

Plan MakePlan(int w, int h, const HomeOptions& o, Random& r) {
  Plan p;
  p.w = w, p.h = h;
  p.label.assign(static_cast<size_t>(w) * h, 0);
  std::vector<uint8_t> ids = ShuffledIds(r);
  size_t next = 0;
  const int margin = std::max(4, std::min(w, h) / 20);
  const Rect f{margin, margin, w - margin, h - margin};
  // Rooms of at least 2 m (40 cells) where the map allows it.
  const int minSide = std::clamp(std::min(f.w(), f.h()) / 4, 16, 40);
  const int hallW = std::clamp(std::min(f.w(), f.h()) / 7, 20, 34);  // 1 to 1.7 m
  std::vector<uint8_t> hall;
  if (o.layout == "corridor" && f.h() >= 2 * minSide + hallW) {
    // A corridor across the middle; rooms above and below open onto it.
    const int cy = f.y0 + (f.h() - hallW) * r.Range(40, 60) / 100;
    const uint8_t corridor = ids[next++];
    p.Fill({f.x0, cy, f.x1, cy + hallW}, corridor);
    p.rects.push_back({corridor, {f.x0, cy, f.x1, cy + hallW}});
    std::vector<uint8_t> side;
    const int above = std::max(1, (o.rooms - 1) / 2), below = std::max(1, o.rooms - 1 - above);
    // Rooms side by side along the corridor (cut across it only), so that each opens onto it.
    auto strip = [&](Rect band, int count) {
      std::vector<Rect> rects;
      int x = band.x0;
      count = std::max(1, std::min(count, band.w() / minSide));
      for (int i = 0; i < count && x < band.x1; ++i) {
        const int left = band.x1 - x, rest = count - i;
        const int most = std::max(minSide, left - minSide * (rest - 1));
        int wRoom = rest == 1 ? left : std::clamp(left / rest * r.Range(75, 125) / 100, minSide, most);
        if (left - wRoom < minSide) wRoom = left;
        rects.push_back({x, band.y0, x + wRoom, band.y1});
        x += wRoom;
      }
      for (const Rect& rect : rects) {
        const uint8_t id = ids[next++];
        p.Fill(rect, id);
        p.rects.push_back({id, rect});
        p.doors.push_back({id, corridor});
      }
    };
    strip({f.x0, f.y0, f.x1, cy}, above);
    strip({f.x0, cy + hallW, f.x1, f.y1}, below);
    return p;
  }
  if (o.layout == "enclosed") {
    // A hall with a closed bath in it (about 1.8 x 1.3 m), the other rooms beside the hall.
    const int hallRight = f.x0 + f.w() * r.Range(45, 60) / 100;
    const uint8_t hallId = ids[next++];
    p.Fill({f.x0, f.y0, hallRight, f.y1}, hallId);
    const int bw = std::clamp((hallRight - f.x0) / 3, 24, 40), bh = std::clamp(f.h() / 4, 18, 30);
    const int bx = f.x0 + (hallRight - f.x0 - bw) * r.Range(35, 65) / 100;
    const int by = f.y0 + (f.h() - bh) * r.Range(35, 65) / 100;
    const uint8_t bath = ids[next++];
    p.Fill({bx, by, bx + bw, by + bh}, bath);
    p.rects.push_back({bath, {bx, by, bx + bw, by + bh}});
    p.doors.push_back({bath, hallId});
    std::vector<uint8_t> made;
    SplitInto(p, {hallRight, f.y0, f.x1, f.y1}, std::max(1, o.rooms - 2), minSide, r, ids, next, &made);
    for (uint8_t id : made) p.doors.push_back({id, hallId});
    return p;
  }
  if (o.layout == "lhall" || o.layout == "uhall") {
    // An L-shaped hall along the left and bottom walls, or a U along the left, bottom and right
    // walls open at the top; the rooms fill what the hall leaves, each opening onto the hall.
    const uint8_t hallId = ids[next++];
    const bool u = o.layout == "uhall";
    p.Fill({f.x0, f.y0, f.x0 + hallW, f.y1}, hallId);
    p.Fill({f.x0, f.y1 - hallW, f.x1, f.y1}, hallId);
    if (u) p.Fill({f.x1 - hallW, f.y0, f.x1, f.y1}, hallId);
    const Rect rest{f.x0 + hallW, f.y0, u ? f.x1 - hallW : f.x1, f.y1 - hallW};
    std::vector<uint8_t> made;
    SplitInto(p, rest, std::max(1, o.rooms - 1), minSide, r, ids, next, &made);
    for (uint8_t id : made) p.doors.push_back({id, hallId});
    return p;
  }
  SplitInto(p, f, o.rooms, minSide, r, ids, next);
  return p;
}

// The doors of a plan: those asked for, and a spanning tree of the rest so every room is reached.
void AddSplitDoors(Plan& p, Random& r) {
  const auto shared = SharedWalls(p);
  std::map<uint8_t, uint8_t> parent;
  std::function<uint8_t(uint8_t)> find = [&](uint8_t a) -> uint8_t {
    auto it = parent.find(a);
    if (it == parent.end() || it->second == a) return parent[a] = a;
    return it->second = find(it->second);
  };
  for (const auto& [a, b] : p.doors) parent[find(a)] = find(b);
  for (const auto& [pair, len] : shared) {
    if (len < 30) continue;
    const uint8_t a = find(pair.first), b = find(pair.second);
    if (a != b || r.Chance(150)) {
      if (std::find(p.doors.begin(), p.doors.end(), pair) == p.doors.end() &&
          std::find(p.doors.begin(), p.doors.end(), std::pair{pair.second, pair.first}) == p.doors.end())
        p.doors.push_back(pair);
      parent[a] = b;
    }
  }
}

// Thickness of the wall between two rooms, the same for every cell of it.
int WallOf(uint8_t a, uint8_t b, const HomeOptions& o, uint64_t salt) {
  if (o.wallMax <= o.wallMin) return o.wallMin;
  const uint64_t h = (static_cast<uint64_t>(std::min(a, b)) * 131 + std::max(a, b)) * 0x9E3779B97F4A7C15ull ^ salt;
  return o.wallMin + static_cast<int>((h >> 33) % static_cast<uint64_t>(o.wallMax - o.wallMin + 1));
}

Canvas RenderPlan(const Plan& p, const HomeOptions& o, Random& r) {
  const int w = p.w, h = p.h;
  Canvas c;
  c.w = w, c.h = h;
  c.cells.assign(static_cast<size_t>(w) * h, kBlank);
  c.truth.assign(c.cells.size(), 0);
  const int outer = r.Range(2, 4);
  const uint64_t salt = r.Next();
  std::vector<uint8_t> wallOf(c.cells.size(), 0);  // 1: an outer wall cell, 2: an inner wall cell
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t id = p.get(x, y);
      if (!id) continue;
      bool nearOutside = false;
      for (int dy = -outer; dy <= outer && !nearOutside; ++dy)
        for (int dx = -outer; dx <= outer && !nearOutside; ++dx) nearOutside = !p.get(x + dx, y + dy);
      if (nearOutside) {
        wallOf[static_cast<size_t>(y) * w + x] = 1;
        continue;
      }
      c.truthAt(x, y) = id;
      // Inner walls on the right or lower side of a boundary, as thick as that wall is.
      bool wall = false;
      for (int d = 1; d <= o.wallMax && !wall; ++d) {
        const uint8_t left = p.get(x - d, y), up = p.get(x, y - d);
        wall = (left && left != id && d <= WallOf(left, id, o, salt)) || (up && up != id && d <= WallOf(up, id, o, salt));
      }
      if (wall) wallOf[static_cast<size_t>(y) * w + x] = 2;
      else c.at(x, y) = id;
    }
  for (size_t i = 0; i < c.cells.size(); ++i)
    if (wallOf[i]) c.cells[i] = kWall;
  if (o.unknownOutside) {
    // The outer walls mostly unseen: unexplored right up to the areas, with a few wall pieces.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (wallOf[static_cast<size_t>(y) * w + x] == 1 && !r.Chance(250)) c.at(x, y) = kBlank;
  }

  // Door gaps of 16 cells (0.8 m) in the middle of a stretch of each door's shared wall, given to
  // one side or split between both.
  for (const auto& [a, b] : p.doors) {
    // Stretches of the boundary: vertical ones keyed by column, horizontal ones by row.
    struct Stretch { bool vertical; int line, from, to; };
    std::vector<Stretch> stretches;
    for (int x = 1; x < w; ++x) {
      int from = -1;
      for (int y = 0; y <= h; ++y) {
        const bool on = y < h && ((p.get(x - 1, y) == a && p.get(x, y) == b) || (p.get(x - 1, y) == b && p.get(x, y) == a));
        if (on && from < 0) from = y;
        if (!on && from >= 0) stretches.push_back({true, x, from, y}), from = -1;
      }
    }
    for (int y = 1; y < h; ++y) {
      int from = -1;
      for (int x = 0; x <= w; ++x) {
        const bool on = x < w && ((p.get(x, y - 1) == a && p.get(x, y) == b) || (p.get(x, y - 1) == b && p.get(x, y) == a));
        if (on && from < 0) from = x;
        if (!on && from >= 0) stretches.push_back({false, y, from, x}), from = -1;
      }
    }
    const Stretch* best = nullptr;
    for (const Stretch& s : stretches)
      if (!best || s.to - s.from > best->to - best->from) best = &s;
    if (!best || best->to - best->from < 16 + 2 * outer + 4) continue;
    const int door = 16;
    const int lo = best->from + outer + 2, hi = best->to - outer - 2 - door;
    const int start = lo + r.Range(0, std::max(0, hi - lo));
    const int mode = r.Range(0, 2);  // 0: side a, 1: side b, 2: split
    for (int t = start; t < start + door; ++t)
      for (int k = -1; k <= o.wallMax + 1; ++k) {
        const int x = best->vertical ? best->line + k : t, y = best->vertical ? t : best->line + k;
        if (!c.in(x, y) || wallOf[static_cast<size_t>(y) * w + x] != 2) continue;
        const uint8_t own = p.get(x, y);
        c.at(x, y) = mode == 0 ? a : mode == 1 ? b : own;
      }
  }
  if (o.wallGaps) {
    // Holes of 2 to 6 cells in inner walls, split between the rooms either side.
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x) {
        if (wallOf[static_cast<size_t>(y) * w + x] != 2 || !r.Chance(6)) continue;
        const int len = r.Range(2, 6);
        const bool across = p.get(x - 1, y) != p.get(x, y) || p.get(x - 2, y) != p.get(x, y);
        for (int t = 0; t < len; ++t)
          for (int k = -o.wallMax; k <= o.wallMax; ++k) {
            const int xx = across ? x + k : x + t, yy = across ? y + t : y + k;
            if (c.in(xx, yy) && wallOf[static_cast<size_t>(yy) * w + xx] == 2) c.at(xx, yy) = p.get(xx, yy);
          }
      }
  }
  for (size_t i = 0; i < p.rects.size(); ++i) c.names.push_back(RobotAreaInfo{"Room" + std::to_string(i + 1), p.rects[i].first});
  // Rooms without a rectangle of their own (halls) still get a name.
  std::set<uint8_t> named;
  for (const auto& [id, rect] : p.rects) named.insert(id);
  for (uint8_t v : p.label)
    if (v && named.insert(v).second) c.names.push_back(RobotAreaInfo{"Hall" + std::to_string(named.size()), v});

  if (o.furniture) {
    // A bed or sofa against a wall and a table in the open per roomy rectangle, turned any quarter.
    for (const auto& [id, rect] : p.rects) {
      Rect in{rect.x0 + outer + 4, rect.y0 + outer + 4, rect.x1 - outer - 4, rect.y1 - outer - 4};
      if (in.w() < 36 || in.h() < 36) continue;
      const int rotation = 90 * r.Range(0, 3);
      const bool longX = rotation % 180 == 0;
      const int a = std::min(r.Range(28, 40), (longX ? in.w() : in.h()) / 2), b = std::min(r.Range(12, 20), (longX ? in.h() : in.w()) / 3);
      const int fw = longX ? a : b, fh = longX ? b : a;
      const int fx = in.x0 + r.Range(0, in.w() - fw);
      Rect bed{fx, in.y0 - 4, fx + fw, in.y0 - 4 + fh};
      const int tw = r.Range(8, 14), th = r.Range(6, 12);
      const int tx = in.x0 + r.Range(2, std::max(2, in.w() - tw - 2));
      const int ty = std::min(in.y1 - th - 2, bed.y1 + r.Range(4, std::max(4, in.h() - fh - th - 4)));
      Rect table{tx, ty, tx + tw, ty + th};
      for (const auto& [piece, type, turn] : {std::tuple{bed, 2, rotation}, std::tuple{table, 202, 90 * r.Range(0, 3)}}) {
        for (int y = piece.y0; y < piece.y1; ++y)
          for (int x = piece.x0; x < piece.x1; ++x)
            if (c.in(x, y) && c.at(x, y) == id) c.at(x, y) = kWall;
        c.decorations.push_back(Decoration(type, piece, turn, 0.f));
      }
    }
  }
  if (o.clutter) {
    const std::vector<uint8_t> clean = c.cells;
    auto cleanAt = [&](int x, int y) -> int { return c.in(x, y) ? clean[static_cast<size_t>(y) * w + x] : -1; };
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x) {
        const int v = cleanAt(x, y);
        if (v < 1 || v > 100) continue;
        bool edge = false;
        for (int k = 0; k < 4; ++k) edge |= cleanAt(x + (k == 0) - (k == 1), y + (k == 2) - (k == 3)) != v;
        if (edge) {
          if (r.Chance(60)) c.at(x, y) = kWall;  // a bite into the edge
        } else if (r.Chance(2)) {
          // Chair legs, bins, boxes: an obstacle of 1 to 5 cells square.
          const int s = r.Chance(800) ? 1 : r.Range(2, 5);
          for (int dy = 0; dy < s; ++dy)
            for (int dx = 0; dx < s; ++dx)
              if (cleanAt(x + dx, y + dy) == v) c.at(x + dx, y + dy) = kWall;
        } else if (r.Chance(8)) {
          c.at(x, y) = r.Chance(500) ? kBlank : kInvalid;  // sensor noise
        }
      }
  }
  // A lidar streak or two out through the outer wall, and invalid cells in a far corner.
  for (int k = 0; k < 2; ++k) {
    const int x = r.Range(w / 4, 3 * w / 4);
    int y = 0;
    while (y < h && !(c.at(x, y) >= 1 && c.at(x, y) <= 100)) ++y;
    if (y >= h) continue;
    const uint8_t id = c.at(x, y);
    for (int yy = std::max(0, y - 12); yy < y; ++yy) c.at(x, yy) = c.at(std::min(w - 1, x + 1), yy) = id;
  }
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) c.at(x, y) = kInvalid;
  return c;
}

// Turns the whole upright scan by a few degrees about its centre (nearest cell), truth alike,
// onto a canvas large enough to hold it.
Canvas Skew(const Canvas& in, double degrees) {
  const double a = degrees * 3.14159265358979323846 / 180.0, ca = std::cos(a), sa = std::sin(a);
  const int w = in.w + static_cast<int>(std::ceil(std::fabs(sa) * in.h)) + 2;
  const int h = in.h + static_cast<int>(std::ceil(std::fabs(sa) * in.w)) + 2;
  Canvas out;
  out.w = w, out.h = h;
  out.cells.assign(static_cast<size_t>(w) * h, kBlank);
  out.truth.assign(out.cells.size(), 0);
  out.names = in.names;
  const double cx = in.w / 2.0, cy = in.h / 2.0, ox = w / 2.0, oy = h / 2.0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = x + 0.5 - ox, dy = y + 0.5 - oy;
      const int sx = static_cast<int>(std::floor(cx + ca * dx + sa * dy));
      const int sy = static_cast<int>(std::floor(cy - sa * dx + ca * dy));
      if (sx < 0 || sy < 0 || sx >= in.w || sy >= in.h) continue;
      out.cells[static_cast<size_t>(y) * w + x] = in.cells[static_cast<size_t>(sy) * in.w + sx];
      out.truth[static_cast<size_t>(y) * w + x] = in.truth[static_cast<size_t>(sy) * in.w + sx];
    }
  return out;
}

bool HomeFamily(const std::string& family, int size, int rooms, Random& r, HomeOptions& o) {
  if (family == "corridor") o.layout = "corridor";
  else if (family == "enclosed") o.layout = "enclosed";
  else if (family == "lhall") o.layout = "lhall";
  else if (family == "uhall") o.layout = "uhall";
  else if (family == "unknown") o.unknownOutside = true;
  else if (family == "walls") o.wallMin = 1, o.wallMax = 4, o.wallGaps = true;
  else if (family == "clutter") o.clutter = true;
  else if (family == "skewed") o.skewDegrees = (r.Chance(500) ? 1 : -1) * r.Range(20, 50) / 10.0;
  else if (family == "furnished") o.furniture = true;
  else if (family == "many") o.layout = r.Chance(500) ? "corridor" : "rooms", o.wallMin = 1, o.wallMax = 4;
  else return false;
  o.rooms = rooms > 0 ? rooms : family == "many" ? std::clamp(size * size / 6000, 10, 60) : std::clamp(size / 50, 3, 10);
  return true;
}

}  // namespace

const std::vector<std::string>& FamilyNames() {
  static const std::vector<std::string> names = {"rect",    "lshape",   "rooms", "furniture", "noisy",   "gaps",
                                                 "corridor", "enclosed", "lhall", "uhall",     "unknown", "walls",
                                                 "clutter",  "skewed",   "furnished", "many"};
  return names;
}

std::optional<GeneratedMap> GenerateMap(const std::string& family, uint64_t seed, int size, int angle, int rooms) {
  if (size < 24 || size > 4096 || angle < 0 || angle > 3 || rooms < 0 || rooms > 100) return std::nullopt;
  uint64_t salt = 1469598103934665603ull;  // FNV-1a of the family's name
  for (char ch : family) salt = (salt ^ static_cast<uint8_t>(ch)) * 1099511628211ull;
  Options o;
  HomeOptions home;
  Random homeRandom(seed ^ salt);
  const bool isHome = HomeFamily(family, size, rooms, homeRandom, home);
  if (isHome) {
  } else if (family == "rect") {
    o.doors = false;
  } else if (family == "lshape") {
    o.lshape = true, o.doors = false;
  } else if (family == "rooms" || family == "furniture" || family == "noisy" || family == "gaps") {
    o.rooms = rooms > 0 ? rooms : std::clamp(size / 60, 2, 12);
    o.furniture = family == "furniture";
    o.noise = family == "noisy";
    o.outerGaps = family == "gaps";
  } else {
    return std::nullopt;
  }
  Random r(seed ^ salt);
  // The shorter side 70 to 100 % of the longer.
  int w = size, h = std::max(24, size * r.Range(70, 100) / 100);
  Canvas c;
  if (isHome) {
    Random& hr = homeRandom;
    // Many rooms need a big floor: about 5000 cells (12.5 m2) a room.
    if (family == "many") w = std::max(w, static_cast<int>(std::sqrt(home.rooms * 5000 / 0.85)));
    h = std::max(24, w * hr.Range(70, 100) / 100);
    Plan plan = MakePlan(w, h, home, hr);
    AddSplitDoors(plan, hr);
    c = RenderPlan(plan, home, hr);
    if (home.skewDegrees != 0) {
      c = Skew(c, home.skewDegrees);
      w = c.w, h = c.h;
    }
  } else {
    c = Draw(w, h, o, r);
  }

  GeneratedMap out;
  NativeRobotMap& m = out.record;
  m.mapID = family + "-" + std::to_string(seed) + "-" + std::to_string(size) + "-" + std::to_string(angle);
  m.mapName = m.mapID;
  const bool sideways = angle % 2 == 1;
  const int sw = sideways ? h : w, sh = sideways ? w : h;
  m.mapSize = {static_cast<float>(sw), static_cast<float>(sh)};
  m.mapData = EncodeMapData(Turn(c.cells, w, h, angle));
  m.mapAngle = static_cast<RobotMapAngle>(angle);
  m.areaInfo = c.names;
  // Furniture corners into the stored frame (the parser turns them back).
  for (NativeRobotMapDecoration d : c.decorations) {
    for (engine::Vector2& p : d.points) {
      const float x = p.x, y = p.y;
      if (angle == 1) p = {static_cast<float>(h) - y, x};
      else if (angle == 2) p = {static_cast<float>(w) - x, static_cast<float>(h) - y};
      else if (angle == 3) p = {y, static_cast<float>(w) - x};
    }
    m.decorations.push_back(d);
  }
  out.truth = {w, h, std::move(c.truth)};
  return out;
}

std::optional<GeneratedMap> GenerateMap(const std::string& spec) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t colon = spec.find(':', start);
    parts.push_back(spec.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (parts.size() < 3 || parts.size() > 4) return std::nullopt;
  auto number = [](const std::string& s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return !s.empty() && end && *end == 0;
  };
  long long seed = 0, size = 0, angle = 0;
  if (!number(parts[1], seed) || !number(parts[2], size) || (parts.size() == 4 && !number(parts[3], angle)))
    return std::nullopt;
  if (size < 0 || size > 100000 || angle < 0 || angle > 3) return std::nullopt;
  return GenerateMap(parts[0], static_cast<uint64_t>(seed), static_cast<int>(size), static_cast<int>(angle));
}

std::optional<GeneratedMap> SampleMap(size_t index) {
  if (index >= desktop::kSampleMapCount) return std::nullopt;
  GeneratedMap out;
  out.record = desktop::SampleRobotMaps("")[index];
  int w = 0, h = 0;
  out.truth.labels = desktop::GenerateAreaTruth(desktop::SampleMapShape(index), w, h);
  out.truth.width = w;
  out.truth.height = h;
  return out;
}

}  // namespace quill::robotmap
