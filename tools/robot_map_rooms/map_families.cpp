#include "robot_map_rooms/map_families.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>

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
        c.decorations.push_back({r.Chance(500) ? 2 : 101,
                                 {{static_cast<float>(f.x0) + jitter, static_cast<float>(f.y0) + jitter},
                                  {static_cast<float>(f.x1 - 1) + jitter, static_cast<float>(f.y1 - 1) + jitter}},
                                 r.Chance(500) ? 0 : 90});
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

}  // namespace

const std::vector<std::string>& FamilyNames() {
  static const std::vector<std::string> names = {"rect", "lshape", "rooms", "furniture", "noisy", "gaps", "corridor"};
  return names;
}

std::optional<GeneratedMap> GenerateMap(const std::string& family, uint64_t seed, int size, int angle, int rooms) {
  if (size < 24 || size > 4096 || angle < 0 || angle > 3 || rooms < 0 || rooms > 100) return std::nullopt;
  Options o;
  if (family == "rect") {
    o.doors = false;
  } else if (family == "lshape") {
    o.lshape = true, o.doors = false;
  } else if (family == "rooms" || family == "furniture" || family == "noisy" || family == "gaps" ||
             family == "corridor") {
    o.rooms = rooms > 0 ? rooms : std::clamp(size / 60, 2, 12);
    o.furniture = family == "furniture";
    o.noise = family == "noisy";
    o.outerGaps = family == "gaps";
    o.corridor = family == "corridor";
  } else {
    return std::nullopt;
  }
  uint64_t salt = 1469598103934665603ull;  // FNV-1a of the family's name
  for (char ch : family) salt = (salt ^ static_cast<uint8_t>(ch)) * 1099511628211ull;
  Random r(seed ^ salt);
  // The shorter side 70 to 100 % of the longer.
  const int w = size, h = std::max(24, size * r.Range(70, 100) / 100);
  Canvas c = Draw(w, h, o, r);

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
