// 2D segments and lines on the floor plane, with their intersections and distances.
//
// A 2D floor point (x, y) stands for the world point (x, 0, y): its y is the world z (see
// engine/scene/math.h for the axes). Clockwise means a negative standard signed area in (x, y).
//
// Tolerances: lengths, parallelism and projections use 1e-5 (kEpsilon); two points are equal when
// their squared distance is below 1e-10.
#pragma once

#include "engine/base/json_record.h"
#include "engine/scene/math.h"

namespace quill {

using engine::Vector2;
using engine::Vector3;

inline constexpr float kEpsilon = 1e-5f;

// u.x * v.y - u.y * v.x.
inline float PerpDot(Vector2 u, Vector2 v) { return u.x * v.y - u.y * v.x; }
// v / |v|, or zero when |v| <= 1e-5.
Vector2 NormalizeOrZero(Vector2 v);
// Squared distance below 1e-10.
inline bool PointsEqual(Vector2 p, Vector2 q) { return (p - q).sqrMagnitude() < 1e-10f; }
// The left normal (-d.y, d.x) normalised; zero when d is (nearly) zero.
inline Vector2 LeftNormal(Vector2 d) { return NormalizeOrZero({-d.y, d.x}); }

struct Segment2 {
  Vector2 a;  // start
  Vector2 b;  // end

  float length() const { return (b - a).magnitude(); }
  // Unit direction a -> b; zero when the length is 1e-5 or less.
  Vector2 direction() const { return NormalizeOrZero(b - a); }
  // a + (b - a) * t with t clamped to [0, 1].
  Vector2 GetPoint(float t) const { return a + (b - a) * engine::Mathf::Clamp01(t); }
  Vector2 center() const { return (a + b) * 0.5f; }
  Segment2 reversed() const { return {b, a}; }

  friend bool operator==(const Segment2& l, const Segment2& r) { return l.a == r.a && l.b == r.b; }
  friend bool operator!=(const Segment2& l, const Segment2& r) { return !(l == r); }

  QUILL_RECORD(a, b)
};

struct Line2 {
  Vector2 origin;
  Vector2 direction;  // as given; lines made from segments carry a unit (or zero) direction

  // Origin a, the segment's unit direction (zero for a segment of length 1e-5 or less).
  static Line2 FromSegment(const Segment2& s) { return {s.a, s.direction()}; }
};

// ---------------------------------------------------------------------------------------------
// Side and on-segment tests

// k = PerpDot(p - origin, direction): +1 when k > 1e-5, -1 when k < -1e-5, else 0 (on the line).
// A point on the side of the left normal gets -1. The direction is used as stored.
int PointSide(Vector2 p, const Line2& line);

// The point-on-segment test. With d = b - a: when |d|^2 < 1e-5 the side is 0 and the test holds
// only when p equals a. Otherwise side = PointSide(p, (a, unit d)); the test holds when the side is
// 0 and the projection t = dot(p - a, unit d) satisfies -1e-5 < t < |d| + 1e-5.
bool PointOnSegment(Vector2 p, const Segment2& s, int& side);
inline bool PointOnSegment(Vector2 p, const Segment2& s) { int side; return PointOnSegment(p, s, side); }

// ---------------------------------------------------------------------------------------------
// Intersections. Parallel means |PerpDot of the unit directions| < 1e-5; ends are included with a
// slack of 1e-5 along the segment.
enum class IntersectionType { None, Point, Segment };

struct Intersection2 {
  IntersectionType type = IntersectionType::None;
  Vector2 pointA;  // the point, or the overlap's start
  Vector2 pointB;  // the overlap's end (equal to pointA for a point)
};

// Two lines: a point; Segment (pointA = line1's origin) when they coincide; None when parallel
// apart. A line with a zero direction meets nothing.
Intersection2 IntersectLineLine(const Line2& line1, const Line2& line2);
// A line and a segment: a point; Segment (the whole segment) when the segment lies on the line;
// None otherwise. A zero-direction line meets nothing; a segment shorter than 1e-5 is a point.
Intersection2 IntersectLineSegment(const Line2& line, const Segment2& segment);
// Two segments: a point, the collinear overlap (a Point when it is shorter than 1e-5), or None.
Intersection2 IntersectSegmentSegment(const Segment2& s1, const Segment2& s2);

// ---------------------------------------------------------------------------------------------
// Distances

// To the infinite line; the distance to the origin when the direction is zero.
float DistancePointLine(Vector2 p, const Line2& line);
Vector2 ClosestPointOnSegment(Vector2 p, const Segment2& s);
float DistancePointSegment(Vector2 p, const Segment2& s);
// 0 when they meet; otherwise the least of the four end-to-segment distances.
float DistanceSegmentSegment(const Segment2& s1, const Segment2& s2);

}  // namespace quill
