// One floor: its rooms and the authoritative lists of its doors, windows and furniture.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/json_record.h"
#include "model/room_model.h"

namespace quill {

// Floors are compared by identity.
class FloorModel {
 public:
  // A new ID, empty lists, name "". (Reading starts from this too: a floor without "_ID" gets a
  // new one.)
  FloorModel();

  const std::string& ID() const { return id_; }
  // Sets the ID to a new GUID text.
  void RegenerateID();
  // Empties rooms, openings and decorations.
  void Clear();

  // A new map over the rooms; a later room with the same location ID replaces an earlier one.
  std::map<std::string, std::shared_ptr<RoomModel>> roomOfLocationIDMap() const;
  // None for an empty name; else the first room of that name.
  std::shared_ptr<RoomModel> GetRoomByName(const std::string& name) const;
  // None for an empty ID; else the first room whose location ID equals it.
  std::shared_ptr<RoomModel> GetRoom(const std::string& locationId) const;
  // Removes the first room of that name with its doors, windows and furniture from the floor's
  // lists (by model ID); nothing when no room has that name. When two rooms share a name this
  // removes the first of them: callers that hold the room use RemoveRoom(room).
  void RemoveRoom(const std::string& name);
  // Removes that very room with its doors, windows and furniture; nothing when it is not here.
  // Returns whether it was removed.
  bool RemoveRoom(const std::shared_ptr<RoomModel>& room);

  // A new list: each room's devices, rooms in order.
  std::vector<std::shared_ptr<DeviceModel>> GetAllDeviceModels() const;
  // None for an empty ID; else the first device (rooms in order) with that host device ID.
  std::shared_ptr<DeviceModel> FindDeviceModel(const std::string& deviceId) const;
  bool ContainsDevice(const DeviceModel& device) const;
  // Takes the device out of the first room holding it (same host device ID); a device without
  // host location then gets "tempLocation". False for none, a device without location ID, or
  // when no room held it.
  bool RemoveDevice(const std::shared_ptr<DeviceModel>& device);
  bool RemoveDevice(const std::string& deviceId);
  // Adds each device to every room whose location ID equals the device's location ID.
  void getRoomDeviceFromDeviceList(const std::vector<std::shared_ptr<DeviceModel>>& devices);

  // "Zent.DashBoard.FloorModel ID: {id} name: {name}".
  std::string ToString() const;

  std::vector<std::shared_ptr<RoomModel>> rooms;
  std::vector<std::shared_ptr<OpeningModel>> openings;
  std::vector<std::shared_ptr<DecorationModel>> decorations;
  std::string name;

  QUILL_RECORD_KEYS(("_ID", id_), ("rooms", rooms), ("openings", openings), ("decorations", decorations),
                    ("name", name))

 private:
  void RemoveRoomAt(size_t index);

  std::string id_;
};

}  // namespace quill
