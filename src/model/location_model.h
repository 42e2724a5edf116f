// The host location a room stands for.
#pragma once

#include <memory>
#include <string>

#include "engine/base/json_record.h"

namespace quill {

class LocationModel {
 public:
  // The reading form: empty name and ID (stored rooms may hold such locations).
  LocationModel() = default;
  // Throws std::invalid_argument("new LocationModel 参数不合法") when name or ID is empty: a
  // programming error, since the editor's naming rule keeps user input from reaching it.
  LocationModel(std::string name, std::string id);

  const std::string& name() const { return name_; }
  const std::string& ID() const { return id_; }
  // Overwrites the ID in place (a room rebound to a host location keeps its record).
  void ChangeID(std::string newId) { id_ = std::move(newId); }

  static constexpr const char* customCreateIDPrefix() { return "$_custom_temp_"; }
  static constexpr const char* importFromRobotMapIDPrefix() { return "$_robot_temp_"; }
  // "$_custom_temp_" followed by a new GUID text: 50 characters.
  static std::string GenerateCustomCreateLocationID();
  bool isCustomCreate() const;

  // Same name and same ID.
  bool Equals(const LocationModel& other) const { return name_ == other.name_ && id_ == other.id_; }
  size_t GetHashCode() const;
  // A new record with the same name and ID. A plain copy: stored locations may be empty, and
  // copying them (room copies, pre-save checks, floor copies) must not fail.
  std::shared_ptr<LocationModel> Copy() const;
  // "LocationModel ID:{0} name:{1}".
  std::string ToString() const;

  QUILL_RECORD_KEYS(("_name", name_), ("_ID", id_))

 private:
  std::string name_;
  std::string id_;
};

// Both missing: true; one missing: false; else equal IDs and equal names.
bool operator==(const std::shared_ptr<LocationModel>& a, const std::shared_ptr<LocationModel>& b);
inline bool operator!=(const std::shared_ptr<LocationModel>& a, const std::shared_ptr<LocationModel>& b) {
  return !(a == b);
}

}  // namespace quill

namespace engine::json {
// A missing location is written as an empty one: nested records are always objects.
template <>
struct Adapter<std::shared_ptr<quill::LocationModel>> {
  static constexpr bool kReadsAsPlain = true;  // Read below is the plain shared record read
  static void Write(Writer& w, const std::shared_ptr<quill::LocationModel>& value) {
    engine::json::Write(w, value ? *value : quill::LocationModel{});
  }
  static bool Read(const nlohmann::json& j, std::shared_ptr<quill::LocationModel>& out, ReadContext& ctx) {
    auto location = std::make_shared<quill::LocationModel>();
    if (!engine::json::Read(j, *location, ctx)) return false;
    out = std::move(location);
    return true;
  }
};
}  // namespace engine::json
