// The touch layer of a scene: fingers, taps, held fingers and the last gesture's centre.
//
// Each frame, in the frame loop's input phase (before every update), the touch layer reads its
// finger source once and updates its fingers:
//   1. fingers that lifted in the previous frame are dropped; the others age by the frame's dt
//      and their previous position becomes the last frame's;
//   2. the source's fingers are matched by index: new ones go down (the UI hook decides whether
//      they started over the UI), pressed ones move, released or missing ones lift;
//   3. per finger, in list order: `fingerDown` for new fingers; the held event when its age
//      reached `tapThreshold` and its held flag is clear (the flag is then set; a handler that
//      clears it gets the event again next frame), also in its lifting frame; for a finger that
//      lifts younger than `tapThreshold` and within `tapSlop` pixels of its start: the finger
//      selectors of the scene, then `fingerTap`; then `fingerUp`.
// Fingers that started over the UI are left to the UI: they raise no held or tap event and
// selectors ignore them; they are still listed and counted (they are on the screen) and
// GetFingers(true) leaves them out. Hover fingers are never counted and never tap or hold.
//
// Main thread only. One touch layer per scene, made on first use; it goes with its scene.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/events.h"
#include "engine/scene/scene.h"
#include "engine/touch/finger.h"

namespace engine {

class FingerSelector;

class Touch {
 public:
  // The touch layer of `scene`, made (and hooked into its input phase) on first use.
  static Touch& Of(Scene& scene);
  // The touch layer of Scene::Current() (made on first use), or null when there is no scene.
  static Touch* Current();

  explicit Touch(Scene& scene) : scene_(&scene) {}
  Touch(const Touch&) = delete;
  Touch& operator=(const Touch&) = delete;

  // ---- Settings
  // Seconds: a finger lifted younger than this may tap; one that reaches it is held.
  float tapThreshold = 0.3f;
  // Pixels: a finger lifted farther than this from its start is not a tap.
  float tapSlop = 40;
  // Whether a source's hover pointer becomes the hover finger.
  bool useHover = true;
  // Snapshots kept per finger (oldest dropped first).
  int snapshotLimit = 600;
  // The UI's claim on a screen point: true when a UI element there takes the touch. Set by the
  // widget layer; unset, nothing is over the UI.
  std::function<bool(Vector2 screenPoint)> uiHitTest;

  // The source read each frame; null (the default) means no fingers.
  void SetSource(std::shared_ptr<FingerSource> source) { source_ = std::move(source); }
  FingerSource* source() const { return source_.get(); }

  // ---- This frame's fingers
  // Every finger down or lifting in this frame, in the order they went down; no hover finger.
  const std::vector<std::shared_ptr<Finger>>& fingers() const { return fingers_; }
  // The hover finger, or null (none reported, or useHover off).
  const std::shared_ptr<Finger>& hoverFinger() const { return hover_; }
  // Fingers on the screen, the lifting ones included, the hover finger left out.
  int fingerCount() const { return static_cast<int>(fingers_.size()); }
  // The fingers, without those that started over the UI when asked.
  std::vector<std::shared_ptr<Finger>> GetFingers(bool ignoreStartedOverGui = false) const;
  // The centre of the last frame that had fingers not started over the UI; (0, 0) before any.
  Vector2 lastGestureScreenCenter() const { return lastGestureCenter_; }
  // True when the UI hook claims the point.
  bool IsOverGui(Vector2 screenPoint) const { return uiHitTest && uiHitTest(screenPoint); }

  // ---- Events (handlers may change the finger's held flag)
  Event<Finger&> fingerDown;
  Event<Finger&> fingerHeld;
  Event<Finger&> fingerTap;
  Event<Finger&> fingerUp;

  // ---- Selectors (FingerSelector registers itself while active and enabled)
  // Active and enabled finger selectors, in the order they became so.
  std::vector<FingerSelector*> selectors() const;
  void AddSelector(FingerSelector& selector);
  void RemoveSelector(FingerSelector& selector);

  // Runs the frame's input step (the input hook calls it; tests need not).
  void Update();

 private:
  std::shared_ptr<Finger> Find(int index) const;
  void Raise(Event<Finger&>& event, Finger& finger);
  static void Guarded(const std::function<void()>& action);

  Scene* scene_;
  std::shared_ptr<FingerSource> source_;
  std::vector<std::shared_ptr<Finger>> fingers_;
  std::shared_ptr<Finger> hover_;
  std::vector<Ref<FingerSelector>> selectors_;
  FingerFrame frame_;
  std::vector<int> seen_;
  Vector2 lastGestureCenter_;
};

}  // namespace engine
