/*
 * Converts buildings and floors to and from JSON text and loads stored buildings. Reads fill a
 * fresh model through the record reader and then check it: a building gets unique floor IDs, and
 * stored walls without exactly two points are logged. LoadStoredBuilding adds the steps a saved
 * home needs: it sorts the read's warnings into harmless and damaging, recovers two version fields
 * from the raw text, runs the conversions and the floor-data migration, and tests the save version
 * last. Failures come back as null pointers or as fields of the result.
 */
#include "model/building_json.h"

#include <charconv>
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

// Walks the floors in order, so the first holder of an ID keeps it. With IDs A, A, B the second
// floor is renamed; should its new ID happen to be B, the third floor is renamed in turn, because
// `seen` holds only the floors already passed.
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
                                                std::vector<ReadWarning>* warnings) {
  auto building = std::make_shared<BuildingModel>();
  // On failure the partly filled building is discarded, so the steps below only see a completed
  // read.
  if (!engine::json::FromJson(text, *building, error, mode, warnings)) return nullptr;
  MakeFloorIDsUnique(*building);
  for (const auto& floor : building->floors) ReportShortWalls(*floor);
  return building;
}

}  // namespace

std::string BuildingToJson(const BuildingModel& building) { return engine::json::ToJson(building); }

std::string FloorToJson(const FloorModel& floor) { return engine::json::ToJson(floor); }

std::shared_ptr<BuildingModel> ReadBuildingJson(std::string_view text, std::string* error, ReadMode mode,
                                                std::vector<ReadWarning>* warnings) {
  return ReadBuildingText(text, error, mode, warnings);
}

std::shared_ptr<FloorModel> ReadFloorJson(std::string_view text, std::string* error, ReadMode mode,
                                          std::vector<ReadWarning>* warnings) {
  // A single floor has no siblings here, so its ID is kept as read; uniqueness is a matter for the
  // building that takes it in.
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
  // Runs the steps previousVersion to targetVersion - 1: from 0 to 2 it takes steps 0 and 1. With
  // equal or descending versions it takes none.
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

namespace {

constexpr std::string_view kFloorDataVersionKey = "floorDataVersion";
constexpr std::string_view kSaveVersionKey = "saveVersion";

// A version field the lenient read gave its default: what the stored value stands for, set on
// the building, or false (with `why`) when it cannot be known.
bool KeepStoredMeaning(std::string_view text, const std::string& key, BuildingModel& building, std::string& why) {
  // The text is parsed a second time because the model now holds only the default; the value as
  // stored survives nowhere else.
  const std::optional<nlohmann::json> parsed = engine::json::Parse(text);
  if (!parsed || !parsed->is_object() || !parsed->contains(key)) {
    why = key + ": the stored value cannot be found again";
    return false;
  }
  const nlohmann::json& value = parsed->at(key);
  if (key == kFloorDataVersionKey && value.is_string()) {
    const std::string& digits = value.get_ref<const std::string&>();
    int version = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), version);
    // The whole string must be consumed: "1" gives 1, while "1a" stops early, "" has no digits and
    // a number too large for int sets ec. Those fall through to the refusal at the end.
    if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty()) {
      building.floorDataVersion = version;
      return true;
    }
  }
  if (key == kSaveVersionKey && (value.is_number_integer() || value.is_number_unsigned())) {
    // saveVersion is a string in the model, so the number is turned into its text: 11 becomes "11"
    // and passes the later test, 10 becomes "10" and is refused there as an old save, not as
    // unreadable.
    building.saveVersion = value.dump();
    return true;
  }
  // The quoted value is cut to 40 characters, since a wrong-typed value may be a whole record.
  why = key + ": " + value.dump().substr(0, 40) + " is of the wrong type and its meaning cannot be known";
  return false;
}

}  // namespace

StoredBuildingLoad LoadStoredBuilding(std::string_view text) {
  StoredBuildingLoad result;
  const BuildingModelManager manager;
  // One read serves both the version lookup and the model.
  std::shared_ptr<BuildingModel> building = ReadBuildingText(text, &result.error, ReadMode::Lenient, &result.warnings);
  if (!building) {
    result.failure = StoredBuildingLoad::Failure::Unreadable;
    return result;
  }
  for (const ReadWarning& warning : result.warnings) {
    // Checked before the version keys: content above a single value was lost, so the load goes on
    // but is marked damaged.
    if (warning.AboveLeaf()) {
      result.damaged = true;
      result.damage.push_back(warning.text);
      continue;
    }
    // A wrong value in another leaf field just keeps its default; it stays in `warnings` and does
    // not count as damage.
    if (warning.path != kFloorDataVersionKey && warning.path != kSaveVersionKey) continue;
    // A default here would decide a migration or a refusal the stored text never asked for.
    std::string why;
    if (!KeepStoredMeaning(text, warning.path, *building, why)) {
      result.failure = StoredBuildingLoad::Failure::Unreadable;
      result.error = why;
      result.damaged = true;
      result.damage.push_back(why);
      return result;
    }
    result.damaged = true;
    result.damage.push_back(warning.path + ": a value of the wrong type; what it stands for is kept");
  }
  // A negative version counts as the latest, so such a building takes no conversion steps.
  const int current = building->version < 0 ? manager.latestVersion : building->version;
  for (int v = current; v < manager.latestVersion; ++v) building = manager.getDataFromPreviousModel(std::move(building), v);
  building->CheckToUpdateFloorData();
  if (building->saveVersion != BuildingModel::CurrentSaveVersion) {
    result.failure = StoredBuildingLoad::Failure::SaveVersion;
    result.saveVersion = building->saveVersion;
    return result;
  }
  // Success does not clear `damaged`: a caller must look at it even when `failure` is None.
  result.building = std::move(building);
  return result;
}

}  // namespace quill
