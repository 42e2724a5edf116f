// The fake host's sample home: rooms, devices, the dashboard context and the device icon files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_records.h"
#include "host/native_device.h"

namespace quill::desktop {

inline constexpr std::string_view kBaseRoomName = "Room";
inline constexpr int kSampleRoomCount = 30;
// The sample files' folder below the data folder.
inline constexpr std::string_view kSampleResourceFolder = "Resource_no_packing/Debug";
inline constexpr std::string_view kLightOffIcon = "lightOff.png";
inline constexpr std::string_view kRobotMapPreview = "robot_map.png";

// Rooms "Room0" .. "Room29", name and ID alike.
std::vector<NativeRoom> MakeSampleRooms();

// The 28 sample devices with their location names and icon file names (iconOn the type's file,
// iconOff the same or "lightOff.png" for lights; none for the typeless device).
std::vector<NativeDevice> MakeSampleDevices();

// The icon file of a device type; empty for a type without one.
std::string_view IconFileName(DeviceType type);
// Every icon file the sample devices use, each once.
std::vector<std::string> SampleIconFiles();

// userId "user123", familyId "family123", the building file <dataFolder>/building/
// user123_family123.json, the default icon cache folder, version and digest "123456".
DashboardContext SampleDashboardContext(const std::filesystem::path& dataFolder);

}  // namespace quill::desktop
