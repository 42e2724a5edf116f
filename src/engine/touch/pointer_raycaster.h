// Pointer ray casters: taps on the scene's colliders as clicks.
//
// A PointerRaycaster sits on an object with a Camera. While it is active and enabled and its
// camera is enabled, a tap of the scene's touch layer (or a Click call) becomes a ray from that
// camera through the tap's point. Of every caster's hits the nearest wins (a 3D hit before a 2D
// one at the same distance); the click goes to the first active and enabled
// IPhysicsPointerClickHandler on the hit object or its nearest ancestor with one. Farther hits are
// not tried: a collider without a handler up its chain swallows the tap, as it hides what lies
// behind it.
//
// Kinds:
//   Physics3D  the ray against the colliders, as Physics::Raycast;
//   Physics2D  the ray against the flat shapes (BoxCollider2D), which 3D ray casts do not see.
//
// Taps over the UI are the UI's: a finger that started over the UI, or lifts over it, clicks
// nothing here. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/camera.h"
#include "engine/scene/physics.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {

enum class PointerButton : int { Left = 0, Right = 1, Middle = 2 };

// A flat rectangle in its object's local XY plane, `size` about `offset`, hit from either side.
// Only the 2D kind of caster sees it.
class BoxCollider2D final : public Component {
 public:
  BoxCollider2D() { SetTicks(false); }
  Vector2 offset;
  Vector2 size{1, 1};
  // The ray's distance to the rectangle; false when it misses, runs parallel or the object is
  // inactive or this disabled.
  bool Raycast(const Ray& ray, float& distance) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

struct PointerHit {
  SceneObject* object = nullptr;        // the hit collider's object
  Collider* collider = nullptr;         // null for a flat shape
  Vector3 point;
  float distance = 0;
};

struct PhysicsPointerEventData {
  int pointerId = 0;                    // the finger's index
  PointerButton button = PointerButton::Left;
  Vector2 position;                     // screen pixels
  int fingerCount = 1;                  // fingers on the screen when it was raised
  PointerHit hit;
  Camera* camera = nullptr;             // the camera of the caster that hit
};

class IPhysicsPointerClickHandler {
 public:
  virtual ~IPhysicsPointerClickHandler() = default;
  virtual void OnPointerClick(const PhysicsPointerEventData& data) = 0;
};

enum class PointerRaycasterKind { Physics3D, Physics2D };

class PointerRaycaster final : public Component {
 public:
  PointerRaycaster() { SetTicks(false); }

  PointerRaycasterKind kind = PointerRaycasterKind::Physics3D;
  // Colliders on layers outside the mask are not hit. Default: all but the ignore-raycast layer.
  uint32_t eventMask = kDefaultRaycastLayers;

  // The camera on this object, or null.
  Camera* eventCamera() const;
  // This caster alone: the nearest hit through `screenPoint`; false when it is not live (disabled,
  // inactive, no enabled camera) or nothing is hit.
  bool Raycast(Vector2 screenPoint, PointerHit& hit) const;

  // Live casters of `scene`, in the order they were enabled.
  static std::vector<PointerRaycaster*> Instances(Scene& scene);
  // A click at `screenPoint` through every live caster of `scene`. Returns the object that took
  // it, or null (over the UI, nothing hit, or no handler up the hit's chain).
  static SceneObject* Click(Scene& scene, Vector2 screenPoint, PointerButton button = PointerButton::Left,
                            int pointerId = 0, int fingerCount = 1);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
