// Colours from packed 0xRRGGBB integers. Bits above bit 23 are ignored.
#pragma once

#include <cstdint>

#include "engine/scene/math.h"

namespace quill {

struct ColorExtension {
  static engine::Color ColorWithRGB(int rgb) { return ColorWithRGBA(rgb, 1); }
  static engine::Color ColorWithRGBA(int rgb, float a) {
    const auto v = static_cast<uint32_t>(rgb);
    return {static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
            static_cast<float>(v & 0xFF) / 255.0f, a};
  }
  // The colour with its alpha multiplied by `a`.
  static engine::Color MultipleWithAlpha(engine::Color color, float a) { return color.WithAlpha(color.a * a); }
};

}  // namespace quill
