// The plan and floor journeys' screenshots (floor_scene.PlanPageJourney and FloorPageJourney write
// them on the module scene at 540 x 1170, the sample floor framed by the editor at 42 pixels a
// metre): what each finger step changed is seen in the pixels. Rows count from the image's top.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "journey_shot.h"

namespace {

using quill::testing::Shot;

using Test = std::function<bool(const unsigned char*)>;

int Count(const Shot& s, int x0, int y0, int x1, int y1, const Test& test) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += test(s.at(x, y)) ? 1 : 0;
  return n;
}

bool SelectionBlue(const unsigned char* p) { return p[2] > 200 && p[2] > p[0] + 25; }
bool White(const unsigned char* p) { return p[0] > 250 && p[1] > 250 && p[2] > 250; }
bool IconBlue(const unsigned char* p) { return p[2] > 200 && p[0] < 60 && p[1] > 100 && p[1] < 170; }
// The 3D floors' warm tint, where the 2D plan's floors are a neutral grey.
bool WarmFloor(const unsigned char* p) { return p[0] > 245 && p[1] > 245 && p[2] < 230; }

Shot Plan(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_PLAN_SHOTS", name + ".png"); }
Shot Floor(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_FLOOR_SHOTS", name + ".png"); }

// The kitchen: x 4 to 7 m, z 3 to 6 m, image columns 249 to 375 and rows 501 to 627.
TEST(PlanShots, TheTappedRoomIsSelectedAndItsWallMoves) {
  const Shot start = Plan("plan-start"), selected = Plan("plan-room-selected"), dragged = Plan("plan-wall-dragged");
  ASSERT_TRUE(start.pixels && selected.pixels && dragged.pixels) << "run floor_scene.PlanPageJourney first";
  ASSERT_EQ(start.width, 540);
  EXPECT_EQ(Count(start, 265, 508, 360, 620, SelectionBlue), 0);
  EXPECT_GT(Count(selected, 265, 508, 360, 620, SelectionBlue), 8000);
  // The top wall dragged from z 6 down to 5: the metre above it is no longer the kitchen's.
  EXPECT_GT(Count(selected, 265, 508, 360, 536, SelectionBlue), 2000);
  EXPECT_LT(Count(dragged, 265, 508, 360, 536, SelectionBlue), 200);
  EXPECT_GT(Count(dragged, 265, 550, 360, 620, SelectionBlue), 6000);
}

// The merge suggestion's white card right of the collapsed corner, over the hall; gone once merged.
TEST(PlanShots, TheMergeSuggestionShowsAndGoes) {
  const Shot start = Plan("plan-start"), merge = Plan("plan-merge"), merged = Plan("plan-merged");
  ASSERT_TRUE(start.pixels && merge.pixels && merged.pixels) << "run floor_scene.PlanPageJourney first";
  const int before = Count(start, 395, 560, 490, 575, White);
  EXPECT_GT(Count(merge, 395, 560, 490, 575, White), before + 300);
  EXPECT_LT(Count(merged, 395, 560, 490, 575, White), before + 50);
}

TEST(FloorShots, DeviceIconsShowOnlyForTheDeviceTarget) {
  const Shot rooms = Floor("floor-2d"), furniture = Floor("floor-2d-decoration"), devices = Floor("floor-2d-device");
  ASSERT_TRUE(rooms.pixels && furniture.pixels && devices.pixels) << "run floor_scene.FloorPageJourney first";
  ASSERT_EQ(rooms.width, 540);
  // The plan below the target's hint bubble.
  EXPECT_LT(Count(rooms, 140, 345, 460, 750, IconBlue), 20);
  EXPECT_LT(Count(furniture, 140, 345, 460, 750, IconBlue), 20);
  EXPECT_GT(Count(devices, 140, 345, 460, 750, IconBlue), 8000);
}

TEST(FloorShots, ThePreviewDrawsTheFloorsIn3D) {
  const Shot plan = Floor("floor-2d"), preview = Floor("floor-3d");
  ASSERT_TRUE(plan.pixels && preview.pixels) << "run floor_scene.FloorPageJourney first";
  EXPECT_EQ(Count(plan, 60, 380, 500, 800, WarmFloor), 0);
  EXPECT_GT(Count(preview, 60, 380, 500, 800, WarmFloor), 20000);
}

}  // namespace
