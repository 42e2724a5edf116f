// The drag journey's screenshots (app_controller.DragPageJourney writes them on the module scene at
// 540 x 1170, the sample floor framed by the editor at 42 pixels a metre): the dragged device's
// icon stands in the hall, and the kitchen is highlighted while the sofa dragged into it is
// handled. Rows count from the image's top.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "journey_shot.h"

namespace {

using quill::testing::Shot;

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_DRAG_SHOTS", name); }

int Count(const Shot& s, int x0, int y0, int x1, int y1, const std::function<bool(const unsigned char*)>& test) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += test(s.at(x, y)) ? 1 : 0;
  return n;
}

bool IconBlue(const unsigned char* p) { return p[2] > 200 && p[0] < 60 && p[1] > 100 && p[1] < 170; }
bool Highlighted(const unsigned char* p) { return p[2] > p[0] + 25; }

// The hall: image columns 375 to 459, rows 501 to 753; the kitchen: columns 249 to 375, rows 501
// to 627.
TEST(DragShots, TheDraggedIconStandsInTheHall) {
  const Shot before = Load("drag-start.png"), after = Load("drag-device-moved.png");
  ASSERT_TRUE(before.pixels && after.pixels) << "run app_controller.DragPageJourney first";
  ASSERT_EQ(after.width, 540);
  EXPECT_EQ(Count(before, 380, 505, 455, 745, IconBlue), 0);
  EXPECT_GT(Count(after, 380, 505, 455, 745, IconBlue), 400);
  EXPECT_LT(Count(after, 252, 505, 372, 624, IconBlue), Count(before, 252, 505, 372, 624, IconBlue) - 400);
}

TEST(DragShots, TheSofasNewRoomIsHighlighted) {
  const Shot before = Load("drag-sofa-turned.png"), after = Load("drag-sofa-room.png");
  ASSERT_TRUE(before.pixels && after.pixels) << "run app_controller.DragPageJourney first";
  // The kitchen's right part, beside the sofa.
  EXPECT_EQ(Count(before, 325, 515, 370, 620, Highlighted), 0);
  EXPECT_GT(Count(after, 325, 515, 370, 620, Highlighted), 3500);
}

}  // namespace
