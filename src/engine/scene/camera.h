// Cameras as data plus the screen/world conversions. A camera looks along its local +z.
//
// Screen points are pixels from the bottom-left corner of the scene's screen; the z of a screen
// point is the distance in front of the camera along its forward axis.
#pragma once

#include "engine/scene/math.h"
#include "engine/scene/scene_object.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// How a camera lights what it draws: forward shades lamps per pixel and casts sun shadows as far
// as the quality level allows; vertex-lit, for slow devices, lights every lamp per vertex and
// draws no shadows.
enum class RenderingPath { Forward, VertexLit };

class Camera : public Component {
 public:
  Camera() { SetTicks(false); }

  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units
  float fieldOfView = 60;      // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Rect rect{0, 0, 1, 1};       // normalised viewport on the screen
  // Where the view axis lands, as an offset from the viewport's centre in viewport sizes: (0.1, 0)
  // puts it at 60 % of the width. The view volume shifts with it (an off-centre projection), so
  // the camera can centre its picture on the part of the screen that chrome leaves free.
  Vector2 lensShift{0, 0};
  float depth = 0;             // cameras draw in increasing depth
  uint32_t cullingMask = 0xFFFFFFFFu;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor = Color::white;
  RenderingPath renderingPath = RenderingPath::Forward;

  // The viewport in screen pixels.
  Rect pixelRect() const;
  float pixelWidth() const { return pixelRect().width; }
  float pixelHeight() const { return pixelRect().height; }
  // Width / height of the viewport; 1 when the height is zero.
  float aspect() const;

  // World to view space, GL style (view space looks along -z; scale of the object ignored).
  Matrix4x4 worldToCameraMatrix() const;
  // GL clip space.
  Matrix4x4 projectionMatrix() const;

  // (pixel x, pixel y, distance in front of the camera).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // The inverse: screen.z is the distance in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // From the near plane through the screen point (z ignored); orthographic rays are parallel to
  // the camera's forward.
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3{screen.x, screen.y, 0}); }
  // Viewport points: (0, 0) bottom left to (1, 1) top right of the viewport.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
};

}  // namespace engine
