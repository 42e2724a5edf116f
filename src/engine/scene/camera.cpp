/*
 * Derives a camera's viewport, matrices and point conversions from its fields, transform and the
 * scene's screen size on every call, caching nothing. Screen conversions go through viewport
 * space, scaled and offset by pixelRect, and rays start from ScreenToWorldPoint. The viewport
 * conversions repeat the projection's arithmetic without using its matrix, so a change to the
 * projection or shift must be made in both.
 */
#include "engine/scene/camera.h"

#include "engine/scene/scene.h"

namespace engine {

Rect Camera::pixelRect() const {
  const ScreenInfo& s = scene().screen;
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
  const Rect r = pixelRect();
  return r.height != 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Matrix4x4 view = Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one).inverse();
  // The inverse leaves forward at +z; negating z afterwards turns a point 5 units ahead into view
  // z -5.
  return Matrix4x4::Scale({1, 1, -1}) * view;
}

Matrix4x4 Camera::projectionMatrix() const {
  const float a = aspect();
  Matrix4x4 p = orthographic ? Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                                orthographicSize, nearClipPlane, farClipPlane)
                             : Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
  // The shift moves every point by 2 x shift in normalised device units: clip x += 2 shift.x w.
  if (lensShift.x != 0 || lensShift.y != 0)
    for (int c = 0; c < 4; ++c) {
      // Scaling by the w row makes the offset survive the perspective divide: shift 0.1 moves x by
      // 0.2 of the -1..1 range.
      p(0, c) += 2 * lensShift.x * p(3, c);
      p(1, c) += 2 * lensShift.y * p(3, c);
    }
  return p;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& t = transform();
  // Camera-local offset (x right, y up, z forward), ignoring the object's scale.
  const Vector3 local = Quaternion::Inverse(t.rotation()) * (world - t.position());
  float nx, ny;
  if (orthographic) {
    nx = orthographicSize != 0 ? local.x / (orthographicSize * aspect()) : 0;
    ny = orthographicSize != 0 ? local.y / orthographicSize : 0;
  } else {
    const float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // Avoids a division by zero in the camera's plane. Behind the camera z is negative and mirrors
    // x and y, so callers must check the returned z.
    const float z = local.z != 0 ? local.z : 1e-7f;
    nx = local.x / (z * tanHalf * aspect());
    ny = local.y / (z * tanHalf);
  }
  return {(nx + 1) * 0.5f + lensShift.x, (ny + 1) * 0.5f + lensShift.y, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Transform& t = transform();
  // The shift comes off before the mapping to -1..1: with shift 0.1, viewport x 0.6 gives nx 0,
  // the view axis.
  const float nx = (viewport.x - lensShift.x) * 2 - 1, ny = (viewport.y - lensShift.y) * 2 - 1, z = viewport.z;
  Vector3 local;
  if (orthographic) {
    local = {nx * orthographicSize * aspect(), ny * orthographicSize, z};
  } else {
    const float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    local = {nx * z * tanHalf * aspect(), ny * z * tanHalf, z};
  }
  return t.position() + t.rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 v = WorldToViewportPoint(world);
  const Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Rect r = pixelRect();
  const float vx = r.width != 0 ? (screen.x - r.x) / r.width : 0;
  const float vy = r.height != 0 ? (screen.y - r.y) / r.height : 0;
  return ViewportToWorldPoint({vx, vy, screen.z});
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  const Vector3 onNear = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  if (orthographic) return Ray::Make(onNear, transform().forward());
  // Needs a near plane above 0 in perspective: at 0 the near point is the camera position and the
  // direction vanishes.
  return Ray::Make(onNear, onNear - transform().position());
}

}  // namespace engine
