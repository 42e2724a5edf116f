/*
 * Keeps a home's floor and location lists consistent and migrates old floor data. Adding or
 * replacing a floor ends by naming the unnamed ones, and adding also settles ID clashes first.
 * Lookups by position, ID or name give null or -1 when nothing matches. CheckToUpdateFloorData
 * drives UpdateFloorData one version at a time until the data is current.
 */
#include "model/building_model.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/log.h"

namespace quill {

std::shared_ptr<BuildingModel> BuildingModel::CreateDefaultBuilding(int modelResourceVersion) {
  auto building = std::make_shared<BuildingModel>();
  // Starting at the current version keeps the migration from running on a new home, whereas a
  // plainly constructed building starts at 0.
  building->floorDataVersion = currentFloorDataVersion;
  building->modelResourceVersion = modelResourceVersion;
  return building;
}

std::shared_ptr<FloorModel> BuildingModel::FloorAtIndex(int index) const {
  if (index < 0 || index >= floorCount()) return nullptr;
  return floors[static_cast<size_t>(index)];
}

int BuildingModel::IndexOfFloor(const std::shared_ptr<FloorModel>& floor) const {
  const auto it = std::find(floors.begin(), floors.end(), floor);
  // Compares pointers, so a copy with the same ID is not found. The null test comes first because
  // find could otherwise match a null entry.
  return !floor || it == floors.end() ? -1 : static_cast<int>(it - floors.begin());
}

std::shared_ptr<FloorModel> BuildingModel::FloorByID(const std::string& floorID) const {
  for (const auto& floor : floors)
    if (floor && floor->ID() == floorID) return floor;
  return nullptr;
}

std::map<std::string, std::shared_ptr<FloorModel>> BuildingModel::floorOfIDMapping() const {
  std::map<std::string, std::shared_ptr<FloorModel>> map;
  for (const auto& floor : floors)
    if (floor) map[floor->ID()] = floor;
  return map;
}

void BuildingModel::AddFloor(const std::shared_ptr<FloorModel>& floor) {
  if (!floor) return;
  // Taken before the floor is appended, so the floor is checked against the listed floors and not
  // against itself.
  const auto taken = floorOfIDMapping();
  while (taken.count(floor->ID())) floor->RegenerateID();
  floors.push_back(floor);
  SetupFloorsDefaultNames();
}

void BuildingModel::RemoveFloor(const std::shared_ptr<FloorModel>& floor) {
  const int index = IndexOfFloor(floor);
  // Only the list changes: the other floors keep their names, and selectedFloorIndex keeps its
  // number, which may now mean another floor or none.
  if (index >= 0) floors.erase(floors.begin() + index);
}

void BuildingModel::ReplaceCurrentFloor(const std::shared_ptr<FloorModel>& newFloor) {
  if (newFloor) {
    if (selectedFloorIndex >= 0 && selectedFloorIndex < floorCount()) {
      floors[static_cast<size_t>(selectedFloorIndex)] = newFloor;
    } else {
      engine::LogError(fmt::format("ReplaceCurrentFloor: selected floor index {0} is outside the {1} floors; "
                                   "nothing replaced",
                                   selectedFloorIndex, floorCount()));
    }
  }
  SetupFloorsDefaultNames();
}

void BuildingModel::SetupFloorsDefaultNames() {
  // Names come from the position at the time of the call: an unnamed floor at index 2 becomes
  // "F3". Names already set are left alone.
  for (size_t i = 0; i < floors.size(); ++i)
    if (floors[i] && floors[i]->name.empty()) floors[i]->name = fmt::format("{0}{1}", FloorDefaultNamePrefix, i + 1);
}

void BuildingModel::AddLocation(const std::shared_ptr<LocationModel>& location) {
  // An empty ID never counts as listed, so locations without an ID are appended each time.
  if (!location || ContainsLocationID(location->ID())) return;
  allLocations.push_back(location);
}

bool BuildingModel::ContainsLocationID(const std::string& locationID) const {
  if (locationID.empty()) return false;
  return std::any_of(allLocations.begin(), allLocations.end(),
                     [&](const std::shared_ptr<LocationModel>& l) { return l && l->ID() == locationID; });
}

std::shared_ptr<LocationModel> BuildingModel::LocationOfName(const std::string& locationName) const {
  if (locationName.empty()) return nullptr;
  for (const auto& location : allLocations)
    if (location && location->name() == locationName) return location;
  return nullptr;
}

void BuildingModel::CheckToUpdateFloorData() {
  // Steps from a negative version only count up, so they are taken at once: a stored
  // -2147483648 must not cost two billion steps.
  if (floorDataVersion < 0) floorDataVersion = 0;
  while (floorDataVersion <= 0) UpdateFloorData(floorDataVersion);
}

void BuildingModel::UpdateFloorData(int oldVer) {
  if (oldVer == 0) {
    // The rooms' copies are not migrated: the floor view replaces them by the floor's records.
    for (const auto& floor : floors) {
      if (!floor) continue;
      for (const auto& opening : floor->openings) {
        if (!opening) continue;
        // Read before the reset below, which clears the old flag; the mirror is then put back in
        // its new form, across the wall.
        const bool wasFlipped = opening->isflip;
        opening->canvasRotation = {0, 0, 0};
        opening->modelScale = {1, 1, 1};
        opening->isflip = false;
        if (wasFlipped) opening->SetIsFlipCrossDirection(true);
      }
    }
  }
  // Runs for any oldVer, and the loop in CheckToUpdateFloorData ends only because of it.
  floorDataVersion += 1;
}

}  // namespace quill
