// The stored text form of the home and the load road of a stored building.
//
// Writing is byte-stable: the same model always gives the same text (compact JSON, keys in
// declared order, floats in their shortest round-trip form, never NaN). Reading accepts keys in
// any order, ignores unknown ones, and leaves a missing key at the fresh record's default.
// Stored texts come from outside (files, undo steps), so they read leniently by default: a null or
// wrong-typed value, or a number out of its field's range, keeps the field's default and logs one
// warning with its key path; a null in a list of records (a null room) is left out, and a key
// given twice counts with its last value, each logged too. Strict reading fails the whole read
// instead. Text that is not JSON, or whose top level is not an object, fails in both modes.
// Nothing here throws.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/building_model.h"

namespace quill {

std::string BuildingToJson(const BuildingModel& building);
std::string FloorToJson(const FloorModel& floor);

using engine::json::ReadMode;
using engine::json::ReadWarning;

// None (and `error` says why) when the text is not JSON or not an object (strict mode: also when
// a key has the wrong type). Later floors that repeat an earlier floor's ID get a new ID (logged);
// walls with other than two points are kept as read and logged. `warnings` (when given) gets the
// lenient read's warnings.
std::shared_ptr<BuildingModel> ReadBuildingJson(std::string_view text, std::string* error = nullptr,
                                                ReadMode mode = ReadMode::Lenient,
                                                std::vector<ReadWarning>* warnings = nullptr);
// One floor, as an undo step stores it; walls are checked as above.
std::shared_ptr<FloorModel> ReadFloorJson(std::string_view text, std::string* error = nullptr,
                                          ReadMode mode = ReadMode::Lenient,
                                          std::vector<ReadWarning>* warnings = nullptr);

// The version hook through which a stored text becomes a building.
class BuildingModelManager {
 public:
  int latestVersion = 0;

  // The text's "version", or latestVersion when that is negative; none when the text does not
  // read as a building.
  std::optional<int> getCurrentVersionByJson(std::string_view text) const;
  // Reads the text and passes it through one conversion step per version from previousVersion
  // up to targetVersion; none when the text does not read.
  std::shared_ptr<BuildingModel> getModelFromPreviousModel(int previousVersion, int targetVersion,
                                                           std::string_view text) const;
  // One conversion step: no format version has one yet, so the input comes back unchanged.
  std::shared_ptr<BuildingModel> getDataFromPreviousModel(std::shared_ptr<BuildingModel> previous, int version) const;
  std::shared_ptr<BuildingModel> getModelFromJson(std::string_view text, int version) const;
};

// The outcome of loading a stored text.
struct StoredBuildingLoad {
  enum class Failure { None, Unreadable, SaveVersion };
  std::shared_ptr<BuildingModel> building;  // none on failure
  Failure failure = Failure::None;
  std::string error;        // why an unreadable text failed
  std::string saveVersion;  // the refused building's save version
  std::vector<ReadWarning> warnings;  // values that kept their defaults (lenient read)
  // The text read with damage above a leaf (a container of the wrong type, a dropped record, a
  // repeated key) or with a version field of the wrong type: what was read is not all the text
  // held, so the text must be kept before anything replaces it. `damage` says what, one line each.
  bool damaged = false;
  std::vector<std::string> damage;
};

// The load order of a stored text: the format version, the conversion steps, the floor-data
// migration, then the save-version test ("11" or refused; the migrated building is dropped).
// The two fields that decide a migration or a refusal never fall back to a default: a
// "floorDataVersion" given as a text of a whole number ("1") and a "saveVersion" given as a whole
// number (10) keep what they stand for, and the load counts as damaged; any other value of the
// wrong type (null, a flag, a fraction, a record) makes the text unreadable.
StoredBuildingLoad LoadStoredBuilding(std::string_view text);

}  // namespace quill
