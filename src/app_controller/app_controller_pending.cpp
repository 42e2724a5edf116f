// Members whose behaviour belongs to later work (2D camera and zoom, render quality, devices,
// element dispatch, snapping, menus). They keep their names and do the least that is safe, so the
// host's commands and the floor scene can call them now.
#include "app_controller/app_controller.h"
#include "engine/base/format.h"
#include "model/building_model.h"
#include "services/zent_logger.h"

namespace quill {

void AppController::FilterDevice(const InvokeQuillFilterDevice&) { ZentLogger::Log("FilterDevice"); }

void AppController::SetAllDevicesShow(bool needShow) { ZentLogger::Log(engine::Format("SetAllDevicesShow:{0}", needShow)); }

void AppController::BatchUpdateDevicesState(const InvokeQuillUpdateDeviceState& invokeQuillUpdate) {
  deviceListFetcher->RefreshCachedDevices(invokeQuillUpdate.devices, invokeQuillUpdate.forceRefreshDeviceListCaches);
  if (!abstractLayer.buildingModel()) ZentLogger::LogError("RefreshAllDevice return, has not building.");
}

void AppController::DeleteDevice(const std::string& deviceId) { ZentLogger::Log("DeleteDevice: " + deviceId); }

void AppController::FetchAndUpdateDevices(std::function<void(Result<FetchDeviceResponse>)> callback, bool fromCacheOnly) {
  ZentLogger::Log("FetchAndUpdateDevices");
  deviceListFetcher->FetchDeviceList(std::move(callback), fromCacheOnly);
}

void AppController::DeselectAll() {}

engine::Vector3 AppController::WallPanningAdsorbDelegate(RoomController*, const std::shared_ptr<LinearWallModel>&,
                                                         engine::Vector3 panDiff, FingerGestureState) {
  return panDiff;
}

void AppController::MoveDecorationElement(DecorationElement*, FingerGestureState, engine::Vector3) {}

void AppController::WallMenuClickDelegate(ToolMenu*, const ToolMenuItem&) {}

ToolMenuClickDelegate AppController::WrapStashCommandMenuClick(ToolMenuClickDelegate toolMenuClickDelegate) {
  return toolMenuClickDelegate;
}

}  // namespace quill
