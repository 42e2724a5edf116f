// The edit journey's screenshots (app_controller.EditPageJourney writes them on the module scene
// at 540 x 1170, each shot of the plan with its plan map): the dragged room's guide line shows, the
// room has left its place, and after the bedrooms are united their shared wall is drawn broken
// where it was solid. Plan boxes are placed in metres.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "journey_shot.h"

namespace {

using quill::testing::Box;
using quill::testing::PlanMap;
using quill::testing::Shot;

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_EDIT_SHOTS", name + ".png"); }
PlanMap Map(const std::string& name) { return quill::testing::LoadPlanMap("QUILL_EDIT_SHOTS", name); }

bool GuideRed(const unsigned char* p) { return p[0] > 200 && p[1] < 160 && p[2] < 160 && p[1] + 20 < p[0]; }
bool Dark(const unsigned char* p) { return p[0] < 130 && p[1] < 130 && p[2] < 130; }
bool SelectionBlue(const unsigned char* p) { return p[2] > 200 && p[2] > p[0] + 25; }

// The longest guide-red line across the screen: the largest share of the width (of columns with a
// red pixel in one 5-pixel band of rows) or of the height (rows with one in a 5-pixel band of
// columns).
double LongestRedLineShare(const Shot& s) {
  // Along `length` pixels, in bands 5 across of `across` (stepping 3): the largest share of the
  // length with a red pixel in one band; `at(i, j)` reads the pixel i along, j across.
  auto longest = [&](int length, int across, auto at) {
    double best = 0;
    for (int j0 = 0; j0 + 5 <= across; j0 += 3) {
      int hits = 0;
      for (int i = 0; i < length; ++i)
        for (int j = j0; j < j0 + 5; ++j)
          if (GuideRed(at(i, j))) {
            ++hits;
            break;
          }
      best = std::max(best, static_cast<double>(hits) / length);
    }
    return best;
  };
  return std::max(longest(s.width, s.height, [&](int x, int y) { return s.at(x, y); }),
                  longest(s.height, s.width, [&](int y, int x) { return s.at(x, y); }));
}

// The share of rows of the bedrooms' shared wall (x = 4 m, z from 6 to 10 m on the sample floor)
// drawn dark within 4 pixels of its line.
double SharedWallInk(const Shot& s, const PlanMap& map) {
  const Box wall = map.Of(4, 6.2, 4, 9.8);
  int rows = 0, dark = 0;
  for (int y = wall.y0; y < wall.y1; ++y, ++rows)
    for (int x = wall.x0 - 4; x <= wall.x0 + 4; ++x)
      if (Dark(s.at(x, y))) {
        ++dark;
        break;
      }
  return rows ? static_cast<double>(dark) / rows : 0;
}

// Selection-blue pixels in a box of the image.
int BlueIn(const Shot& s, Box b) {
  int n = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) n += SelectionBlue(s.at(x, y)) ? 1 : 0;
  return n;
}

// The hall stood at x 7 to 9 m, z 0 to 6 m; dragged two metres right and two down (its lower edge
// onto the balcony's), selected: its blue fill now covers x 9 to 11, z -2 to 4, where nothing stood,
// and no longer its old top.
TEST(EditShots, TheDraggedRoomLeavesItsPlace) {
  const Shot before = Load("edit-start"), moved = Load("edit-moved");
  const PlanMap beforeMap = Map("edit-start"), movedMap = Map("edit-moved");
  ASSERT_TRUE(before.pixels && moved.pixels && beforeMap.ok && movedMap.ok) << "run app_controller.EditPageJourney first";
  ASSERT_EQ(moved.width, 540);
  EXPECT_EQ(BlueIn(before, beforeMap.Of(9.2, -1.8, 10.8, 3.8, before.width, before.height)), 0);
  const Box now = movedMap.Of(9.2, -1.8, 10.8, 3.8, moved.width, moved.height);
  EXPECT_GT(BlueIn(moved, now), now.area() * 3 / 4);
  const Box old = movedMap.Of(7.2, 4.2, 8.8, 5.8);
  EXPECT_LT(BlueIn(moved, old), old.area() / 20);
}

TEST(EditShots, TheDraggedRoomShowsItsGuideLine) {
  const Shot before = Load("edit-start"), during = Load("edit-guide-line");
  ASSERT_TRUE(before.pixels && during.pixels) << "run app_controller.EditPageJourney first";
  EXPECT_LT(LongestRedLineShare(before), 0.01);
  EXPECT_GT(LongestRedLineShare(during), 0.6);
}

TEST(EditShots, TheUnitedWallShowsAGap) {
  const Shot before = Load("edit-start"), after = Load("edit-united");
  const PlanMap beforeMap = Map("edit-start"), afterMap = Map("edit-united");
  ASSERT_TRUE(before.pixels && after.pixels && beforeMap.ok && afterMap.ok) << "run app_controller.EditPageJourney first";
  ASSERT_EQ(after.width, 540);
  EXPECT_GT(SharedWallInk(before, beforeMap), 0.95);
  EXPECT_LT(SharedWallInk(after, afterMap), 0.8);
}

}  // namespace
