// Robot maps made in code, with the rooms they really hold: the test families of the map-to-rooms
// tool, its tests and benchmarks.
//
// A family draws an upright apartment (rooms from a binary split of a footprint, walls between
// them, doors), labels it the way a robot vacuum would (areas stopping at walls, noise, furniture
// holes with decorations), then stores it turned by the map angle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/robot_map_records.h"

namespace quill::robotmap {

// The truth of a map: per upright cell (row-major, `width` per row) the area id of the room it
// belongs to, or 0. Upright is the frame the parser turns the map back to.
struct TruthGrid {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> labels;
  bool empty() const { return labels.empty(); }
};

struct GeneratedMap {
  NativeRobotMap record;
  TruthGrid truth;
};

// "rect", "lshape", "rooms", "furniture", "noisy", "gaps", "corridor".
const std::vector<std::string>& FamilyNames();

// `size`: cells along the longer side (24..4096); `angle` 0..3 quarter turns of the stored map;
// `rooms`: how many rooms the split aims at (0: from the size). None for an unknown family or a
// size or angle out of range.
std::optional<GeneratedMap> GenerateMap(const std::string& family, uint64_t seed, int size, int angle = 0,
                                        int rooms = 0);

// "FAMILY:SEED:SIZE[:ANGLE]".
std::optional<GeneratedMap> GenerateMap(const std::string& spec);

// The fake host's sample map `index` (0..2) with its truth.
std::optional<GeneratedMap> SampleMap(size_t index);

}  // namespace quill::robotmap
