/*
 * Clamps and sorts the keys once when they are set, so that evaluation can walk them in order.
 * Evaluate runs the same segment search over colours and alphas separately, then writes the alpha
 * into the colour. The search reads the first key unchecked, so empty lists are handled before it.
 */
#include "engine/scene/gradient.h"

#include <algorithm>

namespace engine {

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  for (auto& k : colorKeys) k.time = Mathf::Clamp01(k.time);
  for (auto& k : alphaKeys) k.time = Mathf::Clamp01(k.time);
  std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
}

namespace {

// Index of the first key after `t` and the blend towards it; keys non-empty.
template <class Key>
std::pair<size_t, float> Segment(const std::vector<Key>& keys, float t) {
  if (t <= keys.front().time) return {0, 0};
  for (size_t i = 1; i < keys.size(); ++i) {
    // Keys sharing a time make a hard step: with times 0, 0.5, 0.5 and 1, t = 0.5 gives the first
    // of the pair and anything above blends from the second.
    if (t > keys[i].time) continue;
    const float span = keys[i].time - keys[i - 1].time;
    return {i, span > 0 ? (t - keys[i - 1].time) / span : 1};
  }
  // The negative blend tells Evaluate to take this key unblended.
  return {keys.size() - 1, -1};  // after the last key
}

}  // namespace

Color Gradient::Evaluate(float t) const {
  t = Mathf::Clamp01(t);
  Color c = Color::white;
  if (!colorKeys_.empty()) {
    const auto [i, f] = Segment(colorKeys_, t);
    if (i == 0 || f < 0) {
      c = colorKeys_[i].color;
    } else {
      c = Color::Lerp(colorKeys_[i - 1].color, colorKeys_[i].color, f);
    }
  }
  float a = 1;
  if (!alphaKeys_.empty()) {
    const auto [i, f] = Segment(alphaKeys_, t);
    a = (i == 0 || f < 0) ? alphaKeys_[i].alpha : Mathf::Lerp(alphaKeys_[i - 1].alpha, alphaKeys_[i].alpha, f);
  }
  c.a = a;
  return c;
}

}  // namespace engine
