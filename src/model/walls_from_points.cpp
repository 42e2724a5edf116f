/*
 * Makes one separately allocated wall for each side of an outline.
 */
#include "model/walls_from_points.h"

#include <memory>

namespace quill {

WallList ConvertWallsByPoints(std::span<const engine::Vector2> points) {
  WallList walls;
  walls.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const engine::Vector2 a = points[i];
    // With a single point the index wraps to 0 again, giving a zero-length wall.
    const engine::Vector2 b = points[(i + 1) % points.size()];
    walls.push_back(std::make_shared<LinearWallModel>(engine::Vector3{a.x, 0, a.y}, engine::Vector3{b.x, 0, b.y}, false));
  }
  return walls;
}

}  // namespace quill
