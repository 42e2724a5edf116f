#include "desktop/sample_floor.h"

#include <string>

namespace quill::desktop {

namespace {

// A room from its corners in clockwise order (seen from above, z up).
std::shared_ptr<RoomModel> Room(int index, const std::vector<engine::Vector2>& corners, RoomType type = RoomType::Indoor) {
  WallList walls;
  for (size_t i = 0; i < corners.size(); ++i) {
    const engine::Vector2 a = corners[i], b = corners[(i + 1) % corners.size()];
    walls.push_back(std::make_shared<LinearWallModel>(engine::Vector3{a.x, 0, a.y}, engine::Vector3{b.x, 0, b.y}, false));
  }
  const std::string id = "Room" + std::to_string(index);
  auto room = std::make_shared<RoomModel>(walls, std::make_shared<LocationModel>(id, id));
  room->setType(type);
  return room;
}

}  // namespace

std::vector<std::shared_ptr<RoomModel>> MakeSampleFloorRooms() {
  return {
      Room(0, {{0, 0}, {0, 6}, {4, 6}, {4, 3}, {7, 3}, {7, 0}}),  // living room, L-shaped
      Room(1, {{4, 3}, {4, 6}, {7, 6}, {7, 3}}),                  // kitchen
      Room(2, {{0, 6}, {0, 10}, {4, 10}, {4, 6}}),                // bedroom
      Room(3, {{4, 6}, {4, 10}, {7, 10}, {7, 6}}),                // second bedroom
      Room(4, {{7, 6}, {7, 10}, {9, 10}, {9, 6}}),                // bath
      Room(5, {{7, 0}, {7, 6}, {9, 6}, {9, 0}}),                  // hall
      Room(6, {{0, -2}, {0, 0}, {7, 0}, {7, -2}}, RoomType::Outdoor),  // balcony
  };
}

}  // namespace quill::desktop
