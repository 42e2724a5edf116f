// Building blocks of the 3D door, window and furniture models made in code: flat-shaded boxes,
// cylinders and slabs with cut corners as mesh drafts, the furniture materials, and a helper that
// hangs one drawn part under a model.
#pragma once

#include <memory>

#include "engine/scene/material.h"
#include "engine/scene/scene.h"
#include "geometry/mesh_draft.h"

namespace quill {

// The calm furniture tones and the two accents (wood, fabric), and the door and window ones.
enum class ModelTone { OffWhite, LightGrey, Grey, Wood, Fabric, Glass, Frame, Leaf, Green, Dark };

// One shared material per tone (opaque "Standard", glass transparent).
std::shared_ptr<engine::Material> ModelMaterial(ModelTone tone);

namespace shapes {

// A box of `size` whose centre is `center`.
MeshDraft Box(engine::Vector3 size, engine::Vector3 center);
// An upright cylinder (along y) of `radius` and `height` standing on `base` (its bottom centre).
MeshDraft Cylinder(float radius, float height, engine::Vector3 base, int segments = 20);
// A slab of `size` whose vertical edges are cut by `bevel` (clamped to half the smaller side),
// centred on `center`: rounded-looking cushions, mattresses and tops seen from above.
MeshDraft BevelSlab(engine::Vector3 size, float bevel, engine::Vector3 center);

}  // namespace shapes

// A child named `name` under `parent` drawing `draft` in `tone`.
engine::SceneObject& AddModelPart(engine::Scene& scene, engine::SceneObject* parent, const char* name,
                                  const MeshDraft& draft, ModelTone tone);

}  // namespace quill
