// Pixels read back from the renderer's framebuffer, and PNG screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/scene/math.h"

namespace engine {

class RenderContext;

// RGBA8 pixels, rows from the bottom up: pixel (0, 0) is the bottom-left corner, as screen
// points count.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  bool valid() const {
    return width > 0 && height > 0 && pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  }
  // The pixel at (x, y); transparent black outside the image.
  Color32 At(int x, int y) const;
};

// Reads the context's framebuffer (waits for drawing to finish). An empty image when the context
// has no size.
RgbaImage ReadPixels(const RenderContext& context);

// Writes the image as a PNG (top row first, as image files store it), creating missing parent
// folders. False, with a log line, when the image is invalid or the file cannot be written.
bool WritePng(const std::filesystem::path& path, const RgbaImage& image);

}  // namespace engine
