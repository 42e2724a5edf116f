/*
 * Fades scene objects and runs set operations on engine meshes. For a fade, each renderer under an
 * object has its shared materials swapped for see-through copies, while a MaterialKeeper on the
 * same object holds the set that an alpha of 1 puts back. Set operations go through MeshDraft and
 * return as a new mesh.
 */
#include "geometry/scene_helpers.h"

#include "engine/scene/renderers.h"
#include "geometry/common_helper.h"

namespace quill::CommonHelper {

using engine::Material;
using MaterialList = std::vector<std::shared_ptr<Material>>;

void EnableTransparentMaterial(Material& material) {
  material.SetFloat("_Mode", 3);
  material.SetInt("_SrcBlend", 5);
  material.SetInt("_DstBlend", 10);
  material.DisableKeyword("_ALPHATEST_ON");
  material.EnableKeyword("_ALPHABLEND_ON");
  material.DisableKeyword("_ALPHAPREMULTIPLY_ON");
  material.renderQueue = engine::render_queue::kTransparent;
}

namespace {

// Makes new Material objects rather than sharing pointers, so later edits cannot reach others that
// use the same material. Null entries keep their place, so slot numbers still match.
MaterialList CopiesOf(const MaterialList& materials) {
  MaterialList copies;
  copies.reserve(materials.size());
  for (const auto& m : materials) copies.push_back(m ? std::make_shared<Material>(*m) : nullptr);
  return copies;
}

void ApplyAlpha(engine::Renderer& renderer, float alpha) {
  engine::SceneObject& object = renderer.gameObject();
  auto* keeper = object.GetComponent<MaterialKeeper>();
  if (!keeper) {
    keeper = &object.AddComponent<MaterialKeeper>();
    // Must happen before the swap below; afterwards the renderer would only have see-through
    // materials to capture.
    keeper->materials = CopiesOf(renderer.sharedMaterials());
  }
  if (MathUtils::Approximately(alpha, 1.0f)) {
    renderer.SetSharedMaterials(keeper->materials);
    return;
  }
  const MaterialList& current = renderer.sharedMaterials();
  // Taken by value, and white when the list is empty or its first entry is null. With a first
  // colour of (0.2, 0.4, 0.6, 1) and alpha 0.3, every copy becomes (0.2, 0.4, 0.6, 0.3).
  const engine::Color first = !current.empty() && current[0] ? current[0]->color() : engine::Color::white;
  MaterialList copies = CopiesOf(current);
  for (const auto& copy : copies) {
    if (!copy) continue;
    EnableTransparentMaterial(*copy);
    copy->name += "Transparent-Material";
    copy->SetColor(first.WithAlpha(alpha));
  }
  renderer.SetSharedMaterials(std::move(copies));
}

}  // namespace

void SetInChildrenRendererMaterialAlpha(engine::SceneObject& object, float alpha) {
  for (engine::SceneObject* o : object.Descendants(false)) {
    // Collected before any change, because ApplyAlpha may add a MaterialKeeper to this object and
    // so alter the component list being looped over.
    std::vector<engine::Renderer*> renderers;
    for (const auto& c : o->components())
      if (auto* r = dynamic_cast<engine::Renderer*>(c.get())) renderers.push_back(r);
    for (engine::Renderer* r : renderers) ApplyAlpha(*r, alpha);
  }
}

std::shared_ptr<engine::Mesh> PerfomOperationMeshs(MeshOperation operation, const engine::Mesh& mesh1,
                                                   const engine::Mesh& mesh2) {
  const std::optional<MeshDraft> result =
      PerfomOperationMeshs(operation, MeshDraft::FromMesh(mesh1), MeshDraft::FromMesh(mesh2));
  if (!result) return nullptr;
  return result->ToMesh();
}

}  // namespace quill::CommonHelper
