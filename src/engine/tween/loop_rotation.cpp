/*
 * Spins a transform by setting its rotation from the elapsed time on top of a start rotation
 * captured at the first step after the delay. A stop request fixes the end time at a turn
 * boundary, which also makes totalDuration finite; Goto then restores the start rotation and
 * completes.
 */
#include "engine/tween/loop_rotation.h"

#include <cmath>
#include <limits>

namespace engine {

LoopRotationTween::LoopRotationTween(Transform& transform, Vector3 axis, float period, float degreesPerTurn)
    : Tween(TweenTarget::Of(transform), 0),
      transform_(transform),
      axis_(axis),
      period_(period > 0 && std::isfinite(period) ? period : 1),
      degrees_(degreesPerTurn) {}

double LoopRotationTween::totalDuration() const {
  return stopRequested() ? delay() + stopAt_ : std::numeric_limits<double>::infinity();
}

void LoopRotationTween::StopAtEndOfTurn() {
  if (!isActive() || stopRequested()) return;
  // Rounds up to the next boundary: with a period of 2, a request at 3 s gives floor(1.5) + 1 = 2
  // turns and a stop at 4 s. Before the first step it allows one whole turn.
  const double turns = std::floor(std::max(0.0, elapsed_) / period_) + 1;
  stopAt_ = turns * period_;
}

void LoopRotationTween::StopNow() {
  if (!isActive()) return;
  // Before the first step start_ holds nothing captured, so the transform is left as it is.
  if (begun_ && target().alive()) transform_.SetLocalRotation(start_);
  Finish(false);
}

void LoopRotationTween::Goto(double elapsed) {
  if (!isActive()) return;
  if (!target().alive()) {
    Finish(false);
    return;
  }
  const double local = elapsed - delay();
  if (local < 0) return;
  if (!begun_) {
    begun_ = true;
    start_ = transform_.localRotation();
  }
  elapsed_ = local;
  if (stopRequested() && local >= stopAt_) {
    transform_.SetLocalRotation(start_);
    Finish(true);
    return;
  }
  // The share of the current turn: period 2 at 5 s gives 0.5, or -180 degrees of -360. Working
  // from start_ avoids drift, but degrees that are no multiple of 360 jump back at each period's
  // end.
  const double turn = std::fmod(local, static_cast<double>(period_)) / period_;
  transform_.SetLocalRotation(start_ * Quaternion::AngleAxis(static_cast<float>(turn * degrees_), axis_));
}

namespace tween {

TweenHandle LoopRotate(Transform& transform, Vector3 axis, float period, float degreesPerTurn) {
  return Add(std::make_shared<LoopRotationTween>(transform, axis, period, degreesPerTurn));
}

LoopRotationTween* AsLoopRotation(const TweenHandle& handle) {
  // Null for an empty handle or another kind of tween. The raw pointer does not keep the tween
  // alive.
  return dynamic_cast<LoopRotationTween*>(handle.get().get());
}

}  // namespace tween
}  // namespace engine
