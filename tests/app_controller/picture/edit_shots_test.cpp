// The edit journey's screenshots (app_controller.EditPageJourney writes them): the dragged room's
// guide line runs across the whole screen in the guide-line colour, and after the rooms are
// united their shared wall is drawn broken where it was solid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "journey_shot.h"

namespace {

using quill::testing::Shot;

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_EDIT_SHOTS", name); }

bool GuideRed(const unsigned char* p) { return p[0] > 200 && p[1] < 160 && p[2] < 160 && p[1] + 20 < p[0]; }
bool Dark(const unsigned char* p) { return p[0] < 130 && p[1] < 130 && p[2] < 130; }

// The largest share of rows that have a guide-red pixel in one 5-pixel wide band of columns.
double LongestRedColumnShare(const Shot& s) {
  double best = 0;
  for (int x0 = 0; x0 + 5 <= s.width; x0 += 3) {
    int rows = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = x0; x < x0 + 5; ++x)
        if (GuideRed(s.at(x, y))) {
          ++rows;
          break;
        }
    best = std::max(best, static_cast<double>(rows) / s.height);
  }
  return best;
}

// The share of rows of the shared wall's stretch (screen x 442, rows 975 to 1365) drawn dark.
double SharedWallInk(const Shot& s) {
  int rows = 0, dark = 0;
  for (int y = 985; y < 1355; ++y, ++rows)
    for (int x = 438; x <= 447; ++x)
      if (Dark(s.at(x, y))) {
        ++dark;
        break;
      }
  return static_cast<double>(dark) / rows;
}

TEST(EditShots, TheDraggedRoomShowsItsGuideLine) {
  const Shot before = Load("edit-start.png"), during = Load("edit-guide-line.png");
  ASSERT_TRUE(before.pixels && during.pixels) << "run app_controller.EditPageJourney first";
  EXPECT_LT(LongestRedColumnShare(before), 0.01);
  EXPECT_GT(LongestRedColumnShare(during), 0.85);  // from edge to edge, but for the room it runs under
}

TEST(EditShots, TheUnitedWallShowsAGap) {
  const Shot before = Load("edit-start.png"), after = Load("edit-united.png");
  ASSERT_TRUE(before.pixels && after.pixels) << "run app_controller.EditPageJourney first";
  ASSERT_EQ(after.width, 1080);
  EXPECT_GT(SharedWallInk(before), 0.95);
  EXPECT_LT(SharedWallInk(after), 0.8);
}

}  // namespace
