/*
 * Creates, copies and compares locations, each a name with an ID. Equality and the hash both use
 * the two fields, so they have to be changed together.
 */
#include "model/location_model.h"

#include <functional>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/base/guid.h"
#include "model/model_common.h"

namespace quill {

LocationModel::LocationModel(std::string name, std::string id) : name_(std::move(name)), id_(std::move(id)) {
  if (name_.empty() || id_.empty()) throw std::invalid_argument("new LocationModel 参数不合法");
}

std::string LocationModel::GenerateCustomCreateLocationID() { return customCreateIDPrefix() + engine::NewGuid(); }

bool LocationModel::isCustomCreate() const { return id_.starts_with(customCreateIDPrefix()); }

size_t LocationModel::GetHashCode() const {
  const size_t h = std::hash<std::string>{}(name_);
  // The shifts make the mix depend on order, so swapping name and ID normally gives another hash.
  return h ^ (std::hash<std::string>{}(id_) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

std::shared_ptr<LocationModel> LocationModel::Copy() const {
  // Starts from the default constructor because the checking one throws on an empty name or ID.
  auto copy = std::make_shared<LocationModel>();
  copy->name_ = name_;
  copy->id_ = id_;
  return copy;
}

std::string LocationModel::ToString() const { return fmt::format("LocationModel ID:{0} name:{1}", id_, name_); }

// Makes == on these pointers compare contents; two nulls are equal, and one null differs from any
// location.
bool operator==(const std::shared_ptr<LocationModel>& a, const std::shared_ptr<LocationModel>& b) {
  if (!a || !b) return !a && !b;
  return a->ID() == b->ID() && a->name() == b->name();
}

}  // namespace quill
