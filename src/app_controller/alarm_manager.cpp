/*
 * Keeps the list of floors in critical alarm and drives two displays from it, the side menu and
 * the flash. OnDeviceUpdate rebuilds the list and hands the menu a pointer to it, not a copy.
 * ShowAlarm and HidenAlarm don't rescan the devices, so they act on what the last update found.
 */
#include "app_controller/alarm_manager.h"

#include "app_controller/app_controller.h"
#include "app_controller/dashboard_side_menu.h"
#include "model/device_model.h"
#include "model/floor_model.h"
#include "model/room_model.h"
#include "services/zent_logger.h"

namespace quill {

bool AlarmManager::IsMain3D() {
  const AppController* c = AppController::sharedInstance();
  return c && c->previewMode() == BuildingPreviewMode::Preview3DInteractable;
}

void AlarmManager::Setup() {
  if (!_leftSideMenuneMgr && leftSideMenue) _leftSideMenuneMgr = leftSideMenue->GetComponent<LeftSideMenuneMgr>();
}

void AlarmManager::OnDeviceUpdate(const std::vector<std::shared_ptr<FloorModel>>& floors) {
  _alarmFloors.clear();
  for (const auto& floor : floors) {
    if (!floor) continue;
    for (const auto& room : floor->rooms) {
      if (!room) continue;
      for (const auto& device : room->deviceModels)
        if (device && device->deviceInfo().alarm == AlarmState::Critical) _alarmFloors.push_back(floor->name);
    }
  }
  Setup();
  if (_leftSideMenuneMgr) _leftSideMenuneMgr->SetAlarmFloors(&_alarmFloors);
  // Outside the main 3D view the flash is left as it is; ShowAlarm and HidenAlarm handle it on
  // page switches.
  if (IsMain3D() && alarmFlash) alarmFlash->SetActive(!_alarmFloors.empty());
}

void AlarmManager::ShowAlarm() {
  if (!IsMain3D() || _alarmFloors.empty()) return;
  ZentLogger::Log("showAlarm");
  if (alarmFlash) alarmFlash->SetActive(true);
}

void AlarmManager::HidenAlarm() {
  // A request to hide is ignored while the main 3D view still has an alarm to show.
  if (IsMain3D() && !_alarmFloors.empty()) return;
  ZentLogger::Log("hidenAlarm");
  if (alarmFlash) alarmFlash->SetActive(false);
}

}  // namespace quill
