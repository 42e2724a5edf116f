// Operations on scene objects: removal at the end of the frame, combined renderer bounds and a
// component search over a subtree. Stateless.
#pragma once

#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/scene.h"

namespace quill {

struct SceneObjectExtensions {
  // The app's one way of removing an object: at the end of the current frame. A null object, or
  // one destroyed or pending already, is ignored.
  static void DestroyUniversal(engine::SceneObject* current) { engine::DestroyUniversal(current); }
  static void DestroyUniversal(engine::Component* current) { engine::DestroyUniversal(current); }

  // World-space bounds of every renderer of the object and its descendants (inactive ones too):
  // a null object gives empty bounds at the origin; an object without renderers a zero-size box
  // at its own world position.
  static engine::Bounds GetMaxBounds(engine::SceneObject* go);

  // The first component that is a T on each object of the subtree, inactive objects included,
  // children before their parent (depth-first post-order), the top object last.
  template <class T>
  static std::vector<T*> GetComponentsInChildrenRecursive(engine::SceneObject& topLevelGO) {
    std::vector<T*> out;
    Collect(topLevelGO, out);
    return out;
  }

 private:
  template <class T>
  static void Collect(engine::SceneObject& o, std::vector<T*>& out) {
    for (engine::SceneObject* child : o.children()) Collect(*child, out);
    if (T* c = o.GetComponentOfKind<T>()) out.push_back(c);
  }
};

}  // namespace quill
