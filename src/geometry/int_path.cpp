/*
 * Moves polygons between float model coordinates and the clipping library's integers, and runs the
 * library's offset, union and difference on them. Points are converted one by one in list order,
 * and the operations take and return integer paths only, so callers convert before and after.
 */
#include "geometry/int_path.h"

#include <cmath>

namespace quill {
namespace {

ClipperLib::cInt ToInt(float v) {
  const float scaled = v * kIntPathScale;
  // Well inside the library's 62-bit range and exact in float for every model coordinate.
  constexpr float kLimit = 1e15f;
  // Has to come before the cast, because converting a NaN or an out-of-range float to an integer
  // is undefined.
  if (!std::isfinite(scaled) || std::fabs(scaled) > kLimit) return 0;
  // 1.234567 becomes 123456 and -1.234567 becomes -123456.
  return static_cast<ClipperLib::cInt>(scaled);  // truncates toward zero
}

IntPaths RunClipper(ClipperLib::ClipType type, const IntPaths& subject, const IntPaths& clip) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(subject, ClipperLib::ptSubject, true);
  clipper.AddPaths(clip, ClipperLib::ptClip, true);
  IntPaths out;
  clipper.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return out;
}

}  // namespace

IntPoint ToIntPoint(engine::Vector2 p) { return {ToInt(p.x), ToInt(p.y)}; }

IntPath ToIntPath(std::span<const engine::Vector2> points) {
  IntPath path;
  path.reserve(points.size());
  for (const engine::Vector2 p : points) path.push_back(ToIntPoint(p));
  return path;
}

engine::Vector2 FromIntPoint(const IntPoint& p) {
  // Divides in double and narrows last: a float cannot hold every integer above 16777216, which is
  // only about 167.77 model units.
  return {static_cast<float>(static_cast<double>(p.X) / kIntPathScale),
          static_cast<float>(static_cast<double>(p.Y) / kIntPathScale)};
}

std::vector<engine::Vector2> FromIntPath(const IntPath& path) {
  std::vector<engine::Vector2> points;
  points.reserve(path.size());
  for (const IntPoint& p : path) points.push_back(FromIntPoint(p));
  return points;
}

IntPaths OffsetPolygon(const IntPath& path, double delta) {
  ClipperLib::ClipperOffset offset(2.0, 0.25);
  offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  IntPaths out;
  offset.Execute(out, delta);
  return out;
}

IntPaths UnionPaths(const IntPaths& subject, const IntPaths& clip) {
  return RunClipper(ClipperLib::ctUnion, subject, clip);
}

IntPaths DifferencePaths(const IntPaths& subject, const IntPaths& clip) {
  return RunClipper(ClipperLib::ctDifference, subject, clip);
}

}  // namespace quill
