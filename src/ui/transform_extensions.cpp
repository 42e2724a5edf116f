#include "ui/transform_extensions.h"

#include "engine/scene/scene.h"

namespace quill {

engine::SceneObject& TransformExtensions::ClearChildrenHavingName(engine::SceneObject& current,
                                                                  std::optional<std::string_view> onlyWithName) {
  for (int i = current.childCount() - 1; i >= 0; --i) {
    engine::SceneObject* child = current.GetChild(i);
    if (!child || (onlyWithName && child->name() != *onlyWithName)) continue;
    // Destroy detaches the child from its parent at once; the object itself dies at frame end.
    engine::DestroyUniversal(child);
  }
  return current;
}

engine::SceneObject* TransformExtensions::FindChildRecursive(engine::SceneObject& current, std::string_view name) {
  if (current.name() == name) return &current;
  for (engine::SceneObject* child : current.children())
    if (engine::SceneObject* found = FindChildRecursive(*child, name)) return found;
  return nullptr;
}

void TransformExtensions::SetAllChildActive(engine::SceneObject& current, bool active) {
  // A copy: activation callbacks may reorder or reparent children.
  const auto children = current.children();
  for (engine::SceneObject* child : children) child->SetActive(active);
}

}  // namespace quill
