// The window journey's screenshots (app_controller.WindowDropJourney writes them on the module
// scene at 1080 x 2340 and 540 x 1170, each shot of the plan with its plan map, and the windows'
// middles as marks): each window dropped from the pick menu lies on its wall where the finger let
// it go, and draws as the plan's double line across the wall in the light and the dark theme.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "journey_shot.h"

namespace {

using quill::testing::PlanMap;
using quill::testing::Shot;

constexpr const char* kFolder = "QUILL_WINDOW_SHOTS";

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot(kFolder, name + ".png"); }
PlanMap Map(const std::string& name) { return quill::testing::LoadPlanMap(kFolder, name); }

// A mark "x y" in pixels from the bottom left, as an image column and row; false when missing.
bool LoadMark(const std::string& name, int height, double& column, double& row) {
  const char* folder = std::getenv(kFolder);
  if (!folder) return false;
  std::ifstream in(std::string(folder) + "/" + name + ".point");
  double x = 0, y = 0;
  if (!(in >> x >> y)) return false;
  column = x;
  row = height - y;
  return true;
}

// The two windows: each lies in a wall running along z at x = wallX, centred at z, 0.8 m long.
struct Window {
  const char* mark;
  const char* shot;  // shot right after its drop
  double wallX, z;
};
const Window kWindows[] = {{"window-outer", "window-outer-selected", 9, 8}, {"window-inner", "window-inner-selected", 4, 4.5}};

TEST(WindowDropShots, EachWindowLandsOnItsWallUnderTheFinger) {
  for (const Window& w : kWindows) {
    SCOPED_TRACE(w.mark);
    const Shot shot = Load(w.shot);
    const PlanMap map = Map(w.shot);
    ASSERT_TRUE(shot.pixels && map.ok) << "run app_controller.WindowDropJourney first";
    double column = 0, row = 0;
    ASSERT_TRUE(LoadMark(w.mark, shot.height, column, row));
    // Where the finger was let go: the plan point the journey named, on the shot.
    const double fingerColumn = map.a * w.wallX + map.b * w.z + map.c, fingerRow = map.d * w.wallX + map.e * w.z + map.f;
    EXPECT_NEAR(column, fingerColumn, 2.0);
    EXPECT_NEAR(row, fingerRow, 2.0);
  }
}

// Ink: the plan's lines, dark on the light plan and light on the dark one.
bool Ink(const unsigned char* p, bool dark) {
  const int luminance = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
  return dark ? luminance > 170 : luminance < 90;
}

// The runs of ink along one image row, columns x0 to x1: each run's first and last column.
std::vector<std::pair<int, int>> InkRuns(const Shot& s, int row, int x0, int x1, bool dark) {
  std::vector<std::pair<int, int>> runs;
  for (int x = x0; x < x1; ++x) {
    if (!Ink(s.at(x, row), dark)) continue;
    if (!runs.empty() && runs.back().second == x - 1) {
      runs.back().second = x;
    } else {
      runs.push_back({x, x});
    }
  }
  return runs;
}

TEST(WindowDropShots, AWindowIsADoubleLineAcrossItsWallInBothThemes) {
  for (const char* theme : {"window-light", "window-dark"}) {
    const bool dark = std::string(theme) == "window-dark";
    const Shot shot = Load(theme);
    const PlanMap map = Map(theme);
    ASSERT_TRUE(shot.pixels && map.ok) << "run app_controller.WindowDropJourney first";
    for (const Window& w : kWindows) {
      SCOPED_TRACE(std::string(theme) + " " + w.mark);
      const auto column = [&](double x, double z) { return static_cast<int>(std::lround(map.a * x + map.b * z + map.c)); };
      const auto rowOf = [&](double x, double z) { return static_cast<int>(std::lround(map.d * x + map.e * z + map.f)); };
      const int wallColumn = column(w.wallX, w.z);
      const int x0 = column(w.wallX - 0.6, w.z), x1 = column(w.wallX + 0.6, w.z);
      // Beside the window the wall is its one line...
      const std::vector<std::pair<int, int>> wall = InkRuns(shot, rowOf(w.wallX, w.z + 1.0), x0, x1, dark);
      ASSERT_EQ(wall.size(), 1u);
      EXPECT_LE(std::abs((wall[0].first + wall[0].second) / 2 - wallColumn), 1);
      // ...and across the window, a band: two lines on either side of the wall's line, which
      // stops there, far enough apart to read as two on a phone.
      for (double along : {-0.2, 0.0, 0.2}) {
        SCOPED_TRACE(along);
        const std::vector<std::pair<int, int>> band = InkRuns(shot, rowOf(w.wallX, w.z + along), x0, x1, dark);
        ASSERT_EQ(band.size(), 2u);
        EXPECT_LT(band[0].second, wallColumn - 1);
        EXPECT_GT(band[1].first, wallColumn + 1);
        EXPECT_GE(band[1].first - band[0].second, 5);
      }
    }
  }
}

}  // namespace
