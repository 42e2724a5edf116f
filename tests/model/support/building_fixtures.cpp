/*
 * Fills a building from counts alone: one helper turns a box into a ring of walls, another turns a
 * running number into IDs, and the generator gives each floor its rooms first, then openings,
 * furniture and devices. Rooms must come first because the later loops deal their items out by
 * index modulo the room count. Variety such as door or window, flips and rotation also follows
 * from the index, not from a random source.
 */
#include "model/support/building_fixtures.h"

#include <fmt/format.h>

namespace quill::fixtures {

namespace {

// A stable GUID-shaped text from a counter, so generated model IDs look like real ones.
std::string CounterGuid(uint64_t n) {
  // The products are cut to 32 and 48 bits, and the odd multipliers keep different counters
  // different. The 4 and the a are fixed digits: n = 1 gives 9e3779b1-0001-4000-a000-00009e3779b9.
  return fmt::format("{:08x}-{:04x}-4{:03x}-a{:03x}-{:012x}", static_cast<uint32_t>(n * 2654435761u),
                     static_cast<uint32_t>(n & 0xffff), static_cast<uint32_t>((n >> 4) & 0xfff),
                     static_cast<uint32_t>((n >> 8) & 0xfff), n * 0x9e3779b9ULL & 0xffffffffffffULL);
}

// A closed clockwise outline of `walls` walls around the box (x0, z0)-(x1, z1): the four sides
// split into pieces.
WallList OutlineWalls(float x0, float z0, float x1, float z1, int walls) {
  const Vector3 corners[4] = {{x1, 0, z1}, {x1, 0, z0}, {x0, 0, z0}, {x0, 0, z1}};
  if (walls < 4) walls = 4;
  WallList list;
  for (int side = 0; side < 4; ++side) {
    // The first sides take the remainder: 10 walls give 3, 3, 2 and 2 pieces.
    const int pieces = walls / 4 + (side < walls % 4 ? 1 : 0);
    const Vector3 a = corners[side];
    const Vector3 b = corners[(side + 1) % 4];
    for (int k = 0; k < pieces; ++k) {
      // Each cut is computed from the side's corners, not from the previous piece, so one piece's
      // end and the next one's start come from the same fraction and meet.
      const Vector3 s = Vector3::LerpUnclamped(a, b, static_cast<float>(k) / pieces);
      const Vector3 e = Vector3::LerpUnclamped(a, b, static_cast<float>(k + 1) / pieces);
      list.push_back(std::make_shared<LinearWallModel>(s, e, false));
    }
  }
  return list;
}

}  // namespace

// The values follow the field order of BuildingSize, so reordering its int fields would change
// these sizes without a compile error.
BuildingSize WorstCaseBuildingSize() { return {4, 32, 40, 128, 128, 300}; }

BuildingSize TypicalLargeBuildingSize() { return {3, 14, 8, 35, 56, 35}; }

std::shared_ptr<RoomModel> MakeRectRoom(float x0, float z0, float x1, float z1, const std::string& name,
                                        const std::string& locationID) {
  // Needs x0 < x1 and z0 < z1; swapping just one pair would turn the outline counter-clockwise.
  return std::make_shared<RoomModel>(OutlineWalls(x0, z0, x1, z1, 4), std::make_shared<LocationModel>(name, locationID));
}

NativeDevice MakeNativeDevice(const std::string& deviceID, const std::string& locationID) {
  static const char* const kNames[] = {"Living room ceiling light", "Hallway motion sensor", "Front door camera",
                                       "Kitchen smart plug", "Bedroom air purifier"};
  NativeDevice d;
  // The hash picks one of five kinds; name, type, MIC and icons all follow from k, so they vary
  // together and an ID keeps its kind within a run.
  const size_t k = std::hash<std::string>{}(deviceID) % 5;
  d.nickName = kNames[k];
  d.locationID = locationID;
  // The name ends in the ID's last four characters, so a non-empty ID needs at least four:
  // "host-room-7" gives "Room om-7".
  d.locationName = locationID.empty() ? "" : "Room " + locationID.substr(locationID.size() - 4);
  d.deviceType = static_cast<DeviceType>(1 + k);
  d.batchControlType = BatchControlType::Light;
  d.deviceID = deviceID;
  d.deviceMIC = "QX-" + std::to_string(1000 + k * 37);
  d.batteryInfo = BatteryInfo{0.86f, false, false};
  d.iconTag = "icon_" + std::to_string(k);
  d.iconOn = "https://cdn.example.com/device/icons/" + std::to_string(k) + "_on@3x.png";
  d.iconOff = "https://cdn.example.com/device/icons/" + std::to_string(k) + "_off@3x.png";
  d.state = DeviceState::ON;
  d.deviceData = R"({"lightType":1,"noLighting":false,"colorH":0.12,"colorS":0.5,"colorB":0.9})";
  return d;
}

std::shared_ptr<BuildingModel> GenerateBuilding(const BuildingSize& size) {
  auto building = BuildingModel::CreateDefaultBuilding(3);
  // One counter serves rooms, openings, furniture and devices on all floors, so no number is used
  // twice; an extra draw shifts every later ID.
  uint64_t serial = 1;
  constexpr int kColumns = 8;
  for (int f = 0; f < size.floors; ++f) {
    auto floor = std::make_shared<FloorModel>();
    for (int r = 0; r < size.roomsPerFloor; ++r) {
      // Rooms of about 4.3 x 3.7 m in a grid, with non-round corners.
      const float x0 = (r % kColumns) * 4.37f + 0.013f * r;
      // The integer division gives the row: room 9 is in row 1, at z0 = 3.71 - 0.261 = 3.449.
      const float z0 = (r / kColumns) * 3.71f - 0.029f * r;
      const std::string locationID = LocationModel::customCreateIDPrefix() + CounterGuid(serial++);
      auto room = std::make_shared<RoomModel>(OutlineWalls(x0, z0, x0 + 4.137f, z0 + 3.583f, size.wallsPerRoom),
                                              std::make_shared<LocationModel>(fmt::format("Room {0}-{1}", f + 1, r + 1),
                                                                              locationID));
      if (r % 9 == 8) room->setType(RoomType::Outdoor);
      floor->rooms.push_back(room);
    }
    // Without rooms the three loops below are skipped, which also keeps their modulo from dividing
    // by zero.
    const int roomCount = static_cast<int>(floor->rooms.size());
    for (int i = 0; i < size.openingsPerFloor && roomCount > 0; ++i) {
      const auto& room = floor->rooms[static_cast<size_t>(i % roomCount)];
      const auto& wall = room->linearWalls()[static_cast<size_t>(i) % room->linearWalls().size()];
      const Vector3 c = wall->center();
      // A tenth of the wall to each side of its centre: the opening takes the middle fifth, about
      // 0.83 m of a 4.137 m wall.
      const Vector3 d = (wall->end() - wall->start()) * 0.1f;
      const bool door = i % 3 != 0;
      auto opening = std::make_shared<OpeningModel>(door ? OpeningType::Door : OpeningType::Window, c - d, c + d,
                                                    door ? 2.1f : 1.2f, door ? "single_door" : "casement_window");
      opening->modelID = (door ? "door" : "window") + CounterGuid(serial++);
      opening->parentRoom = room->associatedLocation()->ID();
      if (i % 4 == 1) opening->FlipVertical();
      floor->openings.push_back(opening);
      room->openingModels.push_back(opening);
    }
    for (int i = 0; i < size.decorationsPerFloor && roomCount > 0; ++i) {
      const auto& room = floor->rooms[static_cast<size_t>(i % roomCount)];
      auto item = std::make_shared<DecorationModel>("Three-seat fabric sofa", "sofa_fabric_03",
                                                    DecorationCategory("LivingRoom"));
      item->modelID = "decoration" + CounterGuid(serial++);
      item->parentRoom = room->associatedLocation()->ID();
      const Vector3 c = room->center();
      item->position = {c.x + 0.31f * (i % 3), 0, c.z - 0.27f * (i % 4)};
      item->rotationEuler = {0, static_cast<float>((i * 90) % 360), 0};
      // The zoom and flip periods differ, so items come plain, with one change or with both, first
      // at i = 17.
      if (i % 5 == 2) item->ZoomPoint(-0.35f, true, 1);
      if (i % 7 == 3) item->FlipHorizontal();
      const Vector2 p{item->position.x, item->position.z};
      const Vector2 h{0.913f, 0.447f};
      // A closed ring around the position, starting at the corner with low x and high z; h holds
      // half sizes, and the rotation does not enter.
      item->display2DSegments = {{p + Vector2{-h.x, h.y}, p + h},
                                 {p + h, p + Vector2{h.x, -h.y}},
                                 {p + Vector2{h.x, -h.y}, p - h},
                                 {p - h, p + Vector2{-h.x, h.y}}};
      floor->decorations.push_back(item);
      room->decorationsModels.push_back(item);
    }
    for (int i = 0; i < size.devicesPerFloor && roomCount > 0; ++i) {
      const auto& room = floor->rooms[static_cast<size_t>(i % roomCount)];
      const bool hosted = i % 2 == 0;
      auto device = std::make_shared<DeviceModel>(
          MakeNativeDevice("dev-" + CounterGuid(serial++), hosted ? "host-room-" + std::to_string(i % roomCount) : ""));
      // Devices reach the building through their room alone; no floor list is filled here as it is
      // for openings and furniture.
      room->AddDevice(device);
      const Vector3 c = room->center();
      // Spreads devices around the room's centre: i = 9 gives -1.2 + 0.8 = -0.4 in x and -0.9 +
      // 1.2 = 0.3 in z.
      device->setCenter({c.x - 1.2f + 0.4f * (i % 7), c.z - 0.9f + 0.3f * (i % 5)});
    }
    building->AddFloor(floor);
  }
  return building;
}

}  // namespace quill::fixtures
