/*
 * Finds and removes rooms and devices on a floor and hands devices out to rooms. Doors, windows
 * and furniture are listed both in their room and on the floor, so both ways of removing a room
 * end in RemoveRoomAt, which brings the floor's lists into line. The floor has no device list of
 * its own; device calls walk the rooms in order, and the first match wins. Lookups by name or ID
 * treat an empty key as not found.
 */
#include "model/floor_model.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/guid.h"

namespace quill {

namespace {

// Matches by ID, so a separate object carrying the same ID is found too. One entry goes per call;
// a second one with that ID stays.
template <class T>
void RemoveFirstWithModelID(std::vector<std::shared_ptr<T>>& list, const std::string& modelID) {
  const auto it =
      std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<T>& item) { return item && item->modelID == modelID; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

FloorModel::FloorModel() : id_(engine::NewGuid()) {}

void FloorModel::RegenerateID() { id_ = engine::NewGuid(); }

// The ID and name stay, so the emptied floor keeps its identity.
void FloorModel::Clear() {
  rooms.clear();
  openings.clear();
  decorations.clear();
}

std::map<std::string, std::shared_ptr<RoomModel>> FloorModel::roomOfLocationIDMap() const {
  std::map<std::string, std::shared_ptr<RoomModel>> map;
  for (const auto& room : rooms) {
    const auto& location = room->associatedLocation();
    // Rooms without a location share the empty key, so of several such rooms the map holds just
    // the last.
    map[location ? location->ID() : std::string()] = room;
  }
  return map;
}

std::shared_ptr<RoomModel> FloorModel::GetRoomByName(const std::string& roomName) const {
  if (roomName.empty()) return nullptr;
  for (const auto& room : rooms)
    if (room->name() == roomName) return room;
  return nullptr;
}

std::shared_ptr<RoomModel> FloorModel::GetRoom(const std::string& locationId) const {
  if (locationId.empty()) return nullptr;
  for (const auto& room : rooms) {
    const auto& location = room->associatedLocation();
    if (location && location->ID() == locationId) return room;
  }
  return nullptr;
}

void FloorModel::RemoveRoomAt(size_t index) {
  // Holds its own reference, because the erase drops the list's one and the room's item lists are
  // still read below. The index must be in range; it is not checked here.
  const std::shared_ptr<RoomModel> room = rooms[index];
  rooms.erase(rooms.begin() + static_cast<ptrdiff_t>(index));
  for (const auto& item : room->decorationsModels)
    if (item) RemoveFirstWithModelID(decorations, item->modelID);
  for (const auto& opening : room->openingModels)
    if (opening) RemoveFirstWithModelID(openings, opening->modelID);
}

void FloorModel::RemoveRoom(const std::string& roomName) {
  const std::shared_ptr<RoomModel> room = GetRoomByName(roomName);
  if (!room) return;
  // The first room equal to it (same name and location), as the by-name lookup found it.
  for (size_t i = 0; i < rooms.size(); ++i) {
    if (rooms[i]->Equals(*room)) {
      RemoveRoomAt(i);
      return;
    }
  }
}

bool FloorModel::RemoveRoom(const std::shared_ptr<RoomModel>& room) {
  const auto it = std::find(rooms.begin(), rooms.end(), room);
  // The null test comes on top of the search result, so a null argument is refused even if the
  // list has a null entry.
  if (!room || it == rooms.end()) return false;
  RemoveRoomAt(static_cast<size_t>(it - rooms.begin()));
  return true;
}

std::vector<std::shared_ptr<DeviceModel>> FloorModel::GetAllDeviceModels() const {
  std::vector<std::shared_ptr<DeviceModel>> devices;
  for (const auto& room : rooms) devices.insert(devices.end(), room->deviceModels.begin(), room->deviceModels.end());
  return devices;
}

std::shared_ptr<DeviceModel> FloorModel::FindDeviceModel(const std::string& deviceId) const {
  if (rooms.empty() || deviceId.empty()) return nullptr;
  for (const auto& room : rooms)
    for (const auto& device : room->deviceModels)
      if (device && device->deviceID() == deviceId) return device;
  return nullptr;
}

bool FloorModel::ContainsDevice(const DeviceModel& device) const {
  for (const auto& room : rooms)
    for (const auto& placed : room->deviceModels)
      if (placed && placed->Equals(device)) return true;
  return false;
}

bool FloorModel::RemoveDevice(const std::shared_ptr<DeviceModel>& device) {
  // A device whose location ID is empty is refused even when a room holds it.
  if (!device || rooms.empty() || device->locationID().empty()) return false;
  for (const auto& room : rooms) {
    auto& list = room->deviceModels;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const std::shared_ptr<DeviceModel>& placed) { return placed && placed->Equals(*device); });
    if (it == list.end()) continue;
    list.erase(it);
    // Without a host location this writes the temporary field, so locationID() then returns
    // "tempLocation". For an unshared cloud device it is also recorded as a changed location.
    if (!device->hasLocation()) device->ChangeAssociatedLocationID("tempLocation");
    return true;
  }
  return false;
}

// The found pointer is a reference of its own, which keeps the device alive after it leaves the
// room's list. An unknown ID gives null, which the other overload answers with false.
bool FloorModel::RemoveDevice(const std::string& deviceId) { return RemoveDevice(FindDeviceModel(deviceId)); }

void FloorModel::getRoomDeviceFromDeviceList(const std::vector<std::shared_ptr<DeviceModel>>& devices) {
  for (const auto& device : devices) {
    if (!device) continue;
    std::string locationID = device->locationID();
    // Matters just for a device marked as having a host location whose ID is now empty; in the
    // other case locationID() has already returned the temporary one.
    if (locationID.empty()) locationID = device->temporaryLocaion();
    for (const auto& room : rooms) {
      const auto& location = room->associatedLocation();
      if (location && location->ID() == locationID) room->AddDevice(device);
    }
  }
}

std::string FloorModel::ToString() const {
  return fmt::format("{0} ID: {1} name: {2}", "Zent.DashBoard.FloorModel", id_, name);
}

}  // namespace quill
