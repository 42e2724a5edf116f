// The dashboard's side menu, alarm flash and alarm manager on the desktop, set up as the editor
// does when it starts: the menu's floor choice goes to the controller, the floor list is filled on
// each building, every device-state update reaches the alarm marks. With --debug-panels the
// frame-rate text, the group filter buttons and the test panel are added too.
#pragma once

#include <memory>
#include <vector>

#include "app_controller/alarm_manager.h"
#include "app_controller/app_controller.h"
#include "app_controller/dashboard_side_menu.h"
#include "app_controller/debug_panels.h"

namespace quill::desktop {

class DashboardMenu {
 public:
  DashboardMenu(engine::Scene& scene, AppController& controller, bool debugPanels);

  LeftSideMenuneMgr* menu() const { return menu_; }
  AlarmManager* alarms() const { return alarms_; }
  // Fills the floor list from the controller's building (the focus follows through the menu).
  void FillFloorList();
  // A tap on the item of floor `index`; false when the list shows no such item.
  bool TapFloor(int index);
  // A tap on the debug filter button `index`; false without the debug panels.
  bool TapDebugFilter(int index);

 private:
  AppController& controller_;
  LeftSideMenuneMgr* menu_ = nullptr;
  AlarmManager* alarms_ = nullptr;
  TestFilter* filter_ = nullptr;
};

}  // namespace quill::desktop
