/*
 * Merges the world bounds of a subtree's renderers into one box.
 */
#include "ui/scene_object_extensions.h"

#include "engine/scene/renderers.h"

namespace quill {

engine::Bounds SceneObjectExtensions::GetMaxBounds(engine::SceneObject* go) {
  if (!go) return {};
  const auto renderers = GetComponentsInChildrenRecursive<engine::Renderer>(*go);
  if (renderers.empty()) return engine::Bounds::FromCenterSize(go->transform().position(), {});
  // Starts from a real renderer's box, because growing a default one would also take in the
  // origin.
  engine::Bounds bounds = renderers.front()->bounds();
  for (size_t i = 1; i < renderers.size(); ++i) bounds.Encapsulate(renderers[i]->bounds());
  return bounds;
}

}  // namespace quill
