// The editor's screens journey (editor.ScreensJourney.light and .dark write them at 540 x 1170):
// each screen in its theme's background, the plan's walls drawn in the theme's ink, the room's
// tool bar slid up once a room is tapped, the furniture menu shown for the furniture target and
// the floors in 3D in the preview. Rows count from the image's top; the plan's wall is found by
// the frame's plan map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../../app_controller/picture/journey_shot.h"

namespace {

using quill::testing::Shot;

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_SCREENS_SHOTS", name); }

bool Dark() {
  const char* theme = std::getenv("QUILL_SCREENS_THEME");
  return theme && std::string(theme) == "dark";
}

int Count(const Shot& s, int x0, int y0, int x1, int y1, const std::function<bool(const unsigned char*)>& test) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += test(s.at(x, y)) ? 1 : 0;
  return n;
}

// What the theme draws text, icons and walls in: near black in light, near white in dark.
bool Ink(const unsigned char* p) {
  return Dark() ? p[0] > 200 && p[1] > 200 && p[2] > 200 : p[0] < 100 && p[1] < 100 && p[2] < 100;
}
// The plan's background: the edit grid's (#303033 with #3B3B3B lines dark, #F2F2F2 with #E6E6E6
// lines light) or the background plane's under it.
bool Background(const unsigned char* p) {
  return Dark() ? p[0] < 64 && p[1] < 64 && p[2] < 64 : p[0] > 224 && p[1] > 224 && p[2] > 224;
}
bool Warm(const unsigned char* p) { return p[0] > p[2] + 20; }

TEST(ScreensShots, EachScreenIsInItsThemesBackground) {
  for (const char* name : {"frame.png", "room-menu.png", "furniture.png", "preview.png"}) {
    const Shot s = Load(name);
    ASSERT_TRUE(s.pixels) << name << ": run editor.ScreensJourney first";
    ASSERT_EQ(s.width, 540) << name;
    // Right of the segment bar, above the plan.
    EXPECT_GT(Count(s, 470, 170, 530, 230, Background), 3500) << name;
  }
}

// The bedrooms' shared wall (x = 4 m, z 6 to 10 m) in the theme's ink, a pixel or more in nearly
// every row of it: a dark theme must not hide the plan.
TEST(ScreensShots, ThePlansWallsShowInTheThemesInk) {
  const Shot frame = Load("frame.png");
  const quill::testing::PlanMap map = quill::testing::LoadPlanMap("QUILL_SCREENS_SHOTS", "frame");
  ASSERT_TRUE(frame.pixels && map.ok) << "run editor.ScreensJourney first";
  const quill::testing::Box wall = map.Of(4, 6.2, 4, 9.8);
  EXPECT_GT(Count(frame, wall.x0 - 4, wall.y0, wall.x0 + 5, wall.y1, Ink), (wall.y1 - wall.y0) * 9 / 10);
}

TEST(ScreensShots, TheRoomBarAndTheFurnitureMenuShowWhenAsked) {
  const Shot frame = Load("frame.png"), menu = Load("room-menu.png"), furniture = Load("furniture.png");
  ASSERT_TRUE(frame.pixels && menu.pixels && furniture.pixels) << "run editor.ScreensJourney first";
  // The room's tool bar: its icons and labels along the bottom.
  EXPECT_EQ(Count(frame, 150, 1075, 420, 1135, Ink), 0);
  EXPECT_GT(Count(menu, 150, 1075, 420, 1135, Ink), 500);
  // The furniture menu's heading where the rooms' tabs were (above the first room tile's icon).
  EXPECT_GT(Count(furniture, 24, 240, 136, 300, Ink), Count(frame, 24, 240, 136, 300, Ink) + 100);
}

TEST(ScreensShots, ThePreviewDrawsTheFloorsIn3D) {
  const Shot frame = Load("frame.png"), preview = Load("preview.png");
  ASSERT_TRUE(frame.pixels && preview.pixels) << "run editor.ScreensJourney first";
  EXPECT_EQ(Count(frame, 60, 380, 500, 800, Warm), 0);
  EXPECT_GT(Count(preview, 60, 380, 500, 800, Warm), 30000);
}

}  // namespace
