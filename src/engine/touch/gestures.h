// Gesture values over a set of fingers: centre, movement, pinch and twist.
//
// Each takes the fingers to combine (usually Touch::GetFingers) and works on their current and
// previous-frame positions. No finger gives the neutral value stated per function.
#pragma once

#include <memory>
#include <span>

#include "engine/touch/finger.h"

namespace engine {

using FingerList = std::span<const std::shared_ptr<Finger>>;

// Mean current / previous-frame / start position; (0, 0) without fingers.
Vector2 ScreenCenter(FingerList fingers);
Vector2 LastScreenCenter(FingerList fingers);
Vector2 StartScreenCenter(FingerList fingers);
// Mean movement in this frame; zero without fingers.
Vector2 ScreenDelta(FingerList fingers);
// Mean distance of the fingers from their centre, now and in the previous frame.
float ScreenSpread(FingerList fingers);
float LastScreenSpread(FingerList fingers);
// Current spread relative to the previous frame's: > 1 when the fingers spread apart. 1 with
// fewer than two fingers or when either spread is zero.
float PinchScale(FingerList fingers);
// Mean turn of the fingers about their centre in this frame, degrees, counter-clockwise
// positive; 0 with fewer than two fingers.
float TwistDegrees(FingerList fingers);

}  // namespace engine
