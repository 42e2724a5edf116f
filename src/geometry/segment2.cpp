/*
 * Answers side, intersection and distance questions on the floor plane, mostly through PerpDot on
 * unit directions. With unit directions, PerpDot of an offset is a distance and PerpDot of two
 * directions is the sine of their angle, so kEpsilon can serve for both. Inputs too short to have
 * a direction are sorted out before any division by a length. The segment distances build on the
 * closest-point and intersection functions.
 */
#include "geometry/segment2.h"

#include <algorithm>
#include <cmath>

namespace quill {

Vector2 NormalizeOrZero(Vector2 v) {
  const float len = v.magnitude();
  if (len <= kEpsilon) return {};
  return v / len;
}

int PointSide(Vector2 p, const Line2& line) {
  // For a unit direction k is the signed distance from the line. With origin (0, 0), direction (1,
  // 0) and p = (0, 1), k = 0 * 0 - 1 * 1 = -1, so the left side gives -1.
  const float k = PerpDot(p - line.origin, line.direction);
  if (k > kEpsilon) return 1;
  if (k < -kEpsilon) return -1;
  return 0;
}

bool PointOnSegment(Vector2 p, const Segment2& s, int& side) {
  const Vector2 d = s.b - s.a;
  // The squared length is compared here, so a segment shorter than about 0.0032 already counts as
  // a point.
  if (d.sqrMagnitude() < kEpsilon) {
    side = 0;
    return PointsEqual(p, s.a);
  }
  const float len = d.magnitude();
  const Vector2 u = d / len;
  side = PointSide(p, {s.a, u});
  if (side != 0) return false;
  const float t = Vector2::Dot(p - s.a, u);
  return t > -kEpsilon && t < len + kEpsilon;
}

Intersection2 IntersectLineLine(const Line2& line1, const Line2& line2) {
  const Vector2 d1 = NormalizeOrZero(line1.direction);
  const Vector2 d2 = NormalizeOrZero(line2.direction);
  if (d1 == Vector2{} || d2 == Vector2{}) return {};
  const Vector2 between = line2.origin - line1.origin;
  const float denom = PerpDot(d1, d2);
  if (std::fabs(denom) < kEpsilon) {
    // The lines are parallel, so this is the gap between them; above the tolerance they never
    // meet.
    if (std::fabs(PerpDot(between, d1)) > kEpsilon) return {};
    return {IntersectionType::Segment, line1.origin, line1.origin};
  }
  // PerpDot with d2 cancels the unknown position on line2. For the x axis from (0, 0) and a line
  // from (2, -1) along (0, 1), t = 2 / 1 and the point is (2, 0).
  const float t = PerpDot(between, d2) / denom;
  const Vector2 p = line1.origin + d1 * t;
  return {IntersectionType::Point, p, p};
}

Intersection2 IntersectLineSegment(const Line2& line, const Segment2& segment) {
  const Vector2 d = NormalizeOrZero(line.direction);
  if (d == Vector2{}) return {};
  const Vector2 toA = segment.a - line.origin;
  const float segLength = segment.length();
  if (segLength < kEpsilon) {
    if (std::fabs(PerpDot(d, toA)) > kEpsilon) return {};
    return {IntersectionType::Point, segment.a, segment.a};
  }
  const Vector2 u = (segment.b - segment.a) / segLength;
  const float denom = PerpDot(d, u);
  if (std::fabs(denom) < kEpsilon) {
    if (std::fabs(PerpDot(d, toA)) > kEpsilon) return {};
    return {IntersectionType::Segment, segment.a, segment.b};
  }
  // Position along the segment, in length units, where its distance from the line becomes zero.
  // For the x axis and a segment from (2, -1) to (2, 3), s = 1, which gives (2, 0).
  const float s = -PerpDot(d, toA) / denom;
  if (s < -kEpsilon || s > segLength + kEpsilon) return {};
  // A hit accepted within the slack past an end is pulled back to that end, so the result does not
  // leave the segment.
  const Vector2 p = segment.a + u * std::clamp(s, 0.0f, segLength);
  return {IntersectionType::Point, p, p};
}

Intersection2 IntersectSegmentSegment(const Segment2& s1, const Segment2& s2) {
  const float len1 = s1.length();
  const float len2 = s2.length();
  // Both short cases must come before the divisions by len1 and len2 below.
  if (len1 < kEpsilon) {
    if (!PointOnSegment(s1.a, s2)) return {};
    return {IntersectionType::Point, s1.a, s1.a};
  }
  if (len2 < kEpsilon) {
    if (!PointOnSegment(s2.a, s1)) return {};
    return {IntersectionType::Point, s2.a, s2.a};
  }
  const Vector2 u1 = (s1.b - s1.a) / len1;
  const Vector2 u2 = (s2.b - s2.a) / len2;
  const Vector2 between = s2.a - s1.a;
  const float denom = PerpDot(u1, u2);
  if (std::fabs(denom) < kEpsilon) {
    if (std::fabs(PerpDot(between, u1)) > kEpsilon) return {};
    // Collinear: overlap of the projections on s1.
    const float t0 = Vector2::Dot(s2.a - s1.a, u1);
    const float t1 = Vector2::Dot(s2.b - s1.a, u1);
    // min and max make the direction of s2 irrelevant, and the result runs along s1. With s1 from
    // (0, 0) to (4, 0) and s2 from (6, 0) to (3, 0), t0 = 6 and t1 = 3, so lo = 3, hi = 4 and the
    // overlap is (3, 0) to (4, 0).
    const float lo = std::max(0.0f, std::min(t0, t1));
    const float hi = std::min(len1, std::max(t0, t1));
    if (hi < lo - kEpsilon) return {};
    const Vector2 pa = s1.a + u1 * lo;
    if (hi - lo < kEpsilon) return {IntersectionType::Point, pa, pa};
    return {IntersectionType::Segment, pa, s1.a + u1 * hi};
  }
  // t is the distance along s1 and s the distance along s2; both must fall within their segment
  // for a hit.
  const float t = PerpDot(between, u2) / denom;
  const float s = PerpDot(between, u1) / denom;
  if (t < -kEpsilon || t > len1 + kEpsilon || s < -kEpsilon || s > len2 + kEpsilon) return {};
  const Vector2 p = s1.a + u1 * std::clamp(t, 0.0f, len1);
  return {IntersectionType::Point, p, p};
}

float DistancePointLine(Vector2 p, const Line2& line) {
  const Vector2 d = NormalizeOrZero(line.direction);
  if (d == Vector2{}) return Vector2::Distance(p, line.origin);
  return std::fabs(PerpDot(p - line.origin, d));
}

Vector2 ClosestPointOnSegment(Vector2 p, const Segment2& s) {
  const Vector2 d = s.b - s.a;
  const float sqr = d.sqrMagnitude();
  if (sqr <= 0.0f) return s.a;
  // d is not a unit vector, so dividing by its squared length turns the dot product into a
  // fraction of the segment; clamping it gives the nearer end for points beyond either one.
  return s.a + d * engine::Mathf::Clamp01(Vector2::Dot(p - s.a, d) / sqr);
}

float DistancePointSegment(Vector2 p, const Segment2& s) {
  return Vector2::Distance(p, ClosestPointOnSegment(p, s));
}

float DistanceSegmentSegment(const Segment2& s1, const Segment2& s2) {
  // Needed because the end distances miss a crossing: for (-1, 0)-(1, 0) and (0, -1)-(0, 1) all
  // four are 1. Segments that do not meet have a closest pair that includes an end.
  if (IntersectSegmentSegment(s1, s2).type != IntersectionType::None) return 0.0f;
  return std::min({DistancePointSegment(s1.a, s2), DistancePointSegment(s1.b, s2),
                   DistancePointSegment(s2.a, s1), DistancePointSegment(s2.b, s1)});
}

}  // namespace quill
