// The stored home: floors, the host locations made from the app, and the version numbers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/json_record.h"
#include "model/floor_model.h"
#include "model/location_model.h"

namespace quill {

class BuildingModel {
 public:
  static constexpr const char* CurrentSaveVersion = "11";
  static constexpr int currentFloorDataVersion = 1;
  static constexpr const char* FloorDefaultNamePrefix = "F";

  // Empty lists, saveVersion "11", everything else empty (floorDataVersion 0).
  BuildingModel() = default;
  // floorDataVersion 1 and the loaded furniture catalogue's modelResourceVersion (the caller
  // passes it: the catalogue lives above this layer).
  static std::shared_ptr<BuildingModel> CreateDefaultBuilding(int modelResourceVersion);

  bool isEmpty() const { return floors.empty(); }
  int floorCount() const { return static_cast<int>(floors.size()); }
  // floors[selectedFloorIndex]; none outside the list.
  std::shared_ptr<FloorModel> currentFloor() const { return FloorAtIndex(selectedFloorIndex); }
  // None for an index outside the list.
  std::shared_ptr<FloorModel> FloorAtIndex(int index) const;
  // The position of that very floor record; -1 when absent.
  int IndexOfFloor(const std::shared_ptr<FloorModel>& floor) const;
  // The first floor with that ID; none when no floor has it.
  std::shared_ptr<FloorModel> FloorByID(const std::string& floorID) const;
  // Gives the floor a new ID while another floor has its ID, appends it, then names unnamed
  // floors. Nothing for none.
  void AddFloor(const std::shared_ptr<FloorModel>& floor);
  // Removes that very floor; nothing for none or an absent floor.
  void RemoveFloor(const std::shared_ptr<FloorModel>& floor);
  // Puts newFloor (when given) at selectedFloorIndex, then names unnamed floors. An index
  // outside the list replaces nothing and is logged.
  void ReplaceCurrentFloor(const std::shared_ptr<FloorModel>& newFloor);
  // Every floor with an empty name gets "F" followed by its 1-based position.
  void SetupFloorsDefaultNames();

  // Appends the location unless one with its ID is listed. Nothing for none.
  void AddLocation(const std::shared_ptr<LocationModel>& location);
  // False for an empty ID.
  bool ContainsLocationID(const std::string& locationID) const;
  // The first location with that name; none for an empty name or when none matches.
  std::shared_ptr<LocationModel> LocationOfName(const std::string& locationName) const;

  // While floorDataVersion is 0 or less, runs UpdateFloorData with the current value.
  void CheckToUpdateFloorData();
  // Migrates one step (version 0: the doors' and windows' old mirror flag becomes a mirror
  // across the wall), then adds 1 to floorDataVersion.
  void UpdateFloorData(int oldVer);

  std::vector<std::shared_ptr<FloorModel>> floors;
  std::vector<std::shared_ptr<LocationModel>> allLocations;
  int version = 0;
  double cacheTimeStamp = 0;
  std::string saveVersion = CurrentSaveVersion;
  int modelResourceVersion = 0;
  std::string name;
  int selectedFloorIndex = 0;
  int floorDataVersion = 0;

  QUILL_RECORD(floors, allLocations, version, cacheTimeStamp, saveVersion, modelResourceVersion, name,
               selectedFloorIndex, floorDataVersion)

 private:
  std::map<std::string, std::shared_ptr<FloorModel>> floorOfIDMapping() const;
};

}  // namespace quill
