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

void AppController::SetRenderQuality(RenderQualityLevel level, bool isRecommendLevel) {
  if (isRecommendLevel) _recommendQualityLevel = level;
  ZentLogger::LogFormat("SetRenderQuality, cur:{0}, new:{1}", static_cast<int>(_qualityLevel), static_cast<int>(level));
  if (level == _qualityLevel) return;
  _qualityLevel = level;
  onRenderQualityChangedAction.Invoke(level);
}

void AppController::FetchAndUpdateDevices(std::function<void(Result<FetchDeviceResponse>)> callback, bool fromCacheOnly) {
  ZentLogger::Log("FetchAndUpdateDevices");
  deviceListFetcher->FetchDeviceList(std::move(callback), fromCacheOnly);
}

void AppController::DeselectAll() {}

float AppController::ScreenSizeToWorld2D(float screenSize) { return screenSize * RealBuildingSizePerPixel / _floor2DScale; }

float AppController::World2DSizeToScreen(float worldSize) { return worldSize * _floor2DScale / RealBuildingSizePerPixel; }

float AppController::InverseTransformScreenSize(const engine::Transform&, float screenSize) {
  return ScreenSizeToWorld2D(screenSize) * _floor2DScale;
}

float AppController::wall2DLineWidth() { return std::max(_wall2DLineWidth, ScreenSizeToWorld2D(2)); }

void AppController::MoveDecorationElement(DecorationElement*, FingerGestureState, engine::Vector3) {}

void AppController::WallMenuClickDelegate(ToolMenu*, const ToolMenuItem&) {}

ToolMenuClickDelegate AppController::WrapStashCommandMenuClick(ToolMenuClickDelegate toolMenuClickDelegate) {
  return toolMenuClickDelegate;
}

}  // namespace quill
