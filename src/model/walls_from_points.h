// Straight walls from a closed outline of floor points.
#pragma once

#include <span>

#include "engine/scene/math.h"
#include "model/linear_wall_model.h"

namespace quill {

// For n points, n shown walls in order: wall i runs from (points[i].x, 0, points[i].y) to
// (points[(i + 1) mod n].x, 0, points[(i + 1) mod n].y). No points give no walls.
WallList ConvertWallsByPoints(std::span<const engine::Vector2> points);

}  // namespace quill
