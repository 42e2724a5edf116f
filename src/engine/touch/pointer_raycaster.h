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
//   Physics2D  colliders as flat shapes facing the camera: a collider whose world box, seen
//              through the camera, covers the point is hit; the one whose box centre lies nearest
//              the camera wins.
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

struct PhysicsPointerEventData {
  int pointerId = 0;                    // the finger's index
  PointerButton button = PointerButton::Left;
  Vector2 position;                     // screen pixels
  int fingerCount = 1;                  // fingers on the screen when it was raised
  RaycastHit hit;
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
  bool Raycast(Vector2 screenPoint, RaycastHit& hit) const;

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
