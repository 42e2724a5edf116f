// The area grids of the fake host's three sample robot maps, made once per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/desktop/robot_map_grid.h"

namespace quill::desktop {

inline constexpr size_t kSampleMapCount = 3;

// Size, angle, seed and furniture of sample map `index` (0..2); the furniture rectangles are the
// corners of the map record's decorations. An index out of range gives an empty shape.
AreaGridShape SampleMapShape(size_t index);

// The stored grid of sample map `index`, generated on first use (thread safe) and kept. An index
// out of range gives an empty grid.
const std::vector<uint8_t>& SampleMapGrid(size_t index);

}  // namespace quill::desktop
