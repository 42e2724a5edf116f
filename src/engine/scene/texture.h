// Textures and sprites as plain data: the asset loader fills them, the renderer reads them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/math.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp, Mirror };

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  // RGBA8, rows from the bottom up (pixel (0, 0) is the bottom left), width * height * 4 bytes.
  std::vector<uint8_t> pixels;
  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Clamp;
  bool mipmaps = false;
  // Bumped by whoever edits the pixels, so the renderer knows to upload again.
  uint64_t version = 0;

  // True when the pixel buffer matches the size.
  bool valid() const {
    return width > 0 && height > 0 && pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  }
  // The pixel at (x, y), clamped into range; transparent black for an invalid texture.
  Color32 GetPixel(int x, int y) const {
    if (!valid()) return {0, 0, 0, 0};
    x = Mathf::Clamp(x, 0, width - 1);
    y = Mathf::Clamp(y, 0, height - 1);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
};

struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  Rect rect;                   // in texture pixels, from the bottom left
  Vector2 pivot{0.5f, 0.5f};   // normalised within rect (0, 0 = bottom left)
  float pixelsPerUnit = 100;
  Vector4 border;              // nine-slice borders in pixels: left, bottom, right, top

  // The sprite's size in world units (rect size / pixelsPerUnit); zero when pixelsPerUnit <= 0.
  Vector2 worldSize() const {
    return pixelsPerUnit > 0 ? Vector2{rect.width, rect.height} / pixelsPerUnit : Vector2{};
  }
  // A sprite covering the whole texture; null texture gives an empty rect.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, std::string name = {},
                                        float pixelsPerUnit = 100) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    if (texture) s->rect = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    s->texture = std::move(texture);
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
  }
};

}  // namespace engine
