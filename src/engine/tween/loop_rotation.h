// A rotation that turns a transform round an axis without end, one full turn per period (a busy
// spinner). It stops at once, back at the start angle, or lets the current turn finish first.
// Main thread only.
#pragma once

#include "engine/tween/tween.h"

namespace engine {

class LoopRotationTween final : public Tween {
 public:
  // Negative degrees per turn turn the other way; a period of 0 or less counts as 1 s.
  LoopRotationTween(Transform& transform, Vector3 axis, float period, float degreesPerTurn = -360);

  // Asks the tween to end when the current turn ends (at the start angle), then complete.
  void StopAtEndOfTurn();
  bool stopRequested() const { return stopAt_ >= 0; }
  // Ends now and puts the transform back at the angle it had when the tween began.
  void StopNow();
  double totalDuration() const override;

 protected:
  void Goto(double elapsed) override;

 private:
  Transform& transform_;
  Vector3 axis_;
  float period_;
  float degrees_;
  Quaternion start_;
  bool begun_ = false;
  double elapsed_ = 0;
  double stopAt_ = -1;
};

namespace tween {
// Starts a looping rotation; the handle's get() casts to LoopRotationTween.
TweenHandle LoopRotate(Transform& transform, Vector3 axis, float period, float degreesPerTurn = -360);
LoopRotationTween* AsLoopRotation(const TweenHandle& handle);
}  // namespace tween

}  // namespace engine
