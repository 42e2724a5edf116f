#include "desktop/sample_building.h"

#include <fstream>
#include <system_error>

#include "desktop/sample_floor.h"
#include "geometry/math_utils.h"
#include "host/desktop/sample_data.h"
#include "model/building_json.h"
#include "model/device_model.h"
#include "model/floor_model.h"
#include "model/location_model.h"
#include "model/room_model.h"
#include "services/zent_logger.h"

namespace quill::desktop {

std::shared_ptr<BuildingModel> MakeSampleBuilding(int modelResourceVersion) {
  auto building = BuildingModel::CreateDefaultBuilding(modelResourceVersion);
  auto ground = std::make_shared<FloorModel>();
  ground->name = "F1";
  ground->rooms = MakeSampleFloorRooms();
  // Upstairs: the bedrooms, bath and hall of the same outline, standing for the next locations.
  auto upper = std::make_shared<FloorModel>();
  upper->name = "F2";
  const auto rooms = MakeSampleFloorRooms();
  int next = static_cast<int>(rooms.size());
  for (size_t i = 2; i <= 5 && i < rooms.size(); ++i) {
    const std::string id = std::string(kBaseRoomName) + std::to_string(next++);
    rooms[i]->setAssociatedLocation(std::make_shared<LocationModel>(id, id));
    upper->rooms.push_back(rooms[i]);
  }
  std::vector<std::shared_ptr<DeviceModel>> devices;
  for (const NativeDevice& device : MakeSampleDevices()) devices.push_back(std::make_shared<DeviceModel>(device));
  ground->getRoomDeviceFromDeviceList(devices);
  upper->getRoomDeviceFromDeviceList(devices);
  // The host's records carry no position: lay each room's icons out in the room, as the floor
  // view does when devices are added, or they would all stand at the plan's origin.
  for (const auto& floor : {ground, upper})
    for (const auto& room : floor->rooms) {
      const auto list = room->GetDevices();
      std::vector<engine::Vector2> centres(list.size());
      for (size_t i = 0; i < list.size(); ++i) centres[i] = list[i]->center();
      MathUtils::LayoutDeviceInRoom(room->rectangleSegments(), centres, 1.0f);
      for (size_t i = 0; i < list.size(); ++i) list[i]->setCenter(centres[i]);
    }
  building->floors = {ground, upper};
  building->selectedFloorIndex = 0;
  return building;
}

bool WriteSampleBuildingIfMissing(const std::filesystem::path& path, int modelResourceVersion) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return true;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out << BuildingToJson(*MakeSampleBuilding(modelResourceVersion));
  if (!out) {
    ZentLogger::LogError("quill-desktop: cannot write the sample home to " + path.string());
    return false;
  }
  ZentLogger::DebugLog("quill-desktop: sample home written to " + path.string());
  return true;
}

}  // namespace quill::desktop
