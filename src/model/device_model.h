// A host device placed in a room.
#pragma once

#include <optional>
#include <string>

#include "engine/base/json_record.h"
#include "host/native_device.h"
#include "model/interactable_model.h"
#include "model/model_common.h"

namespace quill {

// Placed devices are equal when their host records are (same host device ID).
class DeviceModel final : public InteractableModel {
 public:
  static constexpr float height = 1.6f;  // icon height above the floor in 3D
  static constexpr float radius = 0.5f;

  // The reading form: an empty host record (its constructor defaults), centre (0, 0).
  DeviceModel() = default;
  // type = the record's deviceType; hasLocation = its locationID is neither missing nor empty.
  explicit DeviceModel(NativeDevice deviceInfo);

  DeviceType type() const { return type_; }
  const NativeDevice& deviceInfo() const { return deviceInfo_; }
  // Merges a newer host record of this device (NativeDevice::Update).
  void UpdateDeviceInfo(const NativeDevice& deviceInfo) { deviceInfo_.Update(deviceInfo); }
  // The host record's device ID; "" when it has none.
  const std::string& deviceID() const { return deviceInfo_.ID(); }
  DeviceType deviceType() const { return deviceInfo_.deviceType; }

  // The icon's floor-plane position (x, z).
  Vector2 center() const { return center_; }
  // Ignored when it is less than 1e-5 away from the current centre.
  void setCenter(Vector2 center);
  void ChangePosition(Vector2 position) { center_ = position; }
  void changeCenterX(float x) { center_.x = x; }
  void changeCenterY(float y) { center_.y = y; }
  // Adds (delta.x, delta.z) to the centre.
  void Translate(Vector3 delta) override;
  void Translate(Vector2 delta) { center_ += delta; }

  bool hasLocation() const { return hasLocation_; }
  const std::string& temporaryLocaion() const { return temporaryLocaion_; }
  // The host record's locationID when hasLocation, else temporaryLocaion.
  std::string locationID() const;
  // Writes the location where locationID reads it; for a cloud device that is not shared also
  // records it as changingLocationID, the move the save reports to the host.
  void ChangeAssociatedLocationID(const std::string& locationID);
  // None until the first recorded change; not stored.
  const std::optional<std::string>& changingLocationID() const { return changingLocationID_; }
  // False for an empty ID; else whether it equals locationID.
  bool IsInLocation(const std::string& locationId) const;
  // Replaces the host record by an empty one (used on copies compared without live data).
  void CleanDeviceInfo() { deviceInfo_ = NativeDevice{}; }

  bool Equals(const DeviceModel& other) const { return deviceInfo_ == other.deviceInfo_; }
  size_t GetHashCode() const { return NativeDeviceHash{}(deviceInfo_); }
  // "Light center: (..) Lamp ID:dev locationName:.. locationID:.. ".
  std::string ToString() const;

  QUILL_RECORD_KEYS(("modelID", modelID), ("_type", type_), ("_center", center_), ("_deviceInfo", deviceInfo_),
                    ("temporaryLocaion", temporaryLocaion_), ("hasLocation", hasLocation_))

 private:
  DeviceType type_ = DeviceType::Unkonw;
  Vector2 center_;
  NativeDevice deviceInfo_;
  std::string temporaryLocaion_;
  bool hasLocation_ = false;
  std::optional<std::string> changingLocationID_;
};

}  // namespace quill
