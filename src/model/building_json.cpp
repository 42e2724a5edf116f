#include "model/building_json.h"

#include <set>

#include <fmt/format.h>

#include "engine/base/log.h"

namespace quill {

namespace {

// Stored walls should have two points; others are kept as read (their accessors and moves
// cope) but reported, once per read.
void ReportShortWalls(const FloorModel& floor) {
  size_t count = 0;
  for (const auto& room : floor.rooms)
    for (const auto& wall : room->storedLinearWalls())
      if (wall->points().size() != 2) ++count;
  if (count > 0)
    engine::LogError(fmt::format("floor {0}: {1} stored walls do not have exactly two points", floor.ID(), count));
}

void MakeFloorIDsUnique(BuildingModel& building) {
  std::set<std::string> seen;
  for (const auto& floor : building.floors) {
    if (seen.insert(floor->ID()).second) continue;
    const std::string old = floor->ID();
    while (seen.count(floor->ID())) floor->RegenerateID();
    seen.insert(floor->ID());
    engine::LogError(fmt::format("building: floor ID {0} is used twice; the later floor now has ID {1}", old, floor->ID()));
  }
}

std::shared_ptr<BuildingModel> ReadBuildingText(std::string_view text, std::string* error, ReadMode mode,
                                                std::vector<std::string>* warnings) {
  auto building = std::make_shared<BuildingModel>();
  if (!engine::json::FromJson(text, *building, error, mode, warnings)) return nullptr;
  MakeFloorIDsUnique(*building);
  for (const auto& floor : building->floors) ReportShortWalls(*floor);
  return building;
}

}  // namespace

std::string BuildingToJson(const BuildingModel& building) { return engine::json::ToJson(building); }

std::string FloorToJson(const FloorModel& floor) { return engine::json::ToJson(floor); }

std::shared_ptr<BuildingModel> ReadBuildingJson(std::string_view text, std::string* error, ReadMode mode,
                                                std::vector<std::string>* warnings) {
  return ReadBuildingText(text, error, mode, warnings);
}

std::shared_ptr<FloorModel> ReadFloorJson(std::string_view text, std::string* error, ReadMode mode,
                                          std::vector<std::string>* warnings) {
  auto floor = std::make_shared<FloorModel>();
  if (!engine::json::FromJson(text, *floor, error, mode, warnings)) return nullptr;
  ReportShortWalls(*floor);
  return floor;
}

std::optional<int> BuildingModelManager::getCurrentVersionByJson(std::string_view text) const {
  const std::shared_ptr<BuildingModel> building = ReadBuildingJson(text);
  if (!building) return std::nullopt;
  return building->version < 0 ? latestVersion : building->version;
}

std::shared_ptr<BuildingModel> BuildingModelManager::getModelFromPreviousModel(int previousVersion, int targetVersion,
                                                                               std::string_view text) const {
  std::shared_ptr<BuildingModel> building = ReadBuildingJson(text);
  if (!building) return nullptr;
  for (int v = previousVersion; v < targetVersion; ++v) building = getDataFromPreviousModel(std::move(building), v);
  return building;
}

std::shared_ptr<BuildingModel> BuildingModelManager::getDataFromPreviousModel(std::shared_ptr<BuildingModel> previous,
                                                                              int /*version*/) const {
  return previous;
}

std::shared_ptr<BuildingModel> BuildingModelManager::getModelFromJson(std::string_view text, int /*version*/) const {
  return ReadBuildingJson(text);
}

StoredBuildingLoad LoadStoredBuilding(std::string_view text) {
  StoredBuildingLoad result;
  const BuildingModelManager manager;
  // One read serves both the version lookup and the model.
  std::shared_ptr<BuildingModel> building = ReadBuildingText(text, &result.error, ReadMode::Lenient, &result.warnings);
  if (!building) {
    result.failure = StoredBuildingLoad::Failure::Unreadable;
    return result;
  }
  const int current = building->version < 0 ? manager.latestVersion : building->version;
  for (int v = current; v < manager.latestVersion; ++v) building = manager.getDataFromPreviousModel(std::move(building), v);
  building->CheckToUpdateFloorData();
  if (building->saveVersion != BuildingModel::CurrentSaveVersion) {
    result.failure = StoredBuildingLoad::Failure::SaveVersion;
    result.saveVersion = building->saveVersion;
    return result;
  }
  result.building = std::move(building);
  return result;
}

}  // namespace quill
