// The host's device record and the enumerations and small records inside it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/json_record.h"

namespace quill {

enum class DeviceType : int {
  Unkonw = 0, Camera = 1, Doorbells = 2, Plug = 3, Light = 4, Hubs = 5, Switch = 6, Sensor = 7,
  Robot = 8, Button = 9, Group = 10, DoorLock = 11, Remote = 12,
};
enum class DeviceState : int { OFF_LINE = 0, OFF = 1, ON = 2 };
enum class AlarmState : int { NO_ALARM = 0, WARN = 1, Critical = 2 };
enum class BatchControlType : int {
  Unkonw = 0, Security = 1, Light = 2, Power = 3, Switch = 4, Environment = 5, Other = 6, Group = 7,
};
enum class CornerMarkType : int {
  None = 0, Remote = 1, BlueToothError = 2, BlueToothOffline = 3, BlueToothConnecting = 4, BlueTooth = 5, Matter = 6,
};
enum class LightType : int { Unknown = 0, CeilingLight = 1, SpotLight = 2, TapeLights = 3 };
enum class TemperatureType : int { Celsius = 0, Fahrenheit = 1 };

// Value names as the text forms write them; "" for a value outside the enumeration.
std::string_view DeviceTypeName(DeviceType type);
std::string_view DeviceStateName(DeviceState state);

struct BatteryInfo {
  float rate = 0;
  bool isCharging = false;
  bool isLowBattery = false;
  QUILL_RECORD(rate, isCharging, isLowBattery)

  bool operator==(const BatteryInfo&) const = default;
};

struct DataOfSensor {
  bool supportTemperature = false;
  bool supportHumidity = false;
  TemperatureType temperatureType = TemperatureType::Celsius;
  float temperature = -1000;  // no reading
  float humidity = 0;         // a fraction of 1
  float temperatureException = 0;
  float humidityException = 0;
  QUILL_RECORD(supportTemperature, supportHumidity, temperatureType, temperature, humidity, temperatureException,
               humidityException)
};

struct DataOfLight {
  LightType lightType = LightType::Unknown;
  bool noLighting = false;
  float colorH = 0;
  float colorS = 0;
  float colorB = 0;
  QUILL_RECORD(lightType, noLighting, colorH, colorS, colorB)
};

// One host device; its identity is deviceID. Texts are optional because a merge (Update) tells a
// missing text from an empty one; both are written as "".
struct NativeDevice {
  std::optional<std::string> nickName;
  std::optional<std::string> locationID;  // empty: no location
  std::optional<std::string> locationName;
  DeviceType deviceType = DeviceType::Unkonw;
  CornerMarkType cornerMarkType = CornerMarkType::None;
  BatchControlType batchControlType = BatchControlType::Unkonw;
  std::optional<std::string> deviceID;
  std::optional<std::string> deviceMIC;
  AlarmState alarm = AlarmState::NO_ALARM;
  std::optional<BatteryInfo> batteryInfo;  // a missing one is written as a record of defaults
  std::optional<std::string> iconTag;
  std::optional<std::string> iconOn;
  std::optional<std::string> iconOff;
  bool isShared = false;
  bool isSupportIoTCloud = true;
  DeviceState state = DeviceState::OFF_LINE;
  std::optional<std::string> deviceData;  // JSON text of a DataOfSensor or a DataOfLight
  QUILL_RECORD(nickName, locationID, locationName, deviceType, cornerMarkType, batchControlType, deviceID, deviceMIC,
               alarm, batteryInfo, iconTag, iconOn, iconOff, isShared, isSupportIoTCloud, state, deviceData)

  bool HasLocation() const { return locationID && !locationID->empty(); }
  std::string SafeDeviceMIC() const { return deviceMIC.value_or(""); }
  const std::string& ID() const;  // deviceID, or an empty text
  std::string ToJson() const { return engine::json::ToJson(*this); }
  // "nickName:{0} deviceID:{1} locationID:{2} locationName:{3} deviceType:{4} deviceMIC:{5}".
  std::string ToString() const;

  // Equality and hash by deviceID only (exact text).
  bool operator==(const NativeDevice& other) const { return deviceID == other.deviceID; }

  // The icon file for the current state, or for `tagetState`: iconOff for OFF_LINE and OFF unless
  // the device is a Group, iconOn otherwise; joined onto the icon folder. No path when the name is
  // empty, when no folder is known, or (logged) when the name is absolute or has a ".." part.
  std::optional<std::filesystem::path> GetStatusIconPath() const { return GetStatusIconPath(state); }
  std::optional<std::filesystem::path> GetStatusIconPath(DeviceState tagetState) const;
  std::optional<std::filesystem::path> GetStatusIconPath(DeviceState tagetState,
                                                         const std::filesystem::path& iconFolder) const;

  // Takes over a newer record of the same device; deviceID never changes. nickName, batteryInfo,
  // icons and iconTag when the incoming one has a value; locationID, deviceMIC, locationName only
  // when this record's own value is not empty (then even an empty incoming value replaces it);
  // deviceType and batchControlType unless the incoming one is Unkonw; the rest always.
  void Update(const NativeDevice& device);

  // The platform cache folder (engine::CacheFolder) joined with "quill_icons_cache", created when
  // missing (a failure is logged; the path is returned all the same).
  static std::filesystem::path IconCacheDefaultDirectory();

  // Where the icon folder of the current dashboard context comes from (the data context installs
  // it). Without a source the one-argument GetStatusIconPath gives no path.
  using IconFolderSource = std::function<std::optional<std::filesystem::path>()>;
  static void SetIconFolderSource(IconFolderSource source);
};

struct NativeDeviceHash {
  size_t operator()(const NativeDevice& device) const { return std::hash<std::string>()(device.ID()); }
};

}  // namespace quill

namespace engine::json {
template <>
struct Adapter<std::optional<quill::BatteryInfo>> {
  static constexpr bool kReadsAsPlain = true;  // Read below is the plain optional record read
  static void Write(Writer& w, const std::optional<quill::BatteryInfo>& value) {
    engine::json::Write(w, value.value_or(quill::BatteryInfo{}));
  }
  static bool Read(const nlohmann::json& j, std::optional<quill::BatteryInfo>& out, ReadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    quill::BatteryInfo info;
    if (!engine::json::Read(j, info, ctx)) return false;
    out = info;
    return true;
  }
};
}  // namespace engine::json
