// Set operations (intersection, union, subtraction) on closed triangle meshes.
//
// The operands are copied, welded (vertices closer than the tolerance become one), cleaned of
// repeated and zero-area faces, oriented to bound a volume and checked to be closed and free of
// self-intersections before the exact corefinement runs; the inputs are never changed. The result
// is a new draft of flat-shaded triangles whose normals point out of the solid.
#pragma once

#include <optional>

#include "geometry/mesh_draft.h"

namespace quill {

// The codes of the operation, as stored and passed around.
enum class MeshOperation : int { Intersection = 0, Union = 1, Subtraction = 2 };

// The weld distance of the set operations (default 1e-5). Main thread only.
float MeshOperationTolerance();
void SetMeshOperationTolerance(float tolerance);

// Sets the tolerance for its lifetime and puts the previous value back, also on early return.
class ScopedMeshOperationTolerance {
 public:
  explicit ScopedMeshOperationTolerance(float tolerance) : previous_(MeshOperationTolerance()) {
    SetMeshOperationTolerance(tolerance);
  }
  ~ScopedMeshOperationTolerance() { SetMeshOperationTolerance(previous_); }
  ScopedMeshOperationTolerance(const ScopedMeshOperationTolerance&) = delete;
  ScopedMeshOperationTolerance& operator=(const ScopedMeshOperationTolerance&) = delete;

 private:
  float previous_;
};

// left (operation) right. An operand without faces counts as the empty solid. Gives none, with a
// log line saying why, when an operand is not a closed surface, intersects itself, or the library
// fails; an unknown operation code also gives none.
std::optional<MeshDraft> ComputeMeshOperation(MeshOperation operation, const MeshDraft& left,
                                              const MeshDraft& right);

}  // namespace quill
