// Integer paths for the polygon clipping library (Clipper 6.4).
//
// A 2D point becomes an integer point by multiplying x and y by 100000 in float arithmetic (as the
// model's float fields are) and truncating toward zero. Non-finite or out-of-range coordinates
// become 0 so that bad input cannot overflow the library's range.
#pragma once

#include <span>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "engine/scene/math.h"

namespace quill {

using IntPoint = ClipperLib::IntPoint;
using IntPath = ClipperLib::Path;
using IntPaths = ClipperLib::Paths;

inline constexpr float kIntPathScale = 100000.0f;

IntPoint ToIntPoint(engine::Vector2 p);
IntPath ToIntPath(std::span<const engine::Vector2> points);
engine::Vector2 FromIntPoint(const IntPoint& p);
std::vector<engine::Vector2> FromIntPath(const IntPath& path);

// The polygon offset by delta (integer units) with miter joins, miter limit 2 and arc tolerance
// 0.25, as one closed polygon. The library fixes the orientation itself; the result may hold
// zero, one or several paths.
IntPaths OffsetPolygon(const IntPath& path, double delta);
// Union and difference with non-zero fill on both operands.
IntPaths UnionPaths(const IntPaths& subject, const IntPaths& clip);
IntPaths DifferencePaths(const IntPaths& subject, const IntPaths& clip);

}  // namespace quill
