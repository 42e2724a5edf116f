/*
 * Names device types and states, merges a newer device record into an existing one and resolves
 * the icon file for a device state. The icon folder comes from a replaceable callback shared by
 * all devices and guarded by a mutex; the icon name comes from the device record and is checked
 * before it is joined to the folder. Without a folder or a usable name there is no path.
 */
#include "host/native_device.h"

#include <mutex>

#include "engine/base/files.h"
#include "services/zent_logger.h"

namespace quill {
namespace {

std::mutex& SourceMutex() {
  static std::mutex mutex;
  return mutex;
}
NativeDevice::IconFolderSource& Source() {
  static NativeDevice::IconFolderSource source;
  return source;
}

// A host icon name must stay inside the icon folder.
bool IsSafeIconName(const std::filesystem::path& name) {
  // Any ".." part is refused, even in "a/../b.png", which would stay inside. The root test also
  // catches names such as "C:x" on Windows, which have a drive but are not absolute.
  if (name.is_absolute() || name.has_root_path()) return false;
  for (const auto& part : name)
    if (part == "..") return false;
  return true;
}

}  // namespace

std::string_view DeviceTypeName(DeviceType type) {
  switch (type) {
    case DeviceType::Unkonw: return "Unkonw";
    case DeviceType::Camera: return "Camera";
    case DeviceType::Doorbells: return "Doorbells";
    case DeviceType::Plug: return "Plug";
    case DeviceType::Light: return "Light";
    case DeviceType::Hubs: return "Hubs";
    case DeviceType::Switch: return "Switch";
    case DeviceType::Sensor: return "Sensor";
    case DeviceType::Robot: return "Robot";
    case DeviceType::Button: return "Button";
    case DeviceType::Group: return "Group";
    case DeviceType::DoorLock: return "DoorLock";
    case DeviceType::Remote: return "Remote";
  }
  // Reached for a number outside the enum, which a cast can produce; ToString relies on the empty
  // name to notice it.
  return "";
}

std::string_view DeviceStateName(DeviceState state) {
  switch (state) {
    case DeviceState::OFF_LINE: return "OFF_LINE";
    case DeviceState::OFF: return "OFF";
    case DeviceState::ON: return "ON";
  }
  return "";
}

const std::string& NativeDevice::ID() const {
  // The function returns a reference, so the empty fallback must outlive the call.
  static const std::string empty;
  return deviceID ? *deviceID : empty;
}

std::string NativeDevice::ToString() const {
  std::string typeName(DeviceTypeName(deviceType));
  if (typeName.empty()) typeName = std::to_string(static_cast<int>(deviceType));
  return "nickName:" + nickName.value_or("") + " deviceID:" + deviceID.value_or("") +
         " locationID:" + locationID.value_or("") + " locationName:" + locationName.value_or("") +
         " deviceType:" + typeName + " deviceMIC:" + deviceMIC.value_or("");
}

std::optional<std::filesystem::path> NativeDevice::GetStatusIconPath(DeviceState tagetState) const {
  // The callback is copied under the lock and run after it is released, so it may take its time or
  // even install another source without deadlocking.
  IconFolderSource source;
  {
    std::lock_guard lock(SourceMutex());
    source = Source();
  }
  const std::optional<std::filesystem::path> folder = source ? source() : std::nullopt;
  if (!folder) return std::nullopt;
  return GetStatusIconPath(tagetState, *folder);
}

std::optional<std::filesystem::path> NativeDevice::GetStatusIconPath(DeviceState tagetState,
                                                                     const std::filesystem::path& iconFolder) const {
  // Offline and off share the off icon, except for groups: a Plug that is OFF uses iconOff, a
  // Group that is OFF uses iconOn.
  const bool useOff = (tagetState == DeviceState::OFF_LINE || tagetState == DeviceState::OFF) &&
                      deviceType != DeviceType::Group;
  const std::optional<std::string>& name = useOff ? iconOff : iconOn;
  // There is no fallback to the other icon when the chosen one is missing.
  if (!name || name->empty()) return std::nullopt;
  const std::filesystem::path file(*name);
  if (!IsSafeIconName(file)) {
    ZentLogger::LogErrorFormat("GetStatusIconPath, unsafe icon name {0} deviceID:{1}", *name, ID());
    return std::nullopt;
  }
  return iconFolder / file;
}

void NativeDevice::Update(const NativeDevice& device) {
  // An absent value keeps the present one, so a partial record does not erase names or icons.
  // deviceID is left alone; the caller has to pair the right records.
  if (device.nickName) nickName = device.nickName;
  if (device.batteryInfo) batteryInfo = device.batteryInfo;
  if (device.iconOn) iconOn = device.iconOn;
  if (device.iconOff) iconOff = device.iconOff;
  if (device.iconTag) iconTag = device.iconTag;
  if (locationID && !locationID->empty()) locationID = device.locationID.value_or("");
  if (deviceMIC && !deviceMIC->empty()) deviceMIC = device.deviceMIC.value_or("");
  if (locationName && !locationName->empty()) locationName = device.locationName.value_or("");
  // Unkonw counts as "not given" for both enums and never replaces a known value.
  if (device.deviceType != DeviceType::Unkonw) deviceType = device.deviceType;
  if (device.batchControlType != BatchControlType::Unkonw) batchControlType = device.batchControlType;
  // From here on values are copied without a test, so a record that left them at their defaults
  // resets them.
  alarm = device.alarm;
  state = device.state;
  deviceData = device.deviceData;
  isShared = device.isShared;
  isSupportIoTCloud = device.isSupportIoTCloud;
  cornerMarkType = device.cornerMarkType;
}

std::filesystem::path NativeDevice::IconCacheDefaultDirectory() {
  const std::filesystem::path folder = std::filesystem::path(engine::CacheFolder()) / "quill_icons_cache";
  // Failure is logged but the path is still returned, so the folder may not exist when a caller
  // uses it.
  if (!engine::CreateFolders(folder.string()))
    ZentLogger::LogErrorFormat("IconCacheDefaultDirectory, cannot create {0}", folder.string());
  return folder;
}

// An empty function removes the source; the one-argument GetStatusIconPath then returns none.
void NativeDevice::SetIconFolderSource(IconFolderSource source) {
  std::lock_guard lock(SourceMutex());
  Source() = std::move(source);
}

}  // namespace quill
