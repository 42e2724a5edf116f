// CommonHelper's helpers over scene objects: see-through materials and set operations on engine
// meshes. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/scene_object.h"
#include "geometry/mesh_set_operations.h"

namespace quill {

// Kept on an object with a renderer: copies of the renderer's materials as they were before its
// first transparency change. It stays for the object's lifetime.
class MaterialKeeper : public engine::Component {
 public:
  MaterialKeeper() { SetTicks(false); }
  std::vector<std::shared_ptr<engine::Material>> materials;
};

namespace CommonHelper {

// Switches a material of the standard lit shader to alpha blending: "_Mode" 3, "_SrcBlend" 5
// (source alpha), "_DstBlend" 10 (one minus source alpha), "_ALPHATEST_ON" off, "_ALPHABLEND_ON"
// on, "_ALPHAPREMULTIPLY_ON" off, render queue 3000. Depth writing stays as it is.
void EnableTransparentMaterial(engine::Material& material);

// Shows the object and its active descendants with the given opacity, or, for an alpha
// approximately 1, with the materials captured before the first change. Every renderer gets new
// copies of what it shows at the moment of the call, made transparent, named with the suffix
// "Transparent-Material" and coloured like its first material with the given alpha (null entries
// stay null). The materials to go back to are captured once per object, at its first call.
void SetInChildrenRendererMaterialAlpha(engine::SceneObject& object, float alpha);

// mesh1 (operation) mesh2 on engine meshes (all submeshes' triangles), at the set-operation
// tolerance 1e-5 for the call. A new mesh, named after mesh1; null, with a log line, when the
// library refuses the meshes. The inputs are not changed; no scene objects are made.
std::shared_ptr<engine::Mesh> PerfomOperationMeshs(MeshOperation operation, const engine::Mesh& mesh1,
                                                   const engine::Mesh& mesh2);

}  // namespace CommonHelper
}  // namespace quill
