/*
 * Keeps the map from template name to builder function, with one shared instance created on first
 * use. Registration fills it, and lookups hand out pointers into the map itself rather than
 * copies.
 */
#include "engine/assets/template_registry.h"

#include <algorithm>

namespace engine {

TemplateRegistry& TemplateRegistry::Global() {
  static TemplateRegistry registry;
  return registry;
}

void TemplateRegistry::Register(std::string name, TemplateBuilder builder) {
  // Returning here also leaves an earlier builder of that name in place.
  if (!builder) return;
  builders_.insert_or_assign(std::move(name), std::move(builder));
}

void TemplateRegistry::Unregister(std::string_view name) {
  if (auto it = builders_.find(name); it != builders_.end()) builders_.erase(it);
}

const TemplateBuilder* TemplateRegistry::Find(std::string_view name) const {
  auto it = builders_.find(name);
  return it == builders_.end() ? nullptr : &it->second;
}

std::vector<std::string> TemplateRegistry::Names() const {
  std::vector<std::string> names;
  names.reserve(builders_.size());
  for (const auto& [name, builder] : builders_) names.push_back(name);
  // The hash map has no defined order, so sorting makes the list repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine
