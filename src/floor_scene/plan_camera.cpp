/*
 * Measures lengths by mapping two points through the camera and taking the distance between them,
 * which is right everywhere only while the projection scales all lengths alike.
 */
#include "floor_scene/plan_camera.h"

namespace quill {

using engine::Vector3;

float ScreenSizeToWorld(const engine::Camera& camera, float screenSize) {
  const float depth = camera.nearClipPlane;
  return Vector3::Distance(camera.ScreenToWorldPoint({screenSize, 0, depth}), camera.ScreenToWorldPoint({0, 0, depth}));
}

float WorldSizeToScreen(const engine::Camera& camera, float worldSize) {
  Vector3 a = camera.WorldToScreenPoint({worldSize, 0, 0});
  Vector3 b = camera.WorldToScreenPoint(Vector3::zero);
  // Depth is dropped so that only the offset on the screen counts.
  a.z = b.z = 0;
  return Vector3::Distance(a, b);
}

float InverseTransformWorldSize(const engine::Transform& transform, float worldSize, float zoom) {
  return transform.InverseTransformVector({worldSize, 0, 0}).x * zoom;
}

}  // namespace quill
