/*
 * Checks the plane geometry of segments and lines: length and direction, the point-on-segment test
 * with its tolerances, intersections and distances. The cases sit close to the limits where an
 * answer changes, such as touching ends, overlaps and segments too short to have a direction.
 */
#include "geometry/segment2.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(Segment2, LengthDirectionAndClampedPoint) {
  // The ends differ by (3, 4), which gives length 5 and direction (0.6, 0.8).
  const Segment2 s{{1, 1}, {4, 5}};
  EXPECT_FLOAT_EQ(s.length(), 5);
  EXPECT_FLOAT_EQ(s.direction().x, 0.6f);
  EXPECT_FLOAT_EQ(s.direction().y, 0.8f);
  // The parameter is clamped to 0..1, so values outside it return an end point.
  EXPECT_EQ(s.GetPoint(-1), s.a);
  EXPECT_EQ(s.GetPoint(2), s.b);
  EXPECT_EQ(s.GetPoint(0.5f), (Vector2{2.5f, 3}));
  // A segment of length 1e-5 or less has no direction.
  EXPECT_EQ((Segment2{{0, 0}, {1e-5f, 0}}).direction(), (Vector2{0, 0}));
  EXPECT_EQ(Line2::FromSegment({{0, 0}, {0, 0}}).direction, (Vector2{0, 0}));
}

struct OnSegmentCase {
  Vector2 point;
  Segment2 segment;
  bool on;
  // 1 to the right of the segment's direction, -1 to the left, and 0 in line with it, even beyond
  // its ends.
  int side;
};

TEST(Segment2, PointOnSegmentToleranceBoundaries) {
  const Segment2 up{{0, 0}, {0, 1}};
  const OnSegmentCase cases[] = {
      {{0, 0.5f}, up, true, 0},
      {{0, 1.00002f}, up, false, 0},  // past the end by more than 1e-5
      {{0, 1.000005f}, up, true, 0},  // within the slack
      {{0.00002f, 0.5f}, up, false, 1},  // right of an upward segment
      {{-0.00002f, 0.5f}, up, false, -1},  // the left normal's side
      // |d|^2 = 4e-6 < 1e-5: only the start point counts.
      {{0, 0}, {{0, 0}, {0.002f, 0}}, true, 0},
      {{0.001f, 0}, {{0, 0}, {0.002f, 0}}, false, 0},
  };
  for (const OnSegmentCase& c : cases) {
    // Starts at a value no case expects, so the check below fails if the function leaves it unset.
    int side = 99;
    EXPECT_EQ(PointOnSegment(c.point, c.segment, side), c.on) << engine::ToString(c.point);
    EXPECT_EQ(side, c.side) << engine::ToString(c.point);
  }
}

TEST(Segment2, LineSegmentIntersectionKinds) {
  const Line2 xAxis{{0, 0}, {1, 0}};
  Intersection2 hit = IntersectLineSegment(xAxis, {{2, -1}, {2, 1}});
  // The line is endless: it is hit at x = 2, beyond its direction vector's tip at x = 1.
  EXPECT_EQ(hit.type, IntersectionType::Point);
  EXPECT_NEAR(hit.pointA.x, 2, 1e-6);
  EXPECT_NEAR(hit.pointA.y, 0, 1e-6);
  EXPECT_EQ(IntersectLineSegment(xAxis, {{2, 0.5f}, {2, 1}}).type, IntersectionType::None);
  EXPECT_EQ(IntersectLineSegment(xAxis, {{2, 0}, {2, 1}}).type, IntersectionType::Point);  // at an end
  EXPECT_EQ(IntersectLineSegment(xAxis, {{1, 0}, {3, 0}}).type, IntersectionType::Segment);
  EXPECT_EQ(IntersectLineSegment(xAxis, {{1, 1}, {3, 1}}).type, IntersectionType::None);
  // A line without direction meets nothing.
  EXPECT_EQ(IntersectLineSegment({{0, 0}, {0, 0}}, {{2, -1}, {2, 1}}).type, IntersectionType::None);
}

TEST(Segment2, SegmentIntersectionsAndDistances) {
  EXPECT_EQ(IntersectSegmentSegment({{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}).type, IntersectionType::Point);
  // An end that just touches counts: (1, 1) lies on the other segment.
  EXPECT_EQ(IntersectSegmentSegment({{0, 0}, {1, 1}}, {{0, 2}, {2, 0}}).type, IntersectionType::Point);
  EXPECT_EQ(IntersectSegmentSegment({{0, 0}, {0.9f, 0.9f}}, {{0, 2}, {2, 0}}).type, IntersectionType::None);
  const Intersection2 overlap = IntersectSegmentSegment({{0, 0}, {4, 0}}, {{6, 0}, {3, 0}});
  EXPECT_EQ(overlap.type, IntersectionType::Segment);
  // The second segment runs backwards from 6 to 3, yet the overlap is reported from 3 to 4, along
  // the first.
  EXPECT_EQ(overlap.pointA, (Vector2{3, 0}));
  EXPECT_EQ(overlap.pointB, (Vector2{4, 0}));
  // Collinear segments that share one end meet in a point, not in a segment of zero length.
  EXPECT_EQ(IntersectSegmentSegment({{0, 0}, {4, 0}}, {{4, 0}, {6, 0}}).type, IntersectionType::Point);

  // The cross product is 10 and has to be divided by the direction's length, 5.
  EXPECT_FLOAT_EQ(DistancePointLine({3, 2}, {{0, 0}, {5, 0}}), 2);  // direction need not be unit
  // The nearest point is the start, so the distance is 5; the endless line would be 4 away.
  EXPECT_FLOAT_EQ(DistancePointSegment({-3, 4}, {{0, 0}, {5, 0}}), 5);
  EXPECT_FLOAT_EQ(DistanceSegmentSegment({{0, 0}, {4, 0}}, {{1, 3}, {2, 7}}), 3);
  // The segments cross, so the answer is 0 although the nearest end is 1 away.
  EXPECT_FLOAT_EQ(DistanceSegmentSegment({{0, 0}, {4, 0}}, {{1, -1}, {2, 7}}), 0);
}

}  // namespace
}  // namespace quill
