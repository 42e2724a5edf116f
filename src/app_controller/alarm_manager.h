// The floors with a device in critical alarm: marked in the side menu's floor list and, in the main
// 3D view, by the alarm flash over the dashboard. The editor forwards every device-state update
// and building reload (OnDeviceUpdate) and its page and view-mode switches (ShowAlarm,
// HidenAlarm). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene_object.h"

namespace quill {

class FloorModel;
class LeftSideMenuneMgr;

class AlarmManager final : public engine::Component {
 public:
  AlarmManager() { SetTicks(false); }

  engine::SceneObject* alarmFlash = nullptr;
  engine::SceneObject* leftSideMenue = nullptr;
  LeftSideMenuneMgr* _leftSideMenuneMgr = nullptr;

  // Takes the side menu on leftSideMenue when none is known yet.
  void Setup();
  void OnDeviceUpdate(const std::vector<std::shared_ptr<FloorModel>>& floors);
  void ShowAlarm();
  void HidenAlarm();
  // One floor name per device in critical alarm, from the last update.
  const std::vector<std::string>& alarmFloors() const { return _alarmFloors; }

 protected:
  void Start() override { Setup(); }

 private:
  static bool IsMain3D();
  std::vector<std::string> _alarmFloors;
};

}  // namespace quill
