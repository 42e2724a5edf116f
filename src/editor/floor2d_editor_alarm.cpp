// The dashboard chrome the editor drives: the alarm marks, the side menu's floor lists and buttons
// per view mode, and the 3D camera's pose kept across the preview and the pages.
#include "app_controller/alarm_manager.h"
#include "app_controller/app_controller.h"
#include "app_controller/dashboard_side_menu.h"
#include "app_controller/free_camera.h"
#include "editor/floor2d_editor.h"
#include "model/building_model.h"
#include "services/zent_logger.h"

namespace quill {

// Looks the component up on each call and gives null when the reference is unset or its object
// carries no such component, so each caller tests the result.
LeftSideMenuneMgr* Floor2DEditor::sideMenu() const {
  engine::SceneObject* o = leftSideMenue.get();
  return o ? o->GetComponent<LeftSideMenuneMgr>() : nullptr;
}

FreeCamera* Floor2DEditor::freeCamera3D() const {
  // The cast also gives null when the controller's camera component is of another type.
  AppController* c = controller();
  return c ? dynamic_cast<FreeCamera*>(c->freeCameraComponent.get()) : nullptr;
}

void Floor2DEditor::ShowAlarmFlash(bool show) {
  AlarmManager* alarms = alarmManager.get();
  if (!alarms) return;
  if (show) alarms->ShowAlarm();
  else alarms->HidenAlarm();
}

void Floor2DEditor::AlarmManagerDeviceUpdate(const std::vector<std::shared_ptr<FloorModel>>& floors) {
  if (AlarmManager* alarms = alarmManager.get()) alarms->OnDeviceUpdate(floors);
}

void Floor2DEditor::SetSideMenuFloorList(int selected) {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  const auto& building = data->buildingModel();
  // A missing building and one without floors take the same path.
  const bool empty = !building || building->isEmpty();
  LeftSideMenuneMgr* menu = sideMenu();
  // An index outside the floors is dropped here: with three floors, 0 to 2 are chosen, while -1 or
  // 3 does nothing.
  if (!menu) {
    // No menu to choose through: the floor is chosen here.
    if (empty) c->OnChouseFloor(AreaType::EMPTY, -1);
    else if (selected >= 0 && selected < building->floorCount()) c->OnChouseFloor(AreaType::FLOOR, selected);
    return;
  }
  // This return must stay ahead of the code below, which dereferences a building that may be null
  // here.
  if (empty) {
    menu->SetFloorList(nullptr, 0);
    return;
  }
  menu->SetFloorList(&building->floors, selected);
  // The rebuilt items carry no alarm marks yet.
  AlarmManagerDeviceUpdate(building->floors);
}

void Floor2DEditor::SetSideMenuPreviewFloorList(int selected) {
  ALDataContext* data = context();
  const auto building = data ? data->buildingModel() : nullptr;
  LeftSideMenuneMgr* menu = sideMenu();
  // Without a menu the preview is entered directly, even when there is no context or building.
  if (!menu) {
    OnEnterPreview(selected);
    return;
  }
  menu->SetPreviewFloorList(building ? &building->floors : nullptr, selected);
  if (building) AlarmManagerDeviceUpdate(building->floors);
}

// Three outcomes: the interactable 3D view shows the menu with both buttons, Preview2D hides the
// menu, and any other mode keeps the menu without those buttons.
void Floor2DEditor::LayoutSideMenuForMode(BuildingPreviewMode previewMode) {
  LeftSideMenuneMgr* menu = sideMenu();
  if (!menu) return;
  const bool main = previewMode == BuildingPreviewMode::Preview3DInteractable;
  menu->ShowRefreshIcon(main);
  if (engine::SceneObject* icon = menu->switchRenderIcon) {
    // The icon's parent is switched as the button, unless that parent is the menu's own object:
    // hiding it would take the whole menu away, so then only the icon is switched.
    engine::SceneObject* button = icon->parent();
    (button && button != &menu->gameObject() ? button : icon)->SetActive(main);
  }
  menu->SetActive(previewMode != BuildingPreviewMode::Preview2D);
}

void Floor2DEditor::SaveCameraPose(bool cacheForLookDown) {
  FreeCamera* camera = freeCamera3D();
  if (!camera) return;
  camera->saveCurrentPosition();
  ALDataContext* data = context();
  // Caching while looking down would replace the pose to return to with the top-down one.
  if (cacheForLookDown && data && !data->isLookDown) camera->CachePositionInfo();
}

void Floor2DEditor::AlignLookDownAndRestorePose() {
  ALDataContext* data = context();
  FreeCamera* camera = freeCamera3D();
  if (LeftSideMenuneMgr* menu = sideMenu(); menu && data && menu->isLookDown() != data->isLookDown) {
    menu->SetIocnImage();
    if (camera) camera->SwitchLookDown(data->isLookDown, false);
  }
  // Runs last, so the remembered pose wins over any move made by the switch above; it also runs
  // when no switch was needed.
  if (camera) camera->applySavedPosition();
}

}  // namespace quill
