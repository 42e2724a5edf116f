// The tap journey's screenshots (desktop.DeviceTapJourney writes them): the tapped lamp's icon
// changes, the double-tapped hall shows its outline, a two-finger spread brings the camera closer,
// the top-down view shows the floor from above, the editor's plan draws its walls where its camera
// says and two fingers zoom it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "journey_shot.h"

namespace {

using quill::testing::Shot;

constexpr const char* kFolder = "QUILL_DEVICE_TAP_SHOTS";

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot(kFolder, name); }

// A point the journey kept ("x y", pixels from the bottom left), as image coordinates (from the top
// left); (-1, -1) when missing.
std::pair<int, int> Point(const std::string& name, int height) {
  const char* folder = std::getenv(kFolder);
  float x = -1, y = -1;
  if (folder) std::ifstream(std::filesystem::path(folder) / name) >> x >> y;
  if (x < 0) return {-1, -1};
  return {static_cast<int>(std::lround(x)), height - 1 - static_cast<int>(std::lround(y))};
}

// Mean absolute channel difference of two shots over a square about (cx, cy).
double Difference(const Shot& a, const Shot& b, int cx, int cy, int half) {
  double sum = 0;
  int n = 0;
  for (int y = std::max(0, cy - half); y <= std::min(a.height - 1, cy + half); ++y)
    for (int x = std::max(0, cx - half); x <= std::min(a.width - 1, cx + half); ++x) {
      for (int c = 0; c < 3; ++c) sum += std::abs(a.at(x, y)[c] - b.at(x, y)[c]);
      n += 3;
    }
  return n ? sum / n : 0;
}

bool OutlineBlue(const unsigned char* p) { return p[2] > 150 && p[2] > p[0] + 40 && p[1] > p[0] + 20; }

// The floor plates' warm tones (beige wood, lamp-lit yellow, the balcony's meadow), not the alarm
// flash's pink frame.
bool Floor(const unsigned char* p) { return p[0] > p[2] + 20 && p[1] > p[2] + 10; }

// The share of floor-toned pixels inside the alarm frame, and their bounding box.
struct FloorArea {
  double share = 0;
  int left = 0, right = 0, top = 0, bottom = 0;
};
FloorArea FloorOf(const Shot& s) {
  FloorArea a{0, s.width, -1, s.height, -1};
  size_t n = 0, floor = 0;
  for (int y = 30; y < s.height - 30; ++y)
    for (int x = 30; x < s.width - 30; ++x, ++n)
      if (Floor(s.at(x, y))) {
        ++floor;
        a.left = std::min(a.left, x), a.right = std::max(a.right, x);
        a.top = std::min(a.top, y), a.bottom = std::max(a.bottom, y);
      }
  a.share = n ? static_cast<double>(floor) / n : 0;
  return a;
}

TEST(DeviceTapShots, TheTappedLampsIconChanges) {
  const Shot before = Load("tap_before.png"), after = Load("tap_after.png");
  ASSERT_TRUE(before.pixels && after.pixels) << "run desktop.DeviceTapJourney first";
  const auto [x, y] = Point("device3.point", before.height);
  ASSERT_GE(x, 0);
  // The icon's own square changes (on to off: blue to grey); a corner of the page far from it
  // does not.
  EXPECT_GT(Difference(before, after, x, y, 12), 25.0);
  EXPECT_LT(Difference(before, after, before.width - 40, 120, 20), 1.0);
}

TEST(DeviceTapShots, TheDoubleTappedRoomShowsItsOutline) {
  const Shot focus = Load("room_focus.png"), unfocus = Load("room_unfocus.png");
  ASSERT_TRUE(focus.pixels && unfocus.pixels);
  // Plain variables, not a structured binding: the lambda below captures them (clang 14 cannot
  // capture bindings).
  const std::pair<int, int> middle = Point("Room5.point", focus.height);
  const int cx = middle.first, cy = middle.second;
  ASSERT_GE(cx, 0);
  // From the room's middle, the outline lies on both sides along the row and above and below along
  // the column, within the framed room; the middle itself is floor.
  auto blueFrom = [&](const Shot& s, int dx, int dy) {
    for (int i = 4; i < 500; ++i) {
      const int x = cx + dx * i, y = cy + dy * i;
      if (x < 0 || y < 0 || x >= s.width || y >= s.height) return false;
      if (OutlineBlue(s.at(x, y))) return true;
    }
    return false;
  };
  EXPECT_FALSE(OutlineBlue(focus.at(cx, cy)));
  EXPECT_TRUE(blueFrom(focus, -1, 0));
  EXPECT_TRUE(blueFrom(focus, 1, 0));
  EXPECT_TRUE(blueFrom(focus, 0, 1));
  // Back on the floor the outline is gone: no outline-blue run of the line's length in the shot's
  // lower half, where no icon stands (above the Edit button at the bottom).
  int longest = 0;
  for (int y = unfocus.height / 2 + 150; y < unfocus.height - 120; ++y) {
    int run = 0;
    for (int x = 100; x < unfocus.width - 30; ++x) {
      run = OutlineBlue(unfocus.at(x, y)) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  EXPECT_LT(longest, 40);
}

TEST(DeviceTapShots, TheTopDownViewShowsTheWholeFloorFromAbove) {
  const FloorArea down = FloorOf(Load("look_down.png")), tilted = FloorOf(Load("tap_before.png"));
  ASSERT_GT(tilted.share, 0.05) << "run desktop.DeviceTapJourney first";
  // From above the plan is seen flat and framed larger: it covers more of the page, and its box is
  // about as tall as the plan's 12 m by 9 m outline (with the balcony) asks, where the tilted view
  // flattens it.
  EXPECT_GT(down.share, tilted.share * 1.4);
  const double downRatio = double(down.bottom - down.top) / (down.right - down.left);
  const double tiltedRatio = double(tilted.bottom - tilted.top) / (tilted.right - tilted.left);
  EXPECT_GT(downRatio, 1.0);
  EXPECT_LT(downRatio, 1.45);
  EXPECT_LT(tiltedRatio, downRatio * 0.85);
}

// Where a shot of the plan draws a plan point, as the journey kept it beside the shot (NAME.plan:
// "A B C D E F", column A x + B z + C and row from the top D x + E z + F); no scale when missing.
struct PlanMapping {
  double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
  double scale() const { return std::hypot(a, d); }  // pixels per metre
  int column(double x, double z) const { return static_cast<int>(std::lround(a * x + b * z + c)); }
  int row(double x, double z) const { return static_cast<int>(std::lround(d * x + e * z + f)); }
};
PlanMapping MappingOf(const std::string& name) {
  PlanMapping m;
  if (const char* folder = std::getenv(kFolder)) std::ifstream(std::filesystem::path(folder) / name) >> m.a >> m.b >> m.c >> m.d >> m.e >> m.f;
  return m;
}

// The rows of the wall lines down column x: a thin dark band (a wall's line, not the plan's pale
// grid) between lighter plan 5 px above and below it.
std::vector<int> WallLineRows(const Shot& plan, int x) {
  auto v = [&](int y) { return plan.at(x, y)[0] + plan.at(x, y)[1] + plan.at(x, y)[2]; };
  std::vector<int> lines;
  int runStart = -1;
  for (int y = 110; y < plan.height - 30; ++y) {
    const bool wall = v(y) < 3 * 110 && v(y) < v(y - 5) - 150 && v(y) < v(y + 5) - 150;
    if (wall && runStart < 0) runStart = y;
    if (!wall && runStart >= 0) {
      lines.push_back((runStart + y - 1) / 2);
      runStart = -1;
    }
  }
  return lines;
}

TEST(DeviceTapShots, ThePlanDrawsWhereItsCameraSaysAndTwoFingersZoomIt) {
  const Shot plan = Load("plan_2d.png"), out = Load("plan_2d_out.png");
  ASSERT_TRUE(plan.pixels && out.pixels);
  const PlanMapping atStart = MappingOf("plan_2d.plan"), pinched = MappingOf("plan_2d_out.plan");
  ASSERT_GT(atStart.scale(), 0) << "no plan mapping beside the shot";
  // Two fingers closing to 1 / 1.1^3 of their spread zoom the plan by as much.
  EXPECT_NEAR(pinched.scale() / atStart.scale(), 1 / 1.331, 0.01);
  // In both shots, down the column of x = 1.5 m, the home's walls at z = 0 and z = 6 are drawn
  // where the camera puts them (6 m apart at the shot's scale) and no wall line lies between.
  for (const auto& [shot, mapping, name] :
       {std::tuple{&plan, atStart, "plan_2d"}, std::tuple{&out, pinched, "plan_2d_out"}}) {
    SCOPED_TRACE(name);
    const int x = mapping.column(1.5, 0);
    ASSERT_GT(x, 0);
    ASSERT_LT(x, shot->width);
    const std::vector<int> rows = WallLineRows(*shot, x);
    const int z0 = mapping.row(1.5, 0), z6 = mapping.row(1.5, 6);
    auto lineNear = [&](int y) {
      return std::any_of(rows.begin(), rows.end(), [y](int r) { return std::abs(r - y) <= 3; });
    };
    EXPECT_TRUE(lineNear(z0)) << "z = 0 at row " << z0 << ", lines at " << ::testing::PrintToString(rows);
    EXPECT_TRUE(lineNear(z6)) << "z = 6 at row " << z6 << ", lines at " << ::testing::PrintToString(rows);
    EXPECT_FALSE(std::any_of(rows.begin(), rows.end(), [&](int r) { return r > std::min(z0, z6) + 3 && r < std::max(z0, z6) - 3; }))
        << ::testing::PrintToString(rows);
  }
}

TEST(DeviceTapShots, TwoFingersSpreadingBringTheCameraCloser) {
  const FloorArea before = FloorOf(Load("room_unfocus.png")), after = FloorOf(Load("pinched.png"));
  ASSERT_GT(before.share, 0.05);
  EXPECT_GT(after.share, before.share * 1.1);
  EXPECT_GT(after.right - after.left, before.right - before.left);
}

}  // namespace
