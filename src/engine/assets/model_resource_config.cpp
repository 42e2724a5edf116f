/*
 * Turns the catalogue's text into its records in a fixed order: parse the JSON, strip the nulls,
 * convert to the structs, then fill in the derived names. A failure in parsing or conversion logs
 * one error and yields an empty catalogue, so callers always get a usable value.
 */
#include "engine/assets/model_resource_config.h"

#include "engine/assets/archive.h"
#include "engine/base/log.h"

namespace engine {

namespace {

// Drops nulls from arrays and null-valued keys from objects, all the way down: the catalogue
// treats a null as absent.
void DropNulls(nlohmann::json& j) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end();) {
      if (it->is_null()) {
        // erase returns the following element, so the iterator is advanced only in the other
        // branch.
        it = j.erase(it);
      } else {
        DropNulls(*it);
        ++it;
      }
    }
  } else if (j.is_array()) {
    nlohmann::json kept = nlohmann::json::array();
    for (auto& item : j)
      if (!item.is_null()) {
        DropNulls(item);
        kept.push_back(std::move(item));
      }
    j = std::move(kept);
  }
}

}  // namespace

void ApplyCatalogueFixUps(ModelResourceConfig& config) {
  for (auto& category : config.categories) {
    for (auto& kind : category.resources) {
      // prefabID must be settled first, since menuIcon may copy it: a kind named "chair" with both
      // empty ends with prefabID "chair" and menuIcon "chair_icon".
      if (kind.prefabID.empty()) kind.prefabID = kind.name;
      if (kind.menuIcon.empty()) kind.menuIcon = kind.prefabID;
      kind.menuIcon += "_icon";
    }
  }
}

ModelResourceConfig ParseModelResourceConfig(std::string_view text) {
  auto parsed = json::Parse(text);
  ModelResourceConfig config;
  if (!parsed) {
    LogError("ModelResourceConfig does not parse: not valid JSON");
    return config;
  }
  DropNulls(*parsed);
  std::string error;
  if (!json::FromJsonValue(*parsed, config, &error)) {
    LogError("ModelResourceConfig does not parse: " + error);
    // A fresh value is returned so that nothing a failed conversion left in `config` gets out.
    return {};
  }
  ApplyCatalogueFixUps(config);
  return config;
}

ModelResourceConfig LoadModelResourceConfig(Archive* archive) {
  ModelResourceConfig config;
  std::shared_ptr<const TextAsset> asset = archive ? archive->LoadTextAsset(kModelResourceConfigName) : nullptr;
  if (!archive) LogResourceMiss(AssetKind::TextAsset, kModelResourceConfigName);
  if (asset) config = ParseModelResourceConfig(asset->text);
  // Runs on every path, so an empty catalogue is logged too.
  LogInfo("ModelResourceConfig" + json::ToJson(config));
  return config;
}

}  // namespace engine
