/*
 * Scales a table of unit outlines into room presets. One factor serves all shapes, so their
 * proportions to each other hold. The table is built on the first request and only read
 * afterwards; a lookup by shape hands out a copy of its entry.
 */
#include "model/shaped_room_builder.h"

#include "model/model_common.h"

namespace quill {

namespace {

std::vector<engine::Vector2> applyScale(const std::vector<engine::Vector2>& points, float scale) {
  std::vector<engine::Vector2> scaled;
  scaled.reserve(points.size());
  for (const engine::Vector2& p : points) scaled.push_back(p * scale);
  return scaled;
}

std::map<RoomShape, ShapedRoomData> BuildShapedRoomMap() {
  const std::map<RoomShape, std::vector<engine::Vector2>> unit = {
      {RoomShape::rectangle, {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}},
      {RoomShape::U_Shape, {{1.5f, 1}, {1.5f, -1}, {-1.5f, -1}, {-1.5f, 1}, {-0.5f, 1}, {-0.5f, 0}, {0.5f, 0}, {0.5f, 1}}},
      {RoomShape::L_Shape, {{0, 1}, {0, 0}, {1, 0}, {1, -1}, {-1, -1}, {-1, 1}}},
      {RoomShape::T_Shape, {{0.5f, 1}, {0.5f, 0}, {1.5f, 0}, {1.5f, -1}, {-1.5f, -1}, {-1.5f, 0}, {-0.5f, 0}, {-0.5f, 1}}},
      {RoomShape::Cross_Shape,
       {{0.5f, 1.5f}, {0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, -1.5f}, {-0.5f, -1.5f},
        {-0.5f, -0.5f}, {-1.5f, -0.5f}, {-1.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, 1.5f}}},
  };
  // The rectangle's first side becomes 5 m.
  const auto& rect = unit.at(RoomShape::rectangle);
  // The first side, (1, 1) to (1, -1), is 2 units long, so the factor is half the world length of
  // 5 m. The U, 3 units wide, thus comes out 1.5 times as wide as the rectangle.
  const float scale = BuildingSizeToWorld2D(5) / engine::Vector2::Distance(rect[0], rect[1]);
  std::map<RoomShape, ShapedRoomData> map;
  for (const auto& [shape, points] : unit) map.emplace(shape, ShapedRoomData(applyScale(points, scale)));
  return map;
}

}  // namespace

const std::map<RoomShape, ShapedRoomData>& ShapedRoomBuilder::shapedRoomMap() {
  // The language runs this initialiser once, even if several threads make the first call together.
  static const std::map<RoomShape, ShapedRoomData> map = BuildShapedRoomMap();
  return map;
}

std::optional<ShapedRoomData> ShapedRoomBuilder::GetRoomByShape(RoomShape shapeType) {
  const auto& map = shapedRoomMap();
  const auto it = map.find(shapeType);
  // An integer cast to RoomShape may have no entry, and at() would throw for it.
  if (it == map.end()) return std::nullopt;
  return it->second;
}

}  // namespace quill
