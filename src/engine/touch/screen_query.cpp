/*
 * Picks the camera for a query and casts its ray through a screen point.
 */
#include "engine/touch/screen_query.h"

namespace engine {

void ScreenQuery::SetCamera(Camera* camera) {
  camera_ = Ref<Camera>(camera);
  // Remembered separately because a destroyed camera also reads as null, which must not look like
  // no camera having been set.
  ownCamera_ = camera != nullptr;
}

Camera* ScreenQuery::camera(Scene& scene) const { return ownCamera_ ? camera_.get() : scene.mainCamera(); }

bool ScreenQuery::Raycast(Scene& scene, Vector2 screenPoint, RaycastHit& hit) const {
  const Camera* cam = camera(scene);
  if (!cam) return false;
  return Physics::Raycast(scene, cam->ScreenPointToRay(screenPoint), hit, Mathf::Infinity, layerMask);
}

}  // namespace engine
