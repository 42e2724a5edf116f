// Small shared pieces of the home model: point texts and the building-size conversion the width
// and length limits use. Floor-plane segments and lines are the geometry layer's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/json_record.h"
#include "engine/scene/math.h"
#include "geometry/segment2.h"

namespace quill {

using engine::Vector2;
using engine::Vector3;

// A wall as a 3D segment.
struct Segment3 {
  Vector3 a, b;
};

// Building metres to 2D world units: one to one.
inline float BuildingSizeToWorld2D(float metres) { return metres; }

// Point texts for logs: "(1.00, 0.00, 2.00)".
std::string PointText(Vector3 p);
std::string PointText(Vector2 p);
std::string PointListText(const std::vector<Vector3>& points);

}  // namespace quill
