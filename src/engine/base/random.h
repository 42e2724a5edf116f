// Seedable pseudo-random numbers. One Random is not thread safe; give each thread its own, or
// use Shared() from the main thread only.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = std::random_device{}()) : engine_(seed) {}

  void Seed(uint64_t seed) { engine_.seed(seed); }

  // An integer in [min, maxExclusive); min itself when the range is empty.
  int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine_);
  }

  // A float in [min, max] (either order).
  float Range(float min, float max) {
    if (max < min) std::swap(min, max);
    return min + (max - min) * static_cast<float>(Value());
  }

  // A double in [0, 1).
  double Value() { return static_cast<double>(engine_() >> 11) * 0x1p-53; }

  // The main thread's shared generator (seed it in tests for repeatable runs).
  static Random& Shared() {
    static Random random;
    return random;
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
