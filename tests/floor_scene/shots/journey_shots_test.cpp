// The floor scene journeys' screenshots: the plan and floor journeys' (floor_scene.PlanPageJourney
// and FloorPageJourney write them on the module scene at 540 x 1170; the plan's boxes are placed
// in plan metres by each shot's plan map) and the overlays page's (floor_scene.OverlaysPageJourney, at
// 1080 x 2340): what each step changed is seen in the pixels. Rows count from the image's top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
// The 3D floors' oak, where the 2D plan's floors are a neutral grey.
bool WarmFloor(const unsigned char* p) { return p[0] > 170 && p[0] > p[1] && p[1] > p[2] && p[0] - p[2] > 30; }

using quill::testing::Box;
using quill::testing::PlanMap;

int Count(const Shot& s, Box b, const Test& test) { return Count(s, b.x0, b.y0, b.x1, b.y1, test); }

Shot Plan(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_PLAN_SHOTS", name + ".png"); }
PlanMap PlanMapOf(const std::string& name) { return quill::testing::LoadPlanMap("QUILL_PLAN_SHOTS", name); }
Shot Floor(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_FLOOR_SHOTS", name + ".png"); }

// The kitchen: x 4 to 7 m, z 3 to 6 m (the boxes keep a little inside it).
TEST(PlanShots, TheTappedRoomIsSelectedAndItsWallMoves) {
  const Shot start = Plan("plan-start"), selected = Plan("plan-room-selected"), dragged = Plan("plan-wall-dragged");
  const PlanMap startMap = PlanMapOf("plan-start"), selectedMap = PlanMapOf("plan-room-selected"),
                draggedMap = PlanMapOf("plan-wall-dragged");
  ASSERT_TRUE(start.pixels && selected.pixels && dragged.pixels) << "run floor_scene.PlanPageJourney first";
  ASSERT_TRUE(startMap.ok && selectedMap.ok && draggedMap.ok);
  ASSERT_EQ(start.width, 540);
  EXPECT_EQ(Count(start, startMap.Of(4.4, 3.2, 6.6, 5.8), SelectionBlue), 0);
  const Box room = selectedMap.Of(4.4, 3.2, 6.6, 5.8);
  EXPECT_GT(Count(selected, room, SelectionBlue), room.area() * 3 / 4);
  // The top wall dragged from z 6 down to 4.5 (a shorter drag at this scale stays on the line of
  // the rooms above): the metre below it is no longer the kitchen's.
  const Box top = selectedMap.Of(4.4, 5.2, 6.6, 5.8), topAfter = draggedMap.Of(4.4, 5.2, 6.6, 5.8);
  EXPECT_GT(Count(selected, top, SelectionBlue), top.area() * 3 / 4);
  EXPECT_LT(Count(dragged, topAfter, SelectionBlue), topAfter.area() / 12);
  const Box rest = draggedMap.Of(4.4, 3.2, 6.6, 4.3);
  EXPECT_GT(Count(dragged, rest, SelectionBlue), rest.area() * 9 / 10);
}

// The merge suggestion's white card right of the collapsed corner (x 7, z 4.4), over the hall; gone
// once merged.
TEST(PlanShots, TheMergeSuggestionShowsAndGoes) {
  const Shot start = Plan("plan-start"), merge = Plan("plan-merge"), merged = Plan("plan-merged");
  const PlanMap startMap = PlanMapOf("plan-start"), mergeMap = PlanMapOf("plan-merge"), mergedMap = PlanMapOf("plan-merged");
  ASSERT_TRUE(start.pixels && merge.pixels && merged.pixels) << "run floor_scene.PlanPageJourney first";
  ASSERT_TRUE(startMap.ok && mergeMap.ok && mergedMap.ok);
  const Box card = mergeMap.Of(7.5, 4.25, 8.9, 4.6);
  const int before = Count(start, startMap.Of(7.5, 4.25, 8.9, 4.6), White);
  EXPECT_GT(Count(merge, card, White), before + card.area() / 5);
  EXPECT_LT(Count(merged, mergedMap.Of(7.5, 4.25, 8.9, 4.6), White), before + card.area() / 25);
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

Shot Overlays(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_OVERLAYS_SHOTS", name + ".png"); }

// Pixels (of every `step`th in both directions) that differ clearly between two shots in a box.
int Changed(const Shot& a, const Shot& b, int x0, int y0, int x1, int y1, int step = 1) {
  int n = 0;
  for (int y = y0; y < y1; y += step)
    for (int x = x0; x < x1; x += step) {
      const unsigned char *p = a.at(x, y), *q = b.at(x, y);
      int d = 0;
      for (int i = 0; i < 3; ++i) d = std::max(d, std::abs(p[i] - q[i]));
      n += d > 60 ? 1 : 0;
    }
  return n;
}

// The long wall's length hint ("4 m", then "12'") under the Lengths heading; the zoom redraws the
// plan larger; back to metres at zoom 1 the page is as it was.
TEST(OverlaysShots, UnitsAndZoomChangeThePlanAndComeBack) {
  const Shot metres = Overlays("overlays-metres"), feet = Overlays("overlays-feet"), zoomed = Overlays("overlays-zoomed"),
             back = Overlays("overlays-back");
  ASSERT_TRUE(metres.pixels && feet.pixels && zoomed.pixels && back.pixels) << "run floor_scene.OverlaysPageJourney first";
  ASSERT_EQ(metres.width, 1080);
  EXPECT_GT(Changed(metres, feet, 300, 715, 420, 755), 200);
  EXPECT_GT(Changed(metres, zoomed, 0, 0, metres.width, metres.height, 3), 10000);
  EXPECT_EQ(Changed(metres, back, 0, 0, metres.width, metres.height, 3), 0);
}

}  // namespace
