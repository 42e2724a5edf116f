// Operations on an object's children: clearing, search by name, activation. Stateless.
#pragma once

#include <optional>
#include <string_view>

#include "engine/scene/scene_object.h"

namespace quill {

struct TransformExtensions {
  // Every child leaves `current` at once (the child count drops now) and is destroyed at the end
  // of the frame, last child first. Returns `current`.
  static engine::SceneObject& ClearChildren(engine::SceneObject& current) {
    return ClearChildrenHavingName(current, std::nullopt);
  }
  // The same for the children named exactly `onlyWithName` (every child when none is given).
  static engine::SceneObject& ClearChildrenHavingName(engine::SceneObject& current,
                                                      std::optional<std::string_view> onlyWithName);
  // `current` when its name matches, else the first descendant in depth-first pre-order with that
  // exact name (inactive ones included); null when none.
  static engine::SceneObject* FindChildRecursive(engine::SceneObject& current, std::string_view name);
  // Activates or deactivates every direct child.
  static void SetAllChildActive(engine::SceneObject& current, bool active);
};

}  // namespace quill
