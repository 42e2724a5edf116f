// The drag journey's screenshots (app_controller.DragPageJourney writes them on the module scene at
// 540 x 1170, each shot of the plan with its plan map): the dragged device's icon stands in the
// hall, and the kitchen is highlighted while the sofa dragged into it is handled. Boxes are
// placed in plan metres.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "journey_shot.h"

namespace {

using quill::testing::Shot;

using quill::testing::Box;
using quill::testing::PlanMap;

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_DRAG_SHOTS", name + ".png"); }
PlanMap Map(const std::string& name) { return quill::testing::LoadPlanMap("QUILL_DRAG_SHOTS", name); }

int Count(const Shot& s, Box b, const std::function<bool(const unsigned char*)>& test) {
  int n = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) n += test(s.at(x, y)) ? 1 : 0;
  return n;
}

bool IconBlue(const unsigned char* p) { return p[2] > 200 && p[0] < 60 && p[1] > 100 && p[1] < 170; }
bool Highlighted(const unsigned char* p) { return p[2] > p[0] + 25; }

// The hall: x 7 to 9 m, z 0 to 6 m; the kitchen: x 4 to 7 m, z 3 to 6 m. A device icon scales
// with the plan: a quarter of a square metre is about half an icon's blue.
TEST(DragShots, TheDraggedIconStandsInTheHall) {
  const Shot before = Load("drag-start"), after = Load("drag-device-moved");
  const PlanMap beforeMap = Map("drag-start"), afterMap = Map("drag-device-moved");
  ASSERT_TRUE(before.pixels && after.pixels && beforeMap.ok && afterMap.ok) << "run app_controller.DragPageJourney first";
  ASSERT_EQ(after.width, 540);
  EXPECT_EQ(Count(before, beforeMap.Of(7.1, 0.2, 8.9, 5.9), IconBlue), 0);
  EXPECT_GT(Count(after, afterMap.Of(7.1, 0.2, 8.9, 5.9), IconBlue), afterMap.Pixels(0.25));
  EXPECT_LT(Count(after, afterMap.Of(4.1, 3.1, 6.9, 5.9), IconBlue),
            Count(before, beforeMap.Of(4.1, 3.1, 6.9, 5.9), IconBlue) - afterMap.Pixels(0.25));
}

TEST(DragShots, TheSofasNewRoomIsHighlighted) {
  const Shot before = Load("drag-sofa-turned"), after = Load("drag-sofa-room");
  const PlanMap beforeMap = Map("drag-sofa-turned"), afterMap = Map("drag-sofa-room");
  ASSERT_TRUE(before.pixels && after.pixels && beforeMap.ok && afterMap.ok) << "run app_controller.DragPageJourney first";
  // The kitchen's right part, beside the sofa: highlighted over most of it.
  const Box b = beforeMap.Of(6.0, 3.2, 6.9, 5.7), a = afterMap.Of(6.0, 3.2, 6.9, 5.7);
  EXPECT_EQ(Count(before, b, Highlighted), 0);
  EXPECT_GT(Count(after, a, Highlighted), a.area() * 3 / 4);
}

}  // namespace
