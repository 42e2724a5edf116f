/*
 * Reduces a set of fingers to one value by averaging positions, distances from the centre or turn
 * angles. Mean and Spread take the position to read as a function, so current, previous-frame and
 * start values share the same loops. Nothing is kept between calls: the fingers carry their own
 * previous positions.
 */
#include "engine/touch/gestures.h"

namespace engine {
namespace {

template <class F>
Vector2 Mean(FingerList fingers, F&& position) {
  if (fingers.empty()) return {};
  Vector2 sum;
  for (const auto& f : fingers) sum += position(*f);
  return sum / static_cast<float>(fingers.size());
}

template <class F>
float Spread(FingerList fingers, F&& position) {
  if (fingers.empty()) return 0;
  // Distances are to the mean point, not between fingers: two fingers 100 pixels apart have a
  // spread of 50.
  const Vector2 center = Mean(fingers, position);
  float sum = 0;
  for (const auto& f : fingers) sum += Vector2::Distance(position(*f), center);
  return sum / static_cast<float>(fingers.size());
}

Vector2 Current(const Finger& f) { return f.screenPosition; }
Vector2 Last(const Finger& f) { return f.lastScreenPosition; }

}  // namespace

Vector2 ScreenCenter(FingerList fingers) { return Mean(fingers, Current); }
Vector2 LastScreenCenter(FingerList fingers) { return Mean(fingers, Last); }
Vector2 StartScreenCenter(FingerList fingers) {
  return Mean(fingers, [](const Finger& f) { return f.startScreenPosition; });
}
Vector2 ScreenDelta(FingerList fingers) { return Mean(fingers, [](const Finger& f) { return f.screenDelta(); }); }
float ScreenSpread(FingerList fingers) { return Spread(fingers, Current); }
float LastScreenSpread(FingerList fingers) { return Spread(fingers, Last); }

float PinchScale(FingerList fingers) {
  if (fingers.size() < 2) return 1;
  const float now = ScreenSpread(fingers);
  const float last = LastScreenSpread(fingers);
  // Fingers on one point have no spread to compare, and a zero last spread would divide by zero.
  // Spreads of 50 and then 55 give 1.1.
  if (now <= 0 || last <= 0) return 1;
  return now / last;
}

float TwistDegrees(FingerList fingers) {
  if (fingers.size() < 2) return 0;
  const Vector2 center = ScreenCenter(fingers);
  const Vector2 lastCenter = LastScreenCenter(fingers);
  float sum = 0;
  // Each position is taken relative to the centre of its own frame, so moving all fingers together
  // adds no turn.
  for (const auto& f : fingers) sum += Vector2::SignedAngle(f->lastScreenPosition - lastCenter, f->screenPosition - center);
  return sum / static_cast<float>(fingers.size());
}

}  // namespace engine
