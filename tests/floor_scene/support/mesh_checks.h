// Checks on triangle soups shared by the wall-mesh tests and benchmarks.
#pragma once

#include <vector>

#include "engine/scene/math.h"
#include "geometry/mesh_draft.h"

namespace quill {

// The enclosed volume (positive when the faces point out; exact for a surface closed in space,
// whether or not its edges meet one to one).
double Volume(const MeshDraft& d);

struct Hit {
  double t;       // along the segment, 0 to 1
  double facing;  // dot of the face normal with the segment's direction
};

// Crossings of the segment from..to with the draft's faces, ordered along the segment; crossings
// at one point (a shared edge) count once.
std::vector<Hit> Hits(const MeshDraft& d, engine::Vector3 from, engine::Vector3 to);

// The tessellator drops zero-area triangles, which leaves vertices in the middle of neighbouring
// edges: splits those edges so that the surface is closed edge to edge, as the mesh boolean needs.
MeshDraft SplitAtTJunctions(const MeshDraft& d);

}  // namespace quill
