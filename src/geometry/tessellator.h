// Triangulation of flat outlines on the floor plane (the GLU tessellator; no GL context needed).
#pragma once

#include <span>
#include <vector>

#include "engine/scene/math.h"

namespace quill {

struct Tessellation {
  std::vector<engine::Vector3> vertices;
  std::vector<int> triangles;  // index triples
};

// Fills the contours (3D points, taken as closed) with the odd winding rule, so holes and the
// lobes of a self-crossing outline come out right; crossing points are added as new vertices.
// The output is plain triangles whose normal cross(B - A, C - A) points up (+y), whatever the
// contours' orientation; triangles of (near) zero area are dropped. Contours with fewer than 3
// points are ignored; when the tessellator reports an error the result is empty and a log line
// says why.
Tessellation TessellateFloor(std::span<const std::vector<engine::Vector3>> contours);
inline Tessellation TessellateFloor(const std::vector<engine::Vector3>& contour) {
  return TessellateFloor(std::span<const std::vector<engine::Vector3>>(&contour, 1));
}

}  // namespace quill
