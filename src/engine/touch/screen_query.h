// Screen-point queries: a ray from a camera through a screen point, the closest collider under a
// layer mask, and a component on the hit object or its nearest ancestor.
#pragma once

#include <cstdint>

#include "engine/scene/camera.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"

namespace engine {

class ScreenQuery {
 public:
  // Colliders on layers outside the mask are not hit. Default: all but the ignore-raycast layer.
  uint32_t layerMask = kDefaultRaycastLayers;

  // Casts through `camera` from now on; null goes back to the scene's main camera. Once a camera
  // given here is destroyed, queries hit nothing (they do not fall back to the main camera).
  void SetCamera(Camera* camera);
  // The camera a query in `scene` uses now, or null (none set, destroyed, or no main camera).
  Camera* camera(Scene& scene) const;

  // The closest hit through `screenPoint`; false when there is no camera or nothing is hit.
  bool Raycast(Scene& scene, Vector2 screenPoint, RaycastHit& hit) const;

  // The first component that is a T on the closest hit's object or its nearest ancestor with one;
  // null when nothing is hit or no object up the chain has one (farther hits are not tried).
  template <class T>
  T* Query(Scene& scene, Vector2 screenPoint) const {
    RaycastHit hit;
    if (!Raycast(scene, screenPoint, hit)) return nullptr;
    return hit.collider->gameObject().GetComponentOfKindInParent<T>();
  }

 private:
  Ref<Camera> camera_;
  bool ownCamera_ = false;
};

}  // namespace engine
