/*
 * Checks how a room outline is cut into rectangles and how device icons are then placed in them.
 * Outlines are closed lists of segments built from corner points, and a rectangle is such a list
 * too. The cutting tests compare the summed area with the room's and require each rectangle's
 * centre to lie inside, so they do not depend on which cut is made first. The layout tests start
 * from centres set to a marker and look at which ones moved. Some measures reorder the sides they
 * are given, which is why copies appear in places.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "geometry/math_utils.h"

namespace quill {
namespace {

using MathUtils::Rectangle;

// The closed outline through the corners, in order.
std::vector<Segment2> Outline(const std::vector<Vector2>& corners) {
  std::vector<Segment2> out;
  // The modulo joins the last corner back to the first; an empty corner list never enters the loop
  // and gives no sides.
  for (size_t i = 0; i < corners.size(); ++i) out.push_back({corners[i], corners[(i + 1) % corners.size()]});
  return out;
}

// Takes its argument by value, so the caller's list keeps its order.
std::vector<Vector2> Reversed(std::vector<Vector2> corners) {
  std::reverse(corners.begin(), corners.end());
  return corners;
}

// (min x, min y, max x, max y) of a rectangle's sides.
engine::Vector4 BoxOf(const Rectangle& r) {
  std::vector<Vector2> points;
  for (const Segment2& s : r) points.insert(points.end(), {s.a, s.b});
  return MathUtils::GetPoint2dArea(points);
}

// Adds up bounding boxes, which equals the true area only for axis-aligned rectangles. Overlaps
// count twice, so a sum that matches the room also speaks against overlapping pieces.
float AreaOf(const std::vector<Rectangle>& rectangles) {
  float sum = 0;
  for (const Rectangle& r : rectangles) {
    const engine::Vector4 b = BoxOf(r);
    sum += (b.z - b.x) * (b.w - b.y);
  }
  return sum;
}

// Catches a piece lying in a notch of the room, which the area sum alone could miss.
bool CentreInside(const Rectangle& r, const std::vector<Vector2>& corners) {
  return MathUtils::IsInPolygon(MathUtils::rectangleCenterPoint(r), corners);
}

// A 2 x 2 square without its upper right quarter, listed clockwise, with area 3.
const std::vector<Vector2> kEll{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};

TEST(SegmentRoom, FourSidesGiveTheOutlineItself) {
  std::vector<Segment2> room = Outline({{0, 0}, {0, 2}, {3, 2}, {3, 0}});
  // Copied before the call, so the comparison is with the outline as it went in, whatever the call
  // does to room.
  const std::vector<Segment2> copy = room;
  const std::vector<Rectangle> rectangles = MathUtils::SegmentRoom(room);
  ASSERT_EQ(rectangles.size(), 1u);
  EXPECT_EQ(rectangles[0], copy);
}

TEST(SegmentRoom, ClockwiseEllCutsIntoTwoRectangles) {
  std::vector<Segment2> room = Outline(kEll);
  const std::vector<Rectangle> rectangles = MathUtils::SegmentRoom(room);
  ASSERT_EQ(rectangles.size(), 2u);
  // Whichever equal side is met first, the rectangles tile the L.
  EXPECT_FLOAT_EQ(AreaOf(rectangles), 3);
  for (const Rectangle& r : rectangles) {
    EXPECT_EQ(r.size(), 4u);
    EXPECT_TRUE(CentreInside(r, kEll));
  }
  const engine::Vector4 first = BoxOf(rectangles[0]);
  // Four sides of the L have length 1, so either arm may be cut off first: the upper one over x 0
  // to 1, or the right one over y 0 to 1.
  const bool topArm = first == engine::Vector4{0, 1, 1, 2};
  const bool rightArm = first == engine::Vector4{1, 0, 2, 1};
  EXPECT_TRUE(topArm || rightArm) << engine::ToString(engine::ToVector3(first));
}

// The counts are those of this cutting method, not the smallest possible: the T could be covered
// by two rectangles and the cross by three, but 3 and 4 are expected. The areas follow from the
// shapes, such as 3 x 2 - 1 = 5 for the U.
TEST(SegmentRoom, PresetShapesGiveTheirRectangleCounts) {
  const struct {
    const char* name;
    std::vector<Vector2> corners;
    size_t count;
    float area;
  } presets[] = {
      {"rectangle", {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}, 1, 4},
      {"U", {{1.5f, 1}, {1.5f, -1}, {-1.5f, -1}, {-1.5f, 1}, {-0.5f, 1}, {-0.5f, 0}, {0.5f, 0}, {0.5f, 1}}, 3, 5},
      {"L", {{0, 1}, {0, 0}, {1, 0}, {1, -1}, {-1, -1}, {-1, 1}}, 2, 3},
      {"T", {{0.5f, 1}, {0.5f, 0}, {1.5f, 0}, {1.5f, -1}, {-1.5f, -1}, {-1.5f, 0}, {-0.5f, 0}, {-0.5f, 1}}, 3, 4},
      {"cross",
       {{0.5f, 1.5f}, {0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, -1.5f}, {-0.5f, -1.5f},
        {-0.5f, -0.5f}, {-1.5f, -0.5f}, {-1.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, 1.5f}},
       4, 5},
  };
  for (const auto& preset : presets) {
    // SegmentRoom is handed clockwise outlines here; SplitRoomIntoRectangles below is the one
    // tested with both directions.
    ASSERT_TRUE(MathUtils::IsClockwise(preset.corners)) << preset.name;
    std::vector<Segment2> room = Outline(preset.corners);
    const std::vector<Rectangle> rectangles = MathUtils::SegmentRoom(room);
    EXPECT_EQ(rectangles.size(), preset.count) << preset.name;
    EXPECT_FLOAT_EQ(AreaOf(rectangles), preset.area) << preset.name;
    for (const Rectangle& r : rectangles) EXPECT_TRUE(CentreInside(r, preset.corners)) << preset.name;
  }
}

TEST(SegmentRoom, ObliqueSideWithUnequalNeighboursGivesNothing) {
  // The shortest side is the slanted corner cut; its neighbours are 2 and 2.5 long.
  std::vector<Segment2> room = Outline({{0, 0}, {0, 2}, {0.5f, 2.5f}, {3, 2.5f}, {3, 0}});
  const std::vector<Rectangle> rectangles = MathUtils::SegmentRoom(room);
  // The slant is about 0.71 long. No partial list is returned when the cut cannot be made, so
  // callers must be ready for an empty result.
  EXPECT_TRUE(rectangles.empty());
}

TEST(SplitRoomIntoRectangles, CounterClockwiseOutlinesSplitLikeClockwiseOnes) {
  const std::vector<Vector2> u{{1.5f, 1}, {1.5f, -1}, {-1.5f, -1}, {-1.5f, 1}, {-0.5f, 1}, {-0.5f, 0}, {0.5f, 0}, {0.5f, 1}};
  for (const std::vector<Vector2>& corners : {kEll, Reversed(kEll), u, Reversed(u)}) {
    const std::vector<Rectangle> rectangles = MathUtils::SplitRoomIntoRectangles(Outline(corners));
    ASSERT_FALSE(rectangles.empty());
    // The expected area is the same for an outline and its reverse, so turning the corners round
    // must neither lose a piece nor change a sign.
    EXPECT_FLOAT_EQ(AreaOf(rectangles), MathUtils::PolygonArea(corners));
    for (const Rectangle& r : rectangles) EXPECT_TRUE(CentreInside(r, corners));
    // Largest RectangleArea first.
    for (size_t i = 1; i < rectangles.size(); ++i) {
      // RectangleArea sorts the sides of its argument in place, so it works on copies here and the
      // const list stays as it was.
      Rectangle prev = rectangles[i - 1], cur = rectangles[i];
      EXPECT_GE(MathUtils::RectangleArea(prev), MathUtils::RectangleArea(cur));
    }
  }
}

TEST(SplitRoomIntoRectangles, DegenerateRoomsGiveNoUsableRectangles) {
  EXPECT_TRUE(MathUtils::SplitRoomIntoRectangles({}).empty());
  // A square split by a zero-length wall: whatever comes out holds no icon outside the square.
  const std::vector<Segment2> split{{{0, 0}, {0, 2}}, {{0, 2}, {2, 2}}, {{2, 2}, {2, 2}}, {{2, 2}, {2, 0}}, {{2, 0}, {0, 0}}};
  // The number of pieces is left open, and an empty result passes too; the check is on the x range
  // of whatever is returned.
  for (const Rectangle& r : MathUtils::SplitRoomIntoRectangles(split)) {
    const engine::Vector4 b = BoxOf(r);
    EXPECT_GE(b.x, 0);
    EXPECT_LE(b.z, 2);
  }
}

TEST(RectangleMeasures, AreaCentreAndCapacity) {
  // Not const, because RectangleArea reorders the sides.
  Rectangle oneByThree = Outline({{0, 0}, {0, 3}, {1, 3}, {1, 0}});
  Rectangle twoByThree = Outline({{0, 0}, {0, 3}, {2, 3}, {2, 0}});
  EXPECT_FLOAT_EQ(MathUtils::RectangleArea(oneByThree), 1);  // the shorter side squared
  EXPECT_FLOAT_EQ(MathUtils::RectangleArea(twoByThree), 4);
  EXPECT_LE(oneByThree[0].length(), oneByThree[3].length());  // sorted in place

  // Built afresh, since the sides of twoByThree are no longer in outline order after the call
  // above.
  EXPECT_EQ(MathUtils::rectangleCenterPoint(Outline({{0, 0}, {0, 3}, {2, 3}, {2, 0}})), (Vector2{1, 1.5f}));
  // A flat rectangle has no opposite corner: its middle, not the world origin.
  EXPECT_EQ(MathUtils::rectangleCenterPoint(Outline({{4, 1}, {4, 1}, {6, 1}, {6, 1}})), (Vector2{5, 1}));
  EXPECT_EQ(MathUtils::rectangleCenterPoint({}), (Vector2{0, 0}));

  // The result matches the whole icons along the shorter side, 1.9 / 0.5 = 3.8 cut down to 3; the
  // 3.1 side would take 6.
  EXPECT_EQ(MathUtils::MaxDisplayDevicesCount(Outline({{0, 0}, {0, 3.1f}, {1.9f, 3.1f}, {1.9f, 0}}), 0.5f), 3);
  // A zero icon size gives a capacity of 0 and not a division by zero.
  EXPECT_EQ(MathUtils::MaxDisplayDevicesCount(Outline({{0, 0}, {0, 3}, {2, 3}, {2, 0}}), 0), 0);
  EXPECT_EQ(MathUtils::MaxDisplayDevicesCount({}, 0.5f), 0);
}

// One row of the layout table: rectangles in the order they are offered, the number of devices,
// and one expected centre per device.
struct LayoutCase {
  const char* name;
  std::vector<Rectangle> rectangles;
  int devices;
  std::vector<Vector2> expected;  // (9, 9) = kept its old centre
};

TEST(LayoutDeviceInRoom, FillsRectanglesLineByLine) {
  // The marker lies outside the rectangles used below, so it cannot be mistaken for a computed
  // place.
  const Vector2 kept{9, 9};
  const Rectangle twoByOne = Outline({{0, 0}, {0, 1}, {2, 1}, {2, 0}});   // centre (1, 0.5)
  const Rectangle square = Outline({{0, 0}, {0, 1.5f}, {1.5f, 1.5f}, {1.5f, 0}});  // centre (0.75, 0.75)
  const Rectangle narrow = Outline({{5, 0}, {5, 3}, {5.4f, 3}, {5.4f, 0}});  // capacity 0 at size 0.5
  const Rectangle tall = Outline({{0, 0}, {0, 2}, {1, 2}, {1, 0}});  // columns along y
  // With 0.5 icons, a line along the 2-long side holds four. Lines spread from the middle: three
  // rows fill at y 0.75, then 1.25, then 0.25, and two rows take the upper one first. A single
  // device gets the rectangle's centre, but a lone device in a last line starts at the line's
  // beginning, as the seventh does at (0.25, 0.25).
  const LayoutCase cases[] = {
      {"one device at the centre", {twoByOne}, 1, {{1, 0.5f}}},
      {"four in one row", {twoByOne}, 4, {{0.25f, 0.5f}, {0.75f, 0.5f}, {1.25f, 0.5f}, {1.75f, 0.5f}}},
      {"seven in three rows",
       {square},
       7,
       {{0.25f, 0.75f}, {0.75f, 0.75f}, {1.25f, 0.75f}, {0.25f, 1.25f}, {0.75f, 1.25f}, {1.25f, 1.25f}, {0.25f, 0.25f}}},
      {"surplus keeps its centres", {twoByOne}, 10,
       {{0.25f, 0.75f}, {0.75f, 0.75f}, {1.25f, 0.75f}, {1.75f, 0.75f},
        {0.25f, 0.25f}, {0.75f, 0.25f}, {1.25f, 0.25f}, {1.75f, 0.25f}, kept, kept}},
      {"a capacity-0 rectangle is skipped", {narrow, twoByOne}, 1, {{1, 0.5f}}},
      {"columns run down, the first column to the left", {tall}, 5,
       {{0.25f, 1.75f}, {0.25f, 1.25f}, {0.25f, 0.75f}, {0.25f, 0.25f}, {0.75f, 1.75f}}},
  };
  for (const LayoutCase& c : cases) {
    std::vector<Vector2> centres(c.devices, kept);
    MathUtils::LayoutDeviceInRoom(c.rectangles, centres, 0.5f);
    // Stops the test on a size mismatch, because the loop below indexes both lists together.
    ASSERT_EQ(centres.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < centres.size(); ++i) {
      EXPECT_NEAR(centres[i].x, c.expected[i].x, 1e-5) << c.name << " device " << i;
      EXPECT_NEAR(centres[i].y, c.expected[i].y, 1e-5) << c.name << " device " << i;
    }
  }
}

TEST(LayoutDeviceInRoom, DegenerateInputPlacesNothing) {
  const Vector2 kept{9, 9};
  std::vector<Vector2> centres(3, kept);
  // No rectangles (an empty room), a zero icon size, and a damaged rectangle whose capacity is
  // positive (sides 0 and 1 are long) but whose last sides, which pick the line length, are
  // shorter than one icon (the lines would hold none and the line count divide by zero).
  MathUtils::LayoutDeviceInRoom({}, centres, 0.5f);
  MathUtils::LayoutDeviceInRoom(std::vector<Rectangle>{Outline({{0, 0}, {0, 2}, {2, 2}, {2, 0}})}, centres, 0);
  const Rectangle damaged{{{0, 0}, {0, 2}}, {{0, 2}, {2, 2}}, {{2, 2}, {2.3f, 2}}, {{2.3f, 2}, {2.3f, 1.8f}}};
  ASSERT_GT(MathUtils::MaxDisplayDevicesCount(damaged, 0.25f), 0);
  MathUtils::LayoutDeviceInRoom(std::vector<Rectangle>{damaged}, centres, 0.5f);
  MathUtils::LayoutDeviceInRoom(std::vector<Rectangle>{Outline({{0, 0}, {0, 0}, {0, 0}, {0, 0}})}, centres, 0.5f);
  // The centres are not reset between the four calls, so this one loop covers them all.
  for (const Vector2 c : centres) EXPECT_EQ(c, kept);
}

}  // namespace
}  // namespace quill
