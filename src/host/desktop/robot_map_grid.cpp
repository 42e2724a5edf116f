#include "host/desktop/robot_map_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quill::desktop {
namespace {

constexpr int kOutside = -1;

// SplitMix64: a tiny generator whose sequence is the same on every platform (the standard
// distributions are not), so the sample maps never change between builds.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  bool Chance(uint32_t perMille) { return Next() % 1000 < perMille; }
  // A fraction in [-spread, spread], in steps of spread / 50.
  double Jitter(double spread) { return spread * (static_cast<int>(Next() % 101) - 50) / 50.0; }

 private:
  uint64_t state_;
};

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) × [y0, y1)
  bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Four rooms in an upright apartment: a vertical split between the left rooms (1 above 2) and the
// right rooms (3 above 4). Room 1 has a chamfered outer corner and reaches over room 3 in a strip
// along the top wall; room 4 loses a corner to a notch in the outline; room 2 is a plain rectangle.
struct Layout {
  Box footprint;
  int sx = 0;              // split column below the top strip
  int sxTop = 0;           // split column within the top strip
  int yTop = 0;            // first row below the top strip
  int sy1 = 0;             // rooms 1 | 2
  int sy2 = 0;             // rooms 3 | 4
  int cutX = 0, cutY = 0;  // the notch: x >= cutX and y >= cutY lies outside
  int bevel = 0;           // the chamfer: (x - x0) + (y - y0) < bevel lies outside
  std::vector<Box> doors;  // where interior walls are left open

  int Label(int x, int y) const {
    const Box& f = footprint;
    if (!f.Contains(x, y)) return kOutside;
    if (x >= cutX && y >= cutY) return kOutside;
    if ((x - f.x0) + (y - f.y0) < bevel) return kOutside;
    const int split = y < yTop ? sxTop : sx;
    if (x < split) return y < sy1 ? 1 : 2;
    return y < sy2 ? 3 : 4;
  }
  bool InDoor(int x, int y) const {
    return std::any_of(doors.begin(), doors.end(), [&](const Box& d) { return d.Contains(x, y); });
  }
};

int Lerp(int a, int b, double t) { return a + static_cast<int>(std::lround((b - a) * t)); }

Layout MakeLayout(int w, int h, int margin, Random& random) {
  Layout l;
  l.footprint = {margin, margin, w - margin, h - margin};
  const Box& f = l.footprint;
  l.sx = Lerp(f.x0, f.x1, 0.52 + random.Jitter(0.04));
  l.sxTop = Lerp(l.sx, f.x1, 0.25 + random.Jitter(0.05));
  l.yTop = Lerp(f.y0, f.y1, 0.2 + random.Jitter(0.03));
  l.sy1 = Lerp(f.y0, f.y1, 0.44 + random.Jitter(0.04));
  l.sy2 = Lerp(f.y0, f.y1, 0.6 + random.Jitter(0.04));
  l.cutX = Lerp(f.x0, f.x1, 0.8 + random.Jitter(0.03));
  l.cutY = Lerp(f.y0, f.y1, 0.84 + random.Jitter(0.03));
  l.bevel = std::min(f.x1 - f.x0, f.y1 - f.y0) / 8;

  // Doors of about 0.8 m (16 cells of 5 cm), narrower in small maps, each centred on a stretch of
  // the wall it opens and reaching across both wall cells.
  const int door = std::clamp(std::min(w, h) / 8, 8, 16);
  auto along = [door](int from, int to, double t) {
    const int centre = Lerp(from, to, t);
    return std::pair{centre - door / 2, centre - door / 2 + door};
  };
  auto [ax0, ax1] = along(f.x0 + l.bevel, l.sx, 0.45);  // 1 | 2
  l.doors.push_back({ax0, l.sy1 - 2, ax1, l.sy1 + 2});
  auto [by0, by1] = along(l.yTop, l.sy1, 0.5);  // 1 | 3
  l.doors.push_back({l.sx - 2, by0, l.sx + 2, by1});
  auto [cx0, cx1] = along(l.sx, l.cutX, 0.4);  // 3 | 4
  l.doors.push_back({cx0, l.sy2 - 2, cx1, l.sy2 + 2});
  auto [dy0, dy1] = along(l.sy2, f.y1, 0.55);  // 2 | 4
  l.doors.push_back({l.sx - 2, dy0, l.sx + 2, dy1});
  return l;
}

// Labels every cell: area ids inside the rooms, two-cell walls around the outline, one cell on
// each side of an interior wall (two in all), unexplored outside.
std::vector<uint8_t> DrawRooms(const Layout& l, int w, int h) {
  std::vector<int> label(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) label[static_cast<size_t>(y) * w + x] = l.Label(x, y);
  auto at = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return kOutside;
    return label[static_cast<size_t>(y) * w + x];
  };

  std::vector<uint8_t> grid(label.size(), kCellBlank);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int own = at(x, y);
      if (own == kOutside) continue;
      bool wall = false;
      for (int dy = -2; dy <= 2 && !wall; ++dy)
        for (int dx = -2; dx <= 2 && !wall; ++dx) wall = at(x + dx, y + dy) == kOutside;
      if (!wall && !l.InDoor(x, y)) {
        for (int dy = -1; dy <= 1 && !wall; ++dy)
          for (int dx = -1; dx <= 1 && !wall; ++dx) wall = at(x + dx, y + dy) != own;
      }
      grid[static_cast<size_t>(y) * w + x] = wall ? kCellBarrier : static_cast<uint8_t>(own);
    }
  }
  return grid;
}

bool IsArea(uint8_t v) { return v >= 1 && v <= 100; }

// What a real scan looks like: single-cell bumps and dents along the walls, a few obstacle specks
// (chair legs) in the open, a few gaps in the outer wall and some invalid cells far outside.
// Every decision reads the clean grid, so one change never feeds the next.
std::vector<uint8_t> AddNoise(const std::vector<uint8_t>& clean, int w, int h, Random& random) {
  std::vector<uint8_t> out = clean;
  auto at = [&](int x, int y) -> int {
    if (x < 0 || y < 0 || x >= w || y >= h) return -1;
    return clean[static_cast<size_t>(y) * w + x];
  };
  constexpr int kDx[4] = {1, -1, 0, 0};
  constexpr int kDy[4] = {0, 0, 1, -1};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t v = clean[static_cast<size_t>(y) * w + x];
      uint8_t& cell = out[static_cast<size_t>(y) * w + x];
      int areaNext = 0;
      bool wallNext = false, blankNext = false;
      for (int k = 0; k < 4; ++k) {
        const int n = at(x + kDx[k], y + kDy[k]);
        if (n >= 1 && n <= 100) areaNext = n;
        wallNext |= n == kCellBarrier;
        blankNext |= n == kCellBlank || n == -1;
      }
      if (IsArea(v)) {
        if (wallNext) {
          if (random.Chance(40)) cell = kCellBarrier;
        } else {
          bool open = true;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) open &= at(x + dx, y + dy) == v;
          if (open && random.Chance(2)) cell = kCellBarrier;
        }
      } else if (v == kCellBarrier) {
        if (areaNext && !blankNext) {
          if (random.Chance(25)) cell = static_cast<uint8_t>(areaNext);
        } else if (blankNext && !areaNext) {
          if (random.Chance(20)) cell = kCellBlank;
        }
      } else if (v == kCellBlank && !wallNext && random.Chance(5)) {
        cell = kCellInvalid;
      }
    }
  }
  return out;
}

void PunchFurniture(std::vector<uint8_t>& grid, int w, int h, GridRect r, int rotation) {
  if (((rotation % 180) + 180) % 180 == 90) {
    // The cells a piece turned a quarter covers: its footprint's sides swapped about its centre.
    const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    const float hw = std::fabs(r.y1 - r.y0) / 2, hh = std::fabs(r.x1 - r.x0) / 2;
    r = {cx - hw, cy - hh, cx + hw, cy + hh};
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min(r.x0, r.x1))));
  const int x1 = std::min(w, static_cast<int>(std::ceil(std::max(r.x0, r.x1))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min(r.y0, r.y1))));
  const int y1 = std::min(h, static_cast<int>(std::ceil(std::max(r.y0, r.y1))));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint8_t& cell = grid[static_cast<size_t>(y) * w + x];
      if (IsArea(cell)) cell = kCellBarrier;
    }
}

}  // namespace

std::vector<uint8_t> RotateGrid(const std::vector<uint8_t>& grid, int& rows, int& columns, int quarterTurns) {
  if (rows < 0 || columns < 0 || grid.size() != static_cast<size_t>(rows) * columns) return grid;
  std::vector<uint8_t> current = grid;
  for (int turn = 0; turn < ((quarterTurns % 4) + 4) % 4; ++turn) {
    std::vector<uint8_t> next(current.size());
    // new[c][rows - 1 - r] = old[r][c]; the new grid has `rows` columns.
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        next[static_cast<size_t>(c) * rows + (rows - 1 - r)] = current[static_cast<size_t>(r) * columns + c];
    current = std::move(next);
    std::swap(rows, columns);
  }
  return current;
}

std::vector<uint8_t> GenerateAreaTruth(const AreaGridShape& shape, int& width, int& height) {
  width = height = 0;
  if (shape.width < 24 || shape.height < 24 || shape.angle < 0 || shape.angle > 3) return {};
  const bool sideways = shape.angle % 2 == 1;
  const int w = sideways ? shape.height : shape.width;
  const int h = sideways ? shape.width : shape.height;
  const int margin = shape.margin >= 0 ? shape.margin : std::max(2, std::min(w, h) / 30);
  Random random(shape.seed);
  const Layout layout = MakeLayout(w, h, margin, random);
  std::vector<uint8_t> truth(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int label = layout.Label(x, y);
      if (label != kOutside) truth[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(label);
    }
  width = w;
  height = h;
  return truth;
}

std::vector<uint8_t> GenerateAreaGrid(const AreaGridShape& shape) {
  if (shape.width < 24 || shape.height < 24 || shape.angle < 0 || shape.angle > 3) return {};
  // Draw the apartment upright, then turn it the way the robot stored it.
  const bool sideways = shape.angle % 2 == 1;
  const int w = sideways ? shape.height : shape.width;
  const int h = sideways ? shape.width : shape.height;
  const int margin = shape.margin >= 0 ? shape.margin : std::max(2, std::min(w, h) / 30);

  Random random(shape.seed);
  const Layout layout = MakeLayout(w, h, margin, random);
  std::vector<uint8_t> upright = AddNoise(DrawRooms(layout, w, h), w, h, random);

  int rows = h, columns = w;
  std::vector<uint8_t> stored = RotateGrid(upright, rows, columns, shape.angle);
  // Furniture points are in the stored map's cells, as the robot reports them.
  for (const GridRect& r : shape.furniture) PunchFurniture(stored, shape.width, shape.height, r, shape.furnitureRotation);
  return stored;
}

}  // namespace quill::desktop
