// Ease curves: progress in [0, 1] to eased progress. Every named ease maps 0 to 0 and 1 to 1;
// the Back eases overshoot in between.
#pragma once

#include <functional>
#include <vector>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InBack, OutBack, InOutBack,
};

// The default ease of new tweens.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

using EaseFunction = std::function<float(float progress)>;

float Evaluate(Ease ease, float t);

// A custom curve: cubic Hermite pieces between keys with in and out tangents.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are sorted by time.
  explicit AnimationCurve(std::vector<Keyframe> keys);
  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends (smooth start and stop).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  const std::vector<Keyframe>& keys() const { return keys_; }
  // The first key's value before it, the last key's after it; 0 without keys.
  float Evaluate(float time) const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
