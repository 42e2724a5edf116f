// The furniture catalogue "model_resource_config": categories of furniture kinds in menu order,
// each kind with its label key, 3D template name and pick-menu icon name. A text asset of the
// archive, read once when the scene activates and read-only afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json_record.h"

namespace engine {

class Archive;

struct ModelResource {
  std::string name;      // becomes the placed item's name
  std::string textKey;   // string-table key of the pick-menu label
  std::string prefabID;  // the kind's 3D template in the archive
  std::string menuIcon;  // pick-menu icon name (after reading: ends in "_icon")
  QUILL_RECORD(name, textKey, prefabID, menuIcon)
};

struct ModelResourceCategory {
  std::string categoryName;  // stored in each placed item's category
  std::string textKey;       // string-table key of the section title
  std::vector<ModelResource> resources;
  QUILL_RECORD(categoryName, textKey, resources)
};

struct ModelResourceConfig {
  int modelResourceVersion = 0;
  std::vector<ModelResourceCategory> categories;
  QUILL_RECORD(modelResourceVersion, categories)
};

// The name of the catalogue's text asset.
inline constexpr std::string_view kModelResourceConfigName = "model_resource_config";

// Per kind, in order: an empty prefabID becomes the name; an empty menuIcon becomes the prefabID;
// then "_icon" is appended to menuIcon, always (so applying it twice appends twice).
void ApplyCatalogueFixUps(ModelResourceConfig& config);

// Parses catalogue text and applies the fix-ups. Missing keys keep their defaults; unknown keys are
// ignored; a JSON null (for a key, a category or a kind) counts as absent, so null entries are
// skipped rather than read as broken. Text that does not parse, or a key of the wrong type, gives
// the empty catalogue (version 0, no categories) and one error line.
ModelResourceConfig ParseModelResourceConfig(std::string_view json);

// Reads "model_resource_config" from `archive` (null: no archive open), applies the fix-ups and
// logs "ModelResourceConfig" followed directly by the JSON of the result. A missing asset (logged
// as a miss) gives the empty catalogue.
ModelResourceConfig LoadModelResourceConfig(Archive* archive);

}  // namespace engine
