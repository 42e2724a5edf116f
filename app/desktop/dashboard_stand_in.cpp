/*
 * Turns each dashboard context update into a fixed run of controller calls that ends on the
 * selected floor, or on the empty area when the building has none.
 */
#include "desktop/dashboard_stand_in.h"

#include "model/building_model.h"

namespace quill::desktop {

DashboardStandIn::DashboardStandIn(AppController& controller, engine::SceneObject& object)
    : controller_(controller), object_(&object) {
  // The handler captures this, so the object must not move and must outlive the updates.
  controller_.onDashboardContextUpdate = [this](const DashboardContext& previous, const DashboardContext& info) {
    OnDashboardContextUpdate(previous, info);
  };
}

void DashboardStandIn::OnDashboardContextUpdate(const DashboardContext&, const DashboardContext&) {
  controller_.ResetDeviceListFetcher();
  AppController::SetCurrentPage(Page::Main);
  controller_.SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
  controller_.ReloadBuilding(nullptr, true);
  const auto& building = controller_.abstractLayer.buildingModel();
  // Without floors there is no index to select, so -1 goes out and no devices are fetched.
  if (building->floors.empty()) {
    controller_.OnChouseFloor(AreaType::EMPTY, -1);
    return;
  }
  controller_.FetchAndUpdateDevices({}, false);
  controller_.OnChouseFloor(AreaType::FLOOR, building->selectedFloorIndex);
}

void DashboardStandIn::AlarmManagerDeviceUpdate(const std::vector<std::shared_ptr<FloorModel>>&) {}

}  // namespace quill::desktop
