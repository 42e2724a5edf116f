#include "host/desktop/sample_map_grids.h"

#include <array>

namespace quill::desktop {

AreaGridShape SampleMapShape(size_t index) {
  switch (index) {
    case 0:
      return {.width = 129,
              .height = 158,
              .angle = 0,
              .seed = 0x51A7E001,
              // Three sofas turned a quarter, two in Room1's open floor (the first near its top
              // wall), the third in Room2. What each covers is its footprint with the sides
              // swapped about its centre, which is how the import draws it.
              .furniture = {{55, 12, 65, 19}, {45, 32, 55, 48}, {18, 130, 35, 146}},
              .furnitureRotation = 90};
    case 1:
      // The decoration of this map lies above the map's top edge: nothing to punch, kept as given.
      return {.width = 254,
              .height = 198,
              .angle = 1,
              .seed = 0x51A7E002,
              .furniture = {{102.52f, -199.98f, 142.5f, -159.98f}}};
    case 2:
      return {.width = 616, .height = 287, .angle = 0, .seed = 0x51A7E003, .furniture = {}};
    default:
      return {};
  }
}

const std::vector<uint8_t>& SampleMapGrid(size_t index) {
  static const std::array<std::vector<uint8_t>, kSampleMapCount> grids = [] {
    std::array<std::vector<uint8_t>, kSampleMapCount> all;
    for (size_t i = 0; i < kSampleMapCount; ++i) all[i] = GenerateAreaGrid(SampleMapShape(i));
    return all;
  }();
  static const std::vector<uint8_t> none;
  return index < grids.size() ? grids[index] : none;
}

}  // namespace quill::desktop
