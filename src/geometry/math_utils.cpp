/*
 * Supplies floor-plan geometry: plane conversions, line and segment tests with tolerances, polygon
 * area and overlap, icon layout and flat mesh pieces. Several polygon tests first turn their
 * points into integer paths for the clipping library. Room splitting is a chain:
 * SplitRoomIntoRectangles makes a clockwise copy of the outline, SegmentRoom picks one segment and
 * recurses on what is left, and CutAt takes a rectangle off and repairs the outline.
 * LayoutDeviceInRoom works on a list of rectangles, sizes each with MaxDisplayDevicesCount and
 * writes centres into the caller's span. No function here keeps state between calls.
 */
#include "geometry/math_utils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "engine/scene/camera.h"
#include "geometry/polygon_utils.h"

namespace quill::MathUtils {

// ---------------------------------------------------------------------------------------------
// Plane conversions

Vector2 ConvertVector3To2(Vector3 v, PlanType planType) {
  switch (planType) {
    case PlanType::XY: return {v.x, v.y};
    case PlanType::XZ: return {v.x, v.z};
    // Every value other than XY and XZ is handled as the YZ plane.
    default: return {v.y, v.z};
  }
}

std::vector<Vector2> ConvertVector3To2(std::span<const Vector3> points, PlanType planType) {
  std::vector<Vector2> out;
  out.reserve(points.size());
  for (const Vector3 p : points) out.push_back(ConvertVector3To2(p, planType));
  return out;
}

// The axis missing from the plane is set to 0, so going to 2D and back loses that coordinate: (1,
// 5, 2) through XZ returns as (1, 0, 2).
Vector3 ConvertVector2To3(Vector2 v, PlanType planType) {
  switch (planType) {
    case PlanType::XY: return {v.x, v.y, 0};
    case PlanType::XZ: return {v.x, 0, v.y};
    default: return {0, v.x, v.y};
  }
}

std::vector<Vector3> ConvertVector2To3(std::span<const Vector2> points, PlanType planType) {
  std::vector<Vector3> out;
  out.reserve(points.size());
  for (const Vector2 p : points) out.push_back(ConvertVector2To3(p, planType));
  return out;
}

// ---------------------------------------------------------------------------------------------
// Parallel and collinear tests

bool LineIsParallel(const Line2& line1, const Line2& line2) {
  // The absolute value makes opposite directions count as parallel. A zero direction is parallel
  // to every line, since its product is 0.
  return std::fabs(PerpDot(line1.direction, line2.direction)) < Epsilon;
}

bool TwoSegmentIsCollinear(const Segment2& segment, const Segment2& inSegment) {
  int sideA = 0, sideB = 0;
  PointOnSegment(segment.a, inSegment, sideA);
  PointOnSegment(segment.b, inSegment, sideB);
  return sideA == 0 || sideB == 0;
}

bool IsSegmentInCollinearSegment(const Segment2& segment, const Segment2& inSegment) {
  return PointOnSegment(segment.a, inSegment) && PointOnSegment(segment.b, inSegment);
}

bool IsOpeningSegmentInCollinearSegment(const Segment2& segment, const Segment2& inSegment) {
  return IsSegmentInCollinearSegment(segment, inSegment);
}

// First requires all four ends to lie on the other segment's line, then asks whether one of them
// lies on the other segment itself. Both directions are tested because a segment that contains the
// other has neither of its own ends on it: with 0..10 and 2..4 on one line, only on3 and on4 are
// true.
bool TwoSegmentIsCollinearAndIntersect(const Segment2& segment, const Segment2& inSegment) {
  int s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  const bool on1 = PointOnSegment(segment.a, inSegment, s1);
  const bool on2 = PointOnSegment(segment.b, inSegment, s2);
  const bool on3 = PointOnSegment(inSegment.a, segment, s3);
  const bool on4 = PointOnSegment(inSegment.b, segment, s4);
  if (s1 != 0 || s2 != 0 || s3 != 0 || s4 != 0) return false;
  return on1 || on2 || on3 || on4;
}

// Gives the overlap of two parallel segments, pointing the same way as the longer one; on equal
// lengths segment2 takes the longer's role. Positions are compared only along that direction, not
// sideways. On failure the intersection is left as the zero segment.
bool GetIntersectSegment2(const Segment2& segment1, const Segment2& segment2, Segment2& intersection) {
  intersection = {};
  if (std::fabs(PerpDot(segment1.direction(), segment2.direction())) >= Epsilon) return false;
  const bool firstLonger = segment1.length() > segment2.length();
  const Segment2& longer = firstLonger ? segment1 : segment2;
  Segment2 shorter = firstLonger ? segment2 : segment1;
  const Vector2 u = longer.direction();
  // The last step pairs a with a and b with b, which holds only when both segments run the same
  // way.
  if (Vector2::Dot(u, shorter.direction()) < 0) shorter = shorter.reversed();
  const auto inside = [&](Vector2 p) {
    // The tolerance lets ends that merely touch count: 0..10 and 10..14 give the zero-length
    // overlap 10..10 and true.
    return Vector2::Dot(p - longer.a, u) > -Epsilon && Vector2::Dot(longer.b - p, u) > -Epsilon;
  };
  const bool aInside = inside(shorter.a);
  const bool bInside = inside(shorter.b);
  if (!aInside && !bInside) return false;
  // An end of the shorter segment that sticks out is replaced by the longer one's end on that
  // side: 0..10 and 8..14 give 8..10.
  intersection = {aInside ? shorter.a : longer.a, bInside ? shorter.b : longer.b};
  return true;
}

// ---------------------------------------------------------------------------------------------
// Bands and ranges

bool PointIsNearLine(Vector2 point, const Line2& line, float tolerance, bool leftSide) {
  const Vector2 normal = LeftNormal(line.direction) * (leftSide ? 1.0f : -1.0f);
  const Line2 moved{line.origin + normal * std::fabs(tolerance), line.direction};
  const int product = PointSide(point, moved) * PointSide(point, line);
  return product == -1 || product == 0;
}

// Because the lines are parallel, testing line1's origin alone is enough. nearSide is -1 for the
// left of line2, 1 for the right and 0 when the origin is in both bands, which share only the line
// itself; it stays INT_MAX when the result is false.
bool LineIsNearAndParallel(const Line2& line1, const Line2& line2, float tolerance, int& nearSide) {
  nearSide = INT_MAX;
  if (!LineIsParallel(line1, line2)) return false;
  const bool left = PointIsNearLine(line1.origin, line2, tolerance, true);
  const bool right = PointIsNearLine(line1.origin, line2, tolerance, false);
  if (!left && !right) return false;
  nearSide = left && right ? 0 : (left ? -1 : 1);
  return true;
}

// Draws a perpendicular through each end and accepts points between the two or on one of them,
// however far they are from the segment.
bool IsPointInSegmentPerpendicularRange(Vector2 point, const Segment2& segment) {
  const Vector2 n = LeftNormal(segment.direction());
  const int product = PointSide(point, {segment.a, n}) * PointSide(point, {segment.b, n});
  return product == -1 || product == 0;
}

// ---------------------------------------------------------------------------------------------
// Directions, distances and numbers

Vector3 GetVerticalDir(Vector3 dir) {
  // Guards the division below. Otherwise (-z/x, 0, 1) is perpendicular on the floor, as x * (-z/x)
  // + z = 0: (3, 0, 4) gives (-0.8, 0, 0.6). The y of the input is ignored.
  if (dir.x == 0.0f) return {-1, 0, 0};
  return Vector3{-dir.z / dir.x, 0, 1}.normalized();
}

float DistanceWithoutYAxis(Vector3 point1, Vector3 point2) {
  const float dx = point1.x - point2.x, dz = point1.z - point2.z;
  return std::sqrt(dx * dx + dz * dz);
}

// The result lies on the circle of radius `distance`, not inside it, at a whole number of degrees.
// Each call draws one number from the caller's generator.
Vector2 RandomExcursion(Vector2 center, float distance, engine::Random& random) {
  const int degrees = random.Range(0, 360);
  const float t = static_cast<float>(degrees) * engine::Mathf::Deg2Rad;
  return center + Vector2{std::cos(t), std::sin(t)} * distance;
}

// ---------------------------------------------------------------------------------------------
// Polygons

bool IsClockwise(std::span<const Vector2> points) {
  if (points.size() < 3) return false;
  // The library's area is negative for clockwise points with y up, the opposite sign to
  // SignedPolygonArea. A polygon without area on the integer grid is not clockwise.
  return ClipperLib::Area(ToIntPath(points)) < 0;
}

std::vector<Vector3> GetClockwise(std::span<const Vector3> points, PlanType planType) {
  std::vector<Vector3> out(points.begin(), points.end());
  // Reverses whatever is not clockwise in the chosen plane, which includes lists of fewer than
  // three points.
  if (!IsClockwise(ConvertVector3To2(points, planType))) std::reverse(out.begin(), out.end());
  return out;
}

// Sums the trapezoids between each edge and the x axis, so clockwise points give a positive
// result. For (0,0), (0,2), (3,2), (3,0) only the top edge counts: 3 * 4 = 12, halved to 6.
float SignedPolygonArea(std::span<const Vector2> points) {
  const size_t n = points.size();
  if (n == 0) return 0.0f;
  float sum = 0.0f;
  for (size_t i = 1; i <= n; ++i) {
    // The modulo closes the outline: at i == n the current point is the first one again.
    const Vector2 cur = points[i % n], prev = points[i - 1];
    sum += (cur.x - prev.x) * (cur.y + prev.y);
  }
  return sum * 0.5f;
}

float PolygonArea(std::span<const Vector2> points) { return std::fabs(SignedPolygonArea(points)); }

bool IsInPolygon(Vector2 point, std::span<const Vector2> polygon) {
  if (polygon.empty()) return false;
  // The library returns 1 for inside, 0 for outside and -1 for on the edge, so points on the
  // outline are not in the polygon.
  return ClipperLib::PointInPolygon(ToIntPoint(point), ToIntPath(polygon)) == 1;
}

// Two polygons overlap when some point p of one equals a point of the other, which puts p - p = 0
// into their Minkowski difference. The origin must lie strictly inside, so polygons that only
// touch do not intersect.
bool IsPolygonIntersectByMinkowski(const IntPath& path1, const IntPath& path2) {
  if (path1.empty() || path2.empty()) return false;
  IntPaths difference;
  ClipperLib::MinkowskiDiff(path1, path2, difference);
  const IntPoint origin(0, 0);
  for (const IntPath& path : difference)
    if (ClipperLib::PointInPolygon(origin, path) == 1) return true;
  return false;
}

namespace {
struct IntBox {
  ClipperLib::cInt minX, minY, maxX, maxY;
};
// The path must not be empty, because its first point seeds the box.
IntBox BoxOf(const IntPath& path) {
  IntBox box{path[0].X, path[0].Y, path[0].X, path[0].Y};
  for (const IntPoint& p : path) {
    box.minX = std::min(box.minX, p.X);
    box.maxX = std::max(box.maxX, p.X);
    box.minY = std::min(box.minY, p.Y);
    box.maxY = std::max(box.maxY, p.Y);
  }
  return box;
}
}  // namespace

// Same answer as the Minkowski test, with a cheap box comparison first to avoid building the
// difference for polygons that are clearly apart.
bool IsPolygonIntersect(const IntPath& path1, const IntPath& path2) {
  if (path1.empty() || path2.empty()) return false;
  const IntBox b1 = BoxOf(path1), b2 = BoxOf(path2);
  // Boxes that only touch or are apart: the origin is on or outside the boxes' difference.
  if (b1.maxX <= b2.minX || b2.maxX <= b1.minX || b1.maxY <= b2.minY || b2.maxY <= b1.minY) return false;
  return IsPolygonIntersectByMinkowski(path1, path2);
}

// Centre of the bounding box, not the centroid: (0,0), (4,0), (0,2) give (2, 1). A single point
// needs its own case because GetPoint2dArea returns a zero box for fewer than two points.
Vector2 GetCenterPosition(std::span<const Vector2> points) {
  if (points.empty()) return {};
  if (points.size() == 1) return points[0];
  const Vector4 box = GetPoint2dArea(points);
  return {(box.x + box.z) * 0.5f, (box.y + box.w) * 0.5f};
}

// Bounding box with the minimum corner in x and y and the maximum corner in z and w.
Vector4 GetPoint2dArea(std::span<const Vector2> points) {
  if (points.size() < 2) return {};
  Vector4 box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const Vector2 p : points) {
    box.x = std::min(box.x, p.x);
    box.y = std::min(box.y, p.y);
    box.z = std::max(box.z, p.x);
    box.w = std::max(box.w, p.y);
  }
  return box;
}

// ---------------------------------------------------------------------------------------------
// Screen corner

Vector3 ScreenTopLeftPoint(std::span<const Vector3> worldPoints,
                           const std::function<Vector2(Vector3)>& worldToScreen) {
  // The first point seeds the pick, so an empty list has no answer and throws.
  if (worldPoints.empty()) throw std::invalid_argument("worldPoints");
  Vector3 pick = worldPoints[0];
  Vector2 prev = worldToScreen(pick);
  for (const Vector3 p : worldPoints) {
    const Vector2 s = worldToScreen(p);
    if (s.y > prev.y || s.x < prev.x) {
      pick = p;
      prev = s;
    }
  }
  return pick;
}

Vector3 ScreenTopLeftPoint(std::span<const Vector3> worldPoints, const engine::Camera& camera2D) {
  return ScreenTopLeftPoint(worldPoints, [&camera2D](Vector3 p) { return engine::ToVector2(camera2D.WorldToScreenPoint(p)); });
}

// ---------------------------------------------------------------------------------------------
// Room splitting

namespace {

bool DirectionsEqual(const Segment2& s1, const Segment2& s2) { return PointsEqual(s1.direction(), s2.direction()); }
bool DirectionsOpposite(const Segment2& s1, const Segment2& s2) { return s1.direction() == -s2.direction(); }

// First segment (in list order) ending at p / starting at p; the zero segment when none.
Segment2 EndingAt(const std::vector<Segment2>& list, Vector2 p) {
  for (const Segment2& s : list)
    if (PointsEqual(s.b, p)) return s;
  return {};
}
Segment2 StartingAt(const std::vector<Segment2>& list, Vector2 p) {
  for (const Segment2& s : list)
    if (PointsEqual(s.a, p)) return s;
  return {};
}
// The pointer goes into the list and is invalid once the list is changed, so CutAt copies the
// segment before removing it.
const Segment2* FindEndingAt(const std::vector<Segment2>& list, Vector2 p) {
  for (const Segment2& s : list)
    if (PointsEqual(s.b, p)) return &s;
  return nullptr;
}
const Segment2* FindStartingAt(const std::vector<Segment2>& list, Vector2 p) {
  for (const Segment2& s : list)
    if (PointsEqual(s.a, p)) return &s;
  return nullptr;
}
void RemoveFirst(std::vector<Segment2>& list, const Segment2& s) {
  const auto it = std::find(list.begin(), list.end(), s);
  if (it != list.end()) list.erase(it);
}

// One cut at S; false when the cut cannot be made (an oblique S with neighbours of different
// lengths).
bool CutAt(std::vector<Segment2>& room, const Segment2 S, const Segment2 P, const Segment2 F, Rectangle& out) {
  // P is the segment that ends where S starts and F the one that starts where S ends; S, P and
  // part or all of F, or of P, become sides of the rectangle cut off.
  const float lp = P.length(), lf = F.length();
  const bool vertical = Approximately(S.a.x, S.b.x);
  const bool horizontal = Approximately(S.a.y, S.b.y);
  // Neighbours of equal length close the rectangle without a new corner, so this case also works
  // for an oblique S.
  if (Approximately(lp, lf)) {
    out = {S, P, F, {F.b, P.a}};
    RemoveFirst(room, S);
    RemoveFirst(room, P);
    RemoveFirst(room, F);
    Segment2 n{P.a, F.b};
    // Joins the new side with neighbours running the same way, so that no corner is left in the
    // middle of a straight wall. A bump on a straight wall thus turns five segments into one.
    if (const Segment2* pp = FindEndingAt(room, P.a); pp && DirectionsEqual(*pp, n)) {
      const Segment2 ppCopy = *pp;
      n.a = ppCopy.a;
      RemoveFirst(room, ppCopy);
    }
    if (const Segment2* ff = FindStartingAt(room, F.b); ff && DirectionsEqual(*ff, n)) {
      const Segment2 ffCopy = *ff;
      n.b = ffCopy.b;
      RemoveFirst(room, ffCopy);
    }
    room.push_back(n);
    return true;
  }
  // P is longer, so it is cut at c, level with the end of F. With P (0,0)-(0,4), S (0,4)-(2,4) and
  // F (2,4)-(2,2), c is (0,2); the rectangle is the upper 2 by 2 square and (0,0)-(0,2) stays in
  // the room.
  if (lp > lf) {
    Vector2 c;
    if (vertical) c = {F.b.x, S.a.y};
    else if (horizontal) c = {S.a.x, F.b.y};
    else return false;
    out = {S, {c, P.b}, F, {F.b, c}};
    RemoveFirst(room, S);
    RemoveFirst(room, F);
    RemoveFirst(room, P);
    room.push_back({P.a, c});
    Segment2 n{c, F.b};
    // The opposite direction is accepted too: there the neighbour runs back over the new side, and
    // joining them leaves only the net stretch.
    if (const Segment2* ff = FindStartingAt(room, F.b); ff && (DirectionsEqual(*ff, n) || DirectionsOpposite(*ff, n))) {
      const Segment2 ffCopy = *ff;
      n.b = ffCopy.b;
      RemoveFirst(room, ffCopy);
    }
    room.push_back(n);
    return true;
  }
  // Mirror of the case above: F is longer and is cut at c, and the new side joins the segment
  // before P instead of the one after F.
  Vector2 c;
  if (vertical) c = {P.a.x, S.b.y};
  else if (horizontal) c = {S.b.x, P.a.y};
  else return false;
  out = {S, P, {F.a, c}, {c, P.a}};
  RemoveFirst(room, S);
  RemoveFirst(room, P);
  RemoveFirst(room, F);
  room.push_back({c, F.b});
  Segment2 n{P.a, c};
  if (const Segment2* pp = FindEndingAt(room, P.a); pp && (DirectionsEqual(*pp, n) || DirectionsOpposite(*pp, n))) {
    const Segment2 ppCopy = *pp;
    n.a = ppCopy.a;
    RemoveFirst(room, ppCopy);
  }
  room.push_back(n);
  return true;
}

}  // namespace

// Works on the caller's list and uses it up, reordering and shrinking it. Four segments are taken
// as a rectangle without checking their shape. When no cut can be made the remainder adds nothing,
// but rectangles cut earlier are still returned.
std::vector<Rectangle> SegmentRoom(std::vector<Segment2>& room) {
  if (room.size() == 4) return {room};
  const size_t before = room.size();
  // Shortest first, so the cut is made at the shortest segment that qualifies.
  std::stable_sort(room.begin(), room.end(),
                   [](const Segment2& l, const Segment2& r) { return l.length() < r.length(); });
  Rectangle rectangle;
  bool cut = false;
  for (size_t i = 0; i < room.size(); ++i) {
    // Copies, because CutAt removes these segments from the list.
    const Segment2 S = room[i];
    const Segment2 P = EndingAt(room, S.a);
    const Segment2 F = StartingAt(room, S.b);
    // Neighbours running the same way make S a step in the wall, with no rectangle standing on it.
    if (DirectionsEqual(P, F)) continue;
    const Vector2 u = S.a - P.a, w = S.b - P.a;
    // In a clockwise outline a negative value means a right turn, so S closes off a part that
    // sticks out. At the bottom of a notch, P down by 2 and S right by 2 give u (0,-2), w (2,-2)
    // and +4, which is skipped.
    if (!(PerpDot(u, w) < 0)) continue;
    cut = CutAt(room, S, P, F, rectangle);
    break;
  }
  // Recursing only on a strictly shorter list is what makes the recursion end.
  if (!cut || room.size() >= before) return {};
  std::vector<Rectangle> result{std::move(rectangle)};
  std::vector<Rectangle> rest = SegmentRoom(room);
  result.insert(result.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
  return result;
}

std::vector<Rectangle> SplitRoomIntoRectangles(std::span<const Segment2> outline) {
  std::vector<Segment2> room(outline.begin(), outline.end());
  std::vector<Vector2> corners;
  corners.reserve(room.size());
  for (const Segment2& s : room) corners.push_back(s.a);
  if (room.size() >= 3 && !IsClockwise(corners)) {
    // Both steps are needed: reversing only the list would leave each segment pointing against the
    // new order.
    std::reverse(room.begin(), room.end());
    for (Segment2& s : room) s = s.reversed();
  }
  std::vector<Rectangle> rectangles = SegmentRoom(room);
  std::vector<std::pair<float, Rectangle>> keyed;
  keyed.reserve(rectangles.size());
  for (Rectangle& r : rectangles) {
    // Taken before the move and only once per rectangle, since RectangleArea also sorts the sides
    // by length. The returned rectangles therefore no longer have their sides in outline order.
    const float area = RectangleArea(r);
    keyed.emplace_back(area, std::move(r));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& l, const auto& r) { return l.first > r.first; });
  std::vector<Rectangle> out;
  out.reserve(keyed.size());
  for (auto& [area, r] : keyed) out.push_back(std::move(r));
  return out;
}

float RectangleArea(Rectangle& rectangle) {
  std::stable_sort(rectangle.begin(), rectangle.end(),
                   [](const Segment2& l, const Segment2& r) { return l.length() < r.length(); });
  if (rectangle.size() < 2) return 0.0f;
  return rectangle[0].length() * rectangle[1].length();
}

// Looks for the corner that differs from the first in both x and y, which is the diagonal one, and
// takes the midpoint: (0,0) and (4,2) give (2,1). Only start points are used, so the order of the
// sides does not matter.
Vector2 rectangleCenterPoint(const Rectangle& rectangle) {
  if (rectangle.empty()) return {};
  const Vector2 first = rectangle[0].a;
  for (size_t i = 1; i < rectangle.size(); ++i) {
    const Vector2 p = rectangle[i].a;
    if (p.x != first.x && p.y != first.y) return (first + p) * 0.5f;
  }
  // A degenerate rectangle: its middle rather than the world origin.
  std::vector<Vector2> points;
  for (const Segment2& s : rectangle) points.insert(points.end(), {s.a, s.b});
  return GetCenterPosition(points);
}

namespace {
// floor(v) as an int; 0 for negative or non-finite values, capped at INT_MAX.
int FloorCount(float v) {
  // Written as a negation so that NaN ends here too.
  if (!(v >= 0.0f)) return 0;
  // INT_MAX rounds up to 2147483648 as a float, so whatever gets past this test fits an int.
  if (v >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(std::floor(v));
}
}  // namespace

// Multiplies how many icon diameters fit along the first side and along the side starting at its
// end; looking that side up keeps this independent of side order. A 4 by 2 rectangle with radius
// 0.5 holds 4 * 2 = 8. Without such a side the count is 0.
int MaxDisplayDevicesCount(const Rectangle& rectangle, float iconRadius) {
  if (rectangle.empty() || !(iconRadius > 0.0f)) return 0;
  const Segment2& s1 = rectangle[0];
  Segment2 s2{};
  for (const Segment2& s : rectangle)
    if (PointsEqual(s.a, s1.b)) {
      s2 = s;
      break;
    }
  // Multiplied in 64 bits, since two large counts would overflow an int before the cap applies.
  const long long count = static_cast<long long>(FloorCount(s1.length() / (2 * iconRadius))) *
                          FloorCount(s2.length() / (2 * iconRadius));
  return static_cast<int>(std::min<long long>(count, INT_MAX));
}

// Fills the rectangles in the given order, each up to its capacity. The span's length is the
// number of devices, and centres that find no room keep their old values.
void LayoutDeviceInRoom(std::span<const Rectangle> rectangles, std::span<Vector2> deviceCentres,
                        float deviceIconSize) {
  if (!(deviceIconSize > 0.0f) || !std::isfinite(deviceIconSize)) return;
  const float size = deviceIconSize;
  const int total = static_cast<int>(deviceCentres.size());
  std::vector<int> capacities;
  capacities.reserve(rectangles.size());
  for (const Rectangle& r : rectangles) capacities.push_back(MaxDisplayDevicesCount(r, size / 2));

  int left = total;
  for (size_t ri = 0; ri < rectangles.size(); ++ri) {
    const Rectangle& rect = rectangles[ri];
    const int c = capacities[ri];
    if (left == 0 || c == 0) continue;

    // Line direction: rows along x unless the last non-horizontal side is longer.
    float h = 0, v = 0;
    for (const Segment2& s : rect) {
      if (Approximately(s.a.y, s.b.y)) h = s.length();
      else v = s.length();
    }
    const bool rows = h > v || Approximately(h, v);
    int perLine = FloorCount((rows ? h : v) / size);
    // No icon fits along a line: this rectangle takes none (the division below needs one).
    if (perLine == 0) continue;

    const int before = left;
    const int n = std::min(c, before);
    left = before - c;
    // Index of the first device for this rectangle: with 10 devices and a first capacity of 8, the
    // second rectangle starts at 8.
    const int first = total - before;
    int lines = 1;
    // A single line is shortened to its icons so that it is centred; otherwise the lines are
    // counted rounding up, 7 icons at 4 per line making 2. A last line that is not full starts
    // level with the others.
    if (perLine >= n) perLine = n;
    else lines = (n + perLine - 1) / perLine;

    const Vector2 center = rectangleCenterPoint(rect);
    for (int g = 0; g < n; ++g) {
      const int line = g / perLine, q = g % perLine;
      // Across the lines: + on the first side (+y for rows, -x for columns), - on the second.
      float across = 0;
      if (lines % 2 == 1) {
        if (line > 0) across = static_cast<float>((line + 1) / 2) * (line % 2 == 1 ? 1.0f : -1.0f);
      } else {
        across = (static_cast<float>(line / 2 + 1) - 0.5f) * (line % 2 == 0 ? 1.0f : -1.0f);
      }
      across *= size;
      // Centres the line on the rectangle: four icons sit at -1.5, -0.5, 0.5 and 1.5 icon sizes.
      const float along = (static_cast<float>(q) - static_cast<float>(perLine - 1) * 0.5f) * size;
      deviceCentres[first + g] = rows ? Vector2{center.x + along, center.y + across}
                                      : Vector2{center.x - across, center.y - along};
    }
    // `left` drops below zero when the capacity exceeds the devices remaining, so the test is not
    // for equality.
    if (left <= 0) break;
  }
}

// ---------------------------------------------------------------------------------------------
// Room label point

Vector2 FindPlaceLabelCenterOfPolygon(std::span<const Vector2> points, float splitGridSize,
                                      int maxSplitGridCount) {
  return PolygonUtils::FindPlaceLabelCenterOfPolygon(points, splitGridSize, maxSplitGridCount);
}

// ---------------------------------------------------------------------------------------------
// Flat geometry for meshes

MeshDraft Extrude(std::span<const Vector3> points, PlanType planType, Vector3 extrusionNormal,
                  float extrusionSize, bool flipFaces, bool convertClockwise) {
  // The point order decides which way the quads face, so callers with mixed outlines can have it
  // made uniform here. planType matters only for this step.
  const std::vector<Vector3> p =
      convertClockwise ? GetClockwise(points, planType) : std::vector<Vector3>(points.begin(), points.end());
  const Vector3 offset = extrusionNormal * extrusionSize;
  MeshDraft draft;
  draft.name = "Borders";
  const size_t count = p.size();
  for (size_t i = 0; i < count; ++i) {
    // Wraps round to join the last point to the first. Only the side strip is built, without caps:
    // four points give four quads.
    const size_t j = (i + 1) % count;
    draft.AddQuad(p[i], p[j], p[j] + offset, p[i] + offset);
  }
  if (flipFaces) draft.FlipFaces();
  return draft;
}

std::vector<Vector2> GenerateUVs(std::span<const Vector3> vertices, float xMax, float yMax,
                                 PlanType planType, bool autoTiling) {
  std::vector<Vector2> uvs;
  uvs.reserve(vertices.size());
  // With autoTiling both axes are divided by yMax, so the texture keeps its proportions and
  // repeats: for xMax 4 and yMax 2, the corner (4, 2) maps to (2, 1) instead of (1, 1).
  const float d = autoTiling ? yMax : xMax;
  for (const Vector3 v : vertices) {
    switch (planType) {
      case PlanType::XY: uvs.push_back({v.x / d, v.y / yMax}); break;
      case PlanType::XZ: uvs.push_back({v.x / d, v.z / yMax}); break;
      // Here z is the horizontal axis and y the vertical one, unlike ConvertVector3To2, which
      // gives (y, z) for this plane.
      case PlanType::YZ: uvs.push_back({v.z / d, v.y / yMax}); break;
      default: uvs.push_back({}); break;
    }
  }
  return uvs;
}

}  // namespace quill::MathUtils
