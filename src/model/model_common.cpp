/*
 * Formats points as log text with two decimals per coordinate; the list form joins the 3D texts
 * with commas, so no points gives "[]".
 */
#include "model/model_common.h"

#include <fmt/format.h>

namespace quill {

std::string PointText(Vector3 p) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z); }

std::string PointText(Vector2 p) { return fmt::format("({:.2f}, {:.2f})", p.x, p.y); }

std::string PointListText(const std::vector<Vector3>& points) {
  std::string text = "[";
  for (size_t i = 0; i < points.size(); ++i) {
    if (i > 0) text += ", ";
    text += PointText(points[i]);
  }
  return text + "]";
}

}  // namespace quill
