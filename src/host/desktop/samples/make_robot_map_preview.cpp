// Build-time tool: draws the preview image of the fake host's robot maps from the first sample
// map's grid, so the preview always shows the map the fake host sends.
//
//   make_robot_map_preview OUT.png
#include <cstdio>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "host/desktop/sample_map_grids.h"

namespace {

struct Rgba {
  unsigned char r, g, b, a;
};

Rgba CellColour(uint8_t v) {
  using namespace quill::desktop;
  static constexpr Rgba kAreas[] = {
      {0xCF, 0xE6, 0xF7, 255}, {0xD8, 0xEF, 0xD8, 255}, {0xF8, 0xE3, 0xC6, 255}, {0xE6, 0xDA, 0xF2, 255}};
  if (v >= 1 && v <= 100) return kAreas[(v - 1) % 4];
  if (v == kCellBarrier) return {0x1D, 0x25, 0x29, 255};
  if (v == kCellInvalid) return {0xE0, 0xE0, 0xE0, 255};
  return {0xFF, 0xFF, 0xFF, 0};  // unexplored
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }
  const auto shape = quill::desktop::SampleMapShape(0);
  const std::vector<uint8_t>& grid = quill::desktop::SampleMapGrid(0);
  constexpr int kScale = 2;
  const int w = shape.width * kScale, h = shape.height * kScale;
  std::vector<Rgba> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels[static_cast<size_t>(y) * w + x] =
          CellColour(grid[static_cast<size_t>(y / kScale) * shape.width + x / kScale]);
  if (!stbi_write_png(argv[1], w, h, 4, pixels.data(), w * 4)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
