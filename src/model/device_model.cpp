/*
 * Keeps a placed device's position and its location ID. hasLocation_ selects, for reading and
 * writing alike, either the host record or the temporary field, so a changed location is read back
 * from where it was written.
 */
#include "model/device_model.h"

#include <fmt/format.h>

namespace quill {

// Members initialise in declaration order: type_ is read before the record is moved, and
// hasLocation_ asks the member because the parameter has been emptied by then.
DeviceModel::DeviceModel(NativeDevice deviceInfo)
    : type_(deviceInfo.deviceType), deviceInfo_(std::move(deviceInfo)), hasLocation_(deviceInfo_.HasLocation()) {}

void DeviceModel::setCenter(Vector2 center) {
  // Compares squared lengths, so 1e-10 means a distance of 1e-5.
  if ((center - center_).sqrMagnitude() < 1e-10f) return;
  center_ = center;
}

void DeviceModel::Translate(Vector3 delta) { center_ += Vector2{delta.x, delta.z}; }

std::string DeviceModel::locationID() const {
  return hasLocation_ ? deviceInfo_.locationID.value_or("") : temporaryLocaion_;
}

void DeviceModel::ChangeAssociatedLocationID(const std::string& locationID) {
  if (hasLocation_) deviceInfo_.locationID = locationID;
  else temporaryLocaion_ = locationID;
  if (deviceInfo_.isSupportIoTCloud && !deviceInfo_.isShared) changingLocationID_ = locationID;
}

bool DeviceModel::IsInLocation(const std::string& locationId) const {
  return !locationId.empty() && locationId == locationID();
}

std::string DeviceModel::ToString() const {
  const NativeDevice& d = deviceInfo_;
  return fmt::format("{0} center: {1} {2} ID:{3} locationName:{4} locationID:{5} ", DeviceTypeName(type_),
                     PointText(center_), d.nickName.value_or(""), d.deviceID.value_or(""),
                     d.locationName.value_or(""), d.locationID.value_or(""));
}

}  // namespace quill
