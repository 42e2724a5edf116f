// A colour gradient over 0..1: colour keys and alpha keys, evaluated separately and combined.
//
// Keys are kept sorted by time. Before the first key and after the last the end key holds; between
// two keys the value is interpolated linearly. No colour keys give white, no alpha keys alpha 1.
#pragma once

#include <vector>

#include "engine/scene/math.h"

namespace engine {

struct GradientColorKey {
  Color color = Color::white;  // the alpha of this colour is not used
  float time = 0;
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
};

class Gradient {
 public:
  Gradient() = default;
  Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
  }

  // Replaces both key lists (sorted by time, times clamped into 0..1).
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

  // The colour at `t` (clamped into 0..1).
  Color Evaluate(float t) const;

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine
