// The side menu journey's screenshots (desktop.SideMenuJourney writes them): the menu's selected
// floor in the accent colour at the left, the alarm flash along the edges, the alarm dot, and the
// selection moving to the upper item after the tap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "journey_shot.h"

namespace {

using quill::testing::Shot;

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_SIDE_MENU_SHOTS", name); }

bool Accent(const unsigned char* p) { return p[0] < 40 && p[1] > 110 && p[1] < 160 && p[2] > 200; }       // #0088E3
bool Critical(const unsigned char* p) { return p[0] > 200 && p[1] < 120 && p[2] < 120; }                  // #E5484D
bool Reddish(const unsigned char* p) { return p[0] > 200 && p[1] < 190 && p[2] < 190 && p[0] > p[1] + 40; }  // the flash

// Rows of the left column (the menu's width) holding accent pixels: [first, last], or -1.
std::pair<int, int> AccentRows(const Shot& s) {
  int first = -1, last = -1;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width / 5; ++x)
      if (Accent(s.at(x, y))) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

TEST(SideMenuShots, MenuSelectionAlarmMarkAndFlash) {
  const Shot f1 = Load("menu_f1.png"), f2 = Load("menu_f2.png");
  ASSERT_TRUE(f1.pixels && f2.pixels) << "run desktop.SideMenuJourney first";
  const auto [top1, bottom1] = AccentRows(f1);
  const auto [top2, bottom2] = AccentRows(f2);
  ASSERT_GE(top1, 0) << "no selected floor item at the left";
  ASSERT_GE(top2, 0);
  EXPECT_LT(top2, top1) << "the upper item (F2) is selected after the tap";
  EXPECT_GT(bottom1 - top1, f1.height / 40) << "an item, not a stray pixel";

  // The flash: the left and right edges red at mid height; the middle of the screen not.
  const int mid = f1.height / 2;
  EXPECT_TRUE(Reddish(f1.at(2, mid)));
  EXPECT_TRUE(Reddish(f1.at(f1.width - 3, mid)));
  EXPECT_FALSE(Reddish(f1.at(f1.width / 2, f1.height / 8)));

  // The alarm dot sits at the top right of the marked item (F1, selected in the first shot).
  int dots = 0;
  for (int y = std::max(0, top1 - 20); y < bottom1; ++y)
    for (int x = 0; x < f1.width / 4; ++x)
      if (Critical(f1.at(x, y))) ++dots;
  EXPECT_GT(dots, 20);
}

}  // namespace
