// The drag journey's screenshots (app_controller.DragPageJourney writes them): the pushed door
// lies clear of the other door in the wall, and the chair's room is highlighted while the chair is
// handled.
#include <gtest/gtest.h>

#include <string>

#include "journey_shot.h"

namespace {

using quill::testing::Shot;

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_DRAG_SHOTS", name); }

// The page frames the plan centre (6, 3) with 28 m of height on a 1080 x 2340 screen.
constexpr double kPixelsPerMetre = 2340.0 / 28;
int Column(double x) { return static_cast<int>(540 + (x - 6) * kPixelsPerMetre); }
int Row(double z) { return static_cast<int>(1170 - (z - 3) * kPixelsPerMetre); }

bool SelectionBlue(const unsigned char* p) { return p[2] > 180 && p[0] < 120 && p[2] > p[0] + 80; }
bool Highlighted(const unsigned char* p) { return p[2] > p[0] + 25; }

// Selection-blue pixels in the band just outside the wall z = 0 between x0 and x1.
int BlueBelowTheWall(const Shot& s, double x0, double x1) {
  int n = 0;
  for (int y = Row(0) + 6; y < Row(-0.8); ++y)
    for (int x = Column(x0); x < Column(x1); ++x) n += SelectionBlue(s.at(x, y)) ? 1 : 0;
  return n;
}

TEST(DragShots, ThePushedDoorLiesClearOfTheOther) {
  const Shot before = Load("drag-start.png"), after = Load("drag-door-pushed.png");
  ASSERT_TRUE(before.pixels && after.pixels) << "run app_controller.DragPageJourney first";
  ASSERT_EQ(after.width, 1080);
  // The dragged door (selected, so drawn blue) now fills 1.71 to 2.61, right after the first
  // door's end at 1.7, and has left its old place 2.6 to 3.5.
  EXPECT_GT(BlueBelowTheWall(after, 1.8, 2.5), 40);  // its swing arc and jamb
  EXPECT_EQ(BlueBelowTheWall(after, 2.75, 3.4), 0);
  EXPECT_EQ(BlueBelowTheWall(before, 1.8, 2.5), 0);
  // Nothing of it reaches into the first door's stretch.
  EXPECT_EQ(BlueBelowTheWall(after, 0.6, 1.6), 0);
}

TEST(DragShots, TheChairsRoomIsHighlighted) {
  const Shot before = Load("drag-start.png"), after = Load("drag-chair-room.png");
  ASSERT_TRUE(before.pixels && after.pixels) << "run app_controller.DragPageJourney first";
  // A point of the Hall's floor away from the chair, and one of the Study's.
  EXPECT_FALSE(Highlighted(before.at(Column(4.8), Row(1.6))));
  EXPECT_TRUE(Highlighted(after.at(Column(4.8), Row(1.6))));
  EXPECT_FALSE(Highlighted(after.at(Column(10), Row(1.6))));
}

}  // namespace
