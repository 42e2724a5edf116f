// The preset outlines new rooms start from.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/scene/math.h"

namespace quill {

enum class RoomShape : int { rectangle = 0, U_Shape = 1, L_Shape = 2, T_Shape = 3, Cross_Shape = 4 };

// A list of corner points (x is the floor plane's x, y its z).
class ShapedRoomData {
 public:
  explicit ShapedRoomData(std::vector<engine::Vector2> points) : points_(std::move(points)) {}
  // A copy, so callers may change it freely.
  std::vector<engine::Vector2> points() const { return points_; }

 private:
  std::vector<engine::Vector2> points_;
};

// Every preset is clockwise on the floor plane with its box centred on the origin; the
// rectangle is 5 m square.
class ShapedRoomBuilder {
 public:
  // None for a value outside the five shapes.
  static std::optional<ShapedRoomData> GetRoomByShape(RoomShape shapeType);
  // Built on first use, kept for the program's life.
  static const std::map<RoomShape, ShapedRoomData>& shapedRoomMap();
};

}  // namespace quill
