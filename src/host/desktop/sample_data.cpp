/*
 * Builds the fake host's sample home from one constant table. Each table row becomes a device
 * record in MakeDevice, which turns the row's short enum choices into JSON data text, battery
 * values and icon names. The icon file list is gathered from the same table through the same
 * type-to-icon mapping, so a new row brings its icon along. Rooms come from a counter and not from
 * the table, so a row's location must match a generated name by hand. Nothing here keeps mutable
 * state; every call builds fresh records.
 */
#include "host/desktop/sample_data.h"

#include <algorithm>
#include <optional>

#include "engine/base/json_record.h"

namespace quill::desktop {
namespace {

// Presets that several rows can share: row 20, a group, carries the same CeilingLight record as
// the ceiling lights.
enum class Data { None, CeilingLight, SpotLight, SensorA, SensorB, SensorC };

// Serialises a fixed typed record instead of holding literal JSON, so the text follows the
// record's own keys. None gives an empty text, but MakeDevice tests for None first and never
// assigns that text.
std::string DataText(Data data) {
  switch (data) {
    case Data::None:
      return {};
    case Data::CeilingLight:
      return engine::json::ToJson(DataOfLight{LightType::CeilingLight, false, 0.103f, 0.57f, 1});
    case Data::SpotLight:
      return engine::json::ToJson(DataOfLight{LightType::SpotLight, false, 0.3f, 1, 1});
    case Data::SensorA:
      return engine::json::ToJson(DataOfSensor{true, true, TemperatureType::Celsius, 38.5f, 0.8f, 0, 0.1f});
    case Data::SensorB:
      return engine::json::ToJson(DataOfSensor{true, true, TemperatureType::Fahrenheit, 86.5f, 0.7f, 0, 0});
    case Data::SensorC:
      return engine::json::ToJson(DataOfSensor{false, true, TemperatureType::Celsius, 27.7f, 0.65f, 0, -0.2f});
  }
  // Reached only by a value outside the enum; the switch has no default case.
  return {};
}

enum class Battery { None, Charging, Low };

// Rows are filled by position, so the member order is part of the table's format. Members from
// `corner` on have defaults, which lets a row stop early; to set a late one, all those before it
// must be written out, as row 52 does to reach `shared`.
struct Row {
  int number;  // of the device ID
  DeviceType type;
  const char* location;  // null: none
  const char* nickName;
  DeviceState state;
  BatchControlType batch;
  CornerMarkType corner = CornerMarkType::None;
  Data data = Data::None;
  Battery battery = Battery::None;
  AlarmState alarm = AlarmState::NO_ALARM;
  bool shared = false;
};

using T = DeviceType;
using S = DeviceState;
using B = BatchControlType;
using C = CornerMarkType;

// Room0 .. Room2 are the base room name followed by the number.
const Row kRows[] = {
    {0, T::Hubs, "Room1", "网关", S::OFF, B::Other, C::BlueTooth},
    {1, T::Sensor, "Room0", "运动传感器", S::ON, B::Other, C::None, Data::SensorA, Battery::Charging,
     AlarmState::Critical},
    {2, T::Plug, "Room0", "插座", S::ON, B::Power, C::None, Data::None, Battery::Charging},
    {3, T::Light, "Room1", "吸顶灯12", S::OFF, B::Light, C::BlueToothError, Data::CeilingLight},
    {4, T::Robot, "Room0", "扫地机", S::ON, B::Other, C::None, Data::None, Battery::Low},
    {5, T::Camera, "Room0", "摄像头", S::OFF_LINE, B::Security},
    {6, T::Plug, "Room0", "插座2", S::OFF_LINE, B::Environment},
    {7, T::Sensor, "Room0", "温湿度传感器", S::OFF_LINE, B::Other, C::None, Data::SensorB},
    {8, T::Light, "Room0", "吸顶灯1", S::ON, B::Light, C::Remote, Data::CeilingLight},
    {9, T::Light, "Room1", "吸顶灯11", S::ON, B::Light, C::BlueToothConnecting, Data::CeilingLight},
    {10, T::Robot, "Room0", "扫地机2", S::OFF_LINE, B::Other},
    {11, T::Light, "Room1", "吸顶灯2", S::OFF, B::Light, C::BlueToothOffline, Data::CeilingLight},
    {12, T::Light, "Room1", "吸顶灯10", S::OFF, B::Light, C::None, Data::CeilingLight},
    {13, T::Unkonw, nullptr, "未知", S::OFF_LINE, B::Unkonw},
    {15, T::Light, "Room0", "聚光灯", S::OFF, B::Light, C::Matter, Data::SpotLight},
    {16, T::Sensor, "Room0", "运动传感器3", S::OFF_LINE, B::Other, C::None, Data::SensorC},
    {17, T::Light, "Room0", "吸顶灯5", S::OFF_LINE, B::Light},
    {18, T::Light, "Room0", "吸顶灯4", S::OFF, B::Light, C::None, Data::CeilingLight},
    {19, T::Camera, "Room1", "摄像头3", S::OFF_LINE, B::Security},
    {20, T::Group, "Room2", "设备组", S::OFF, B::Other, C::None, Data::CeilingLight},
    {21, T::Switch, "Room2", "Switch", S::ON, B::Switch},
    {30, T::Light, "Room2", "吸顶灯13", S::OFF, B::Light, C::None, Data::CeilingLight},
    {31, T::Light, "Room2", "吸顶灯14", S::OFF, B::Light, C::None, Data::CeilingLight},
    {32, T::Light, "Room2", "吸顶灯15", S::OFF, B::Light, C::None, Data::CeilingLight},
    {50, T::Camera, "", "摄像头50", S::OFF, B::Security},
    {51, T::Camera, nullptr, "摄像头51", S::OFF, B::Security},
    {52, T::Camera, nullptr, "摄像头52", S::OFF, B::Security, C::None, Data::None, Battery::None, AlarmState::NO_ALARM,
     true},
    {53, T::Remote, "Room1", "Remote", S::ON, B::Other},
};

// Expands one table row. Optional parts are assigned only when the row asks for them, so a device
// without battery or data keeps the record's own defaults there.
NativeDevice MakeDevice(const Row& row) {
  NativeDevice d;
  d.deviceID = "device" + std::to_string(row.number);
  d.deviceMIC = "testMIC" + std::to_string(row.number);
  d.deviceType = row.type;
  // A null location leaves the ID unset, while an empty string sets it to an empty ID. Rows 50 and
  // 51 differ in just this, though both end up with the bare prefix as location name.
  if (row.location) d.locationID = row.location;
  // Must follow the locationID assignment, since it reads it back: "Room1" gives "房间Room1".
  d.locationName = "房间" + d.locationID.value_or("");
  d.nickName = row.nickName;
  d.state = row.state;
  d.batchControlType = row.batch;
  d.cornerMarkType = row.corner;
  d.alarm = row.alarm;
  d.isShared = row.shared;
  d.isSupportIoTCloud = true;
  if (row.battery == Battery::Charging) d.batteryInfo = BatteryInfo{0.6f, true, false};
  if (row.battery == Battery::Low) d.batteryInfo = BatteryInfo{0.15f, false, true};
  if (row.data != Data::None) d.deviceData = DataText(row.data);
  const std::string_view icon = IconFileName(row.type);
  // The typeless row 13 has no icon file, so neither icon field is assigned.
  if (!icon.empty()) {
    d.iconOn = std::string(icon);
    // Only lights have a separate off image: a light gets "light.png" and "lightOff.png", a plug
    // gets "plug.png" twice.
    d.iconOff = std::string(row.type == DeviceType::Light ? kLightOffIcon : icon);
  }
  return d;
}

}  // namespace

std::vector<NativeRoom> MakeSampleRooms() {
  std::vector<NativeRoom> rooms;
  for (int i = 0; i < kSampleRoomCount; ++i) {
    const std::string name = std::string(kBaseRoomName) + std::to_string(i);
    rooms.emplace_back(name, name);
  }
  return rooms;
}

std::vector<NativeDevice> MakeSampleDevices() {
  std::vector<NativeDevice> devices;
  for (const Row& row : kRows) devices.push_back(MakeDevice(row));
  return devices;
}

// The views point at string literals, so they stay valid for the whole run and callers may keep
// them.
std::string_view IconFileName(DeviceType type) {
  switch (type) {
    case DeviceType::Hubs:
      return "hub.png";
    case DeviceType::Sensor:
      return "sensor.png";
    case DeviceType::Plug:
      return "plug.png";
    case DeviceType::Robot:
      return "root_robot.png";
    case DeviceType::Light:
      return "light.png";
    case DeviceType::Switch:
      return "switch.png";
    case DeviceType::Group:
      return "group_icon.png";
    case DeviceType::Remote:
      return "hub_device.png";
    case DeviceType::Camera:
      return "camera.png";
    default:
      return {};
  }
}

// Names come out in order of first use in the table, starting with "hub.png", "sensor.png",
// "plug.png".
std::vector<std::string> SampleIconFiles() {
  std::vector<std::string> files;
  auto add = [&](std::string_view name) {
    // The linear search drops repeats, and the empty test drops the typeless row's missing icon.
    if (!name.empty() && std::find(files.begin(), files.end(), name) == files.end()) files.emplace_back(name);
  };
  for (const Row& row : kRows) {
    add(IconFileName(row.type));
    // Mirrors the iconOff choice in MakeDevice; change both together or a device will name a file
    // absent from this list.
    if (row.type == DeviceType::Light) add(kLightOffIcon);
  }
  return files;
}

DashboardContext SampleDashboardContext(const std::filesystem::path& dataFolder) {
  DashboardContext context;
  context.userId = "user123";
  context.familyId = "family123";
  // The file name repeats userId and familyId from above as literals, so changing either ID means
  // changing it here too. Only the path is composed; the file is not opened.
  context.floorPlanPath = (dataFolder / "building" / "user123_family123.json").string();
  context.deviceIconCacheDirectory = NativeDevice::IconCacheDefaultDirectory().string();
  context.floorPlanVersion = "123456";
  context.lastUpdateDigest = "123456";
  context.lastUpdateVersion = 0;
  context.isOldVersion = false;
  return context;
}

}  // namespace quill::desktop
