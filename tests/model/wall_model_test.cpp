// Walls: the split-point limits, splitting, copies, flag bits and the combined-display rule.
#include <cmath>

#include <gtest/gtest.h>

#include "model/linear_wall_model.h"

namespace quill {
namespace {

// Starting at the origin makes ratio times length the x of a split point.
std::shared_ptr<LinearWallModel> WallAlongX(float length) {
  return std::make_shared<LinearWallModel>(Vector3{0, 0, 0}, Vector3{length, 0, 0}, false);
}

// A ratio is taken when both sides keep at least 0.3 m; otherwise the old value stays. For 4 m and
// 0.1 the sides are 0.4 and 3.6 m, so it is taken.
TEST(WallModel, BreakpointRatioKeepsAtLeastHalfOfTheMinimumOnEachSide) {
  struct Case {
    float length, ratio, expected;
  };
  const Case cases[] = {
      {1.0f, 0.25f, 0.5f},  // 0.25 m on one side: ignored
      {1.0f, 0.3f, 0.3f},   // exactly 0.3 m: accepted
      {1.0f, 0.71f, 0.5f},  // 0.29 m on the far side: ignored
      {0.5f, 0.5f, 0.5f},   // shorter than 0.6: only the constructor's value stands
      {0.5f, 0.6f, 0.5f},
      {4.0f, 0.1f, 0.1f},
  };
  for (const Case& c : cases) {
    // A new wall for each case, so a refused ratio shows as the constructor's 0.5 and not as the
    // previous case's value.
    auto wall = WallAlongX(c.length);
    wall->setBreakpointRatio(c.ratio);
    EXPECT_FLOAT_EQ(wall->breakpointRatio(), c.expected) << "length " << c.length << " ratio " << c.ratio;
  }
  // Without points any value is taken (the reading form).
  LinearWallModel empty;
  empty.setBreakpointRatio(0.01f);
  EXPECT_FLOAT_EQ(empty.breakpointRatio(), 0.01f);
  // A zero-length wall still starts at 0.5.
  EXPECT_FLOAT_EQ(LinearWallModel({1, 0, 1}, {1, 0, 1}, false).breakpointRatio(), 0.5f);
}

// The limit itself is excluded: 0.6 m is refused. The last wall is about 5.02 m long in space but
// only 0.5 m on the floor, so it is refused too.
TEST(WallModel, CanBreakpointAboveSixTenths) {
  EXPECT_FALSE(WallAlongX(0.6f)->canBreakpoint());
  EXPECT_TRUE(WallAlongX(0.61f)->canBreakpoint());
  // The floor-plane length counts, not the height.
  EXPECT_FALSE(LinearWallModel({0, 0, 0}, {0, 5, 0.5f}, false).canBreakpoint());
}

TEST(WallModel, BreakWallsAtBreakpoint) {
  auto wall = WallAlongX(4);
  // Three flags are set so that the check on the pieces can tell the one that is passed on from
  // the two that are dropped.
  wall->setIsHidden(true);
  wall->setIsSelected(true);
  wall->setIsMerging(true);
  const std::vector<float> ratios{0.25f, 0.75f};
  // On 4 m the ratios cut at x = 1 and x = 3. With true, each cut also gets a zero-length wall, so
  // three pieces become five.
  const WallList pieces = wall->BreakWallsAtBreakpoint(true, &ratios);
  const float expected[5][2] = {{0, 1}, {1, 1}, {1, 3}, {3, 3}, {3, 4}};
  // Stops the test on a wrong count, before the loop indexes the pieces.
  ASSERT_EQ(pieces.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(pieces[i]->start(), (Vector3{expected[i][0], 0, 0})) << i;
    EXPECT_EQ(pieces[i]->end(), (Vector3{expected[i][1], 0, 0})) << i;
    EXPECT_EQ(pieces[i]->flags.flags(), static_cast<int>(BaseFlags::IsHidden)) << "pieces keep IsHidden only";
    EXPECT_FLOAT_EQ(pieces[i]->breakpointRatio(), 0.5f);
  }
  EXPECT_EQ(wall->end(), (Vector3{4, 0, 0})) << "the wall itself is unchanged";

  auto plain = WallAlongX(4);
  // With no ratio list the single cut falls at 0.5, x = 2, and false leaves out the zero-length
  // wall.
  const WallList halves = plain->BreakWallsAtBreakpoint(false, nullptr);
  ASSERT_EQ(halves.size(), 2u);
  EXPECT_EQ(halves[0]->end(), (Vector3{2, 0, 0}));
  EXPECT_EQ(halves[1]->start(), (Vector3{2, 0, 0}));
  EXPECT_FALSE(halves[0]->isHidden());
}

TEST(WallModel, CopyResetsRatioAndSingleSelectedButKeepsFlags) {
  auto wall = WallAlongX(2);
  // On 2 m this leaves 0.6 and 1.4 m, so it is accepted; a refused value would leave 0.5 and the
  // copy's reset would prove nothing.
  wall->setBreakpointRatio(0.3f);
  wall->singleSelected = true;
  wall->setIsPanEnable(true);
  wall->setIsHidden(true);
  const auto copy = wall->Copy();
  EXPECT_NE(copy, wall);
  EXPECT_FLOAT_EQ(copy->breakpointRatio(), 0.5f);
  EXPECT_FALSE(copy->singleSelected);
  // The flags match although singleSelected differs, since that member is kept outside the flag
  // bits.
  EXPECT_EQ(copy->flags, wall->flags);
  EXPECT_EQ(copy->points(), wall->points());
}

TEST(WallModel, FlagPropertiesChangeOneBitEach) {
  LinearWallModel wall({0, 0, 0}, {1, 0, 0}, true);
  // Passing true as the third constructor argument sets the IsHidden bit, 2, and no other.
  EXPECT_EQ(wall.flags.flags(), 2);
  wall.setIsSelected(true);
  wall.setIsGestureEnable(true);
  wall.setIsBkPtEditing(true);
  wall.setIsMerging(true);
  EXPECT_EQ(wall.flags.flags(), 1 | 2 | 4 | 16 | 32);
  wall.setIsHidden(false);
  // Only bit 2 goes: 55 becomes 53.
  EXPECT_EQ(wall.flags.flags(), 1 | 4 | 16 | 32);
  EXPECT_TRUE(wall.flags.HasFlag(BaseFlags::IsSelected));
  // HasFlag wants every bit of its argument: 1 is set but 2 was cleared, so the pair fails.
  EXPECT_FALSE(wall.flags.HasFlag(static_cast<BaseFlags>(1 | 2)));
}

TEST(WallModel, ShouldCombineToDisplay) {
  LinearWallModel a({0, 0, 0}, {1, 0, 0}, false);
  LinearWallModel b({1, 0, 0}, {2, 0, 0}, false);
  LinearWallModel hidden({2, 0, 0}, {3, 0, 0}, true);
  EXPECT_TRUE(IWallSegment::shouldCombineToDisplay(&a, &b));
  EXPECT_FALSE(IWallSegment::shouldCombineToDisplay(&a, &hidden));
  // A null neighbour is allowed and simply means no combining.
  EXPECT_FALSE(IWallSegment::shouldCombineToDisplay(nullptr, &b));
  // The steps from here build on each other: first only b is selected, which separates the pair.
  b.setIsSelected(true);
  EXPECT_FALSE(IWallSegment::shouldCombineToDisplay(&a, &b));
  a.setIsSelected(true);
  // Now both are selected, but a is also singleSelected, and the pair still stays apart.
  a.singleSelected = true;
  EXPECT_FALSE(IWallSegment::shouldCombineToDisplay(&a, &b));
}

TEST(WallModel, SegmentsAndText) {
  LinearWallModel wall({1, 0, 2}, {3, 0, -4}, false);
  // The floor's x and z become the segment's x and y; height is dropped.
  EXPECT_EQ(wall.segment(), (Segment2{{1, 2}, {3, -4}}));
  EXPECT_EQ(wall.center(), (Vector3{2, 0, -1}));
  // From start to end is (2, -6), of length sqrt(40), so the direction is about (0.316, -0.949).
  EXPECT_NEAR(wall.line2().direction.x, 2 / std::sqrt(40.0f), 1e-6) << "a unit direction";
  EXPECT_NEAR(wall.line2().direction.y, -6 / std::sqrt(40.0f), 1e-6);
  // The minimum is taken per axis: x = 1 comes from the start, z = -4 from the end.
  EXPECT_EQ(wall.GetBounds().min(), (Vector3{1, 0, -4}));
  EXPECT_EQ(wall.ToString(), "Zent.DashBoard.LinearWallModel start: (1.00, 0.00, 2.00) end: (3.00, 0.00, -4.00)");
}

}  // namespace
}  // namespace quill
