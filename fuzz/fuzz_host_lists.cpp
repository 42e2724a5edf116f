// The host's device, room and robot map lists applied to a live floor view and the editor's pick
// menu. The input is up to three host answers cut at 0x1E bytes: the device list (the answer to
// fetchAllDeviceList, sent again as the updateDeviceState command and as the robot list), the
// room list (fetchAllRoomList) and a robot's map list (fetchRobotMapList). Checked: nothing
// throws out of the module; the building still writes and reads back to the same text; every
// device icon path the views would open stays inside the host's icon folder; log records stay
// within their bound.
#include <filesystem>
#include <string>

#include "floor_scene/device_element.h"
#include "fuzz_editor_world.h"
#include "host/native_device.h"

QUILL_FUZZ_QUIET()

namespace {

using quill::fuzz::Fail;

void CheckIconPath(const quill::NativeDevice& device, const std::filesystem::path& folder) {
  for (const auto state : {quill::DeviceState::ON, quill::DeviceState::OFF, quill::DeviceState::OFF_LINE}) {
    const auto path = device.GetStatusIconPath(state, folder);
    if (!path) continue;
    const std::filesystem::path inside = path->lexically_normal().lexically_relative(folder.lexically_normal());
    if (inside.empty() || *inside.begin() == ".." || inside.is_absolute()) Fail("an icon path leaves the icon folder");
  }
}

void Run(const std::vector<std::string>& parts) {
  quill::fuzz::EditorWorld world;
  const std::string& devices = parts[0];
  const std::string& rooms = parts[1];
  const std::string& maps = parts[2];

  // Entering editing asked for the host's rooms and devices: the pick menu fills from them.
  world.Answer("fetchAllRoomList", rooms);
  world.Answer("fetchAllDeviceList", devices);
  world.editor->RefreshPickRoomOpeningMenu(false);
  world.editor->RefreshPickDeviceMenu(false);
  world.Frames(0.05f);
  // The same list as a state update of the shown floor.
  quill::fuzz::EditorWorld::Command("updateDeviceState", devices);
  world.Frames(0.05f);
  // The robot list from the device list, and every robot's maps.
  const size_t before = world.host->calls.size();
  world.editor->GotoChooseRobotDeviceOrRobotMap({}, false);
  world.Frames(0.2f);
  world.Answer("fetchAllDeviceList", devices, before);
  world.Answer("fetchRobotMapList", maps, before);
  world.Frames(0.1f);
  world.editor->DestroyAllPopupController();
  world.Frame();

  world.CheckBuildingRoundTrip();
  const std::filesystem::path folder = quill::fuzz::EditorWorld::IconFolder();
  for (const auto& device : world.controller->featchedDevices)
    if (device) CheckIconPath(device->deviceInfo(), folder);
  if (quill::FloorDisplayer* view = world.controller->currentDisplayer()) {
    for (const auto& element : view->deviceElements())
      if (element && element->device()) CheckIconPath(element->device()->deviceInfo(), folder);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;  // the lists' readers have their own target; keep runs short
  quill::fuzz::RunGuarded(data, size, 3, Run);
  return 0;
}
