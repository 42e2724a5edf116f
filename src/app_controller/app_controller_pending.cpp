// Members whose behaviour belongs to later work (2D camera and zoom, render quality, devices,
// element dispatch, snapping, menus). They keep their names and do the least that is safe, so the
// host's commands and the floor scene can call them now.
#include "app_controller/app_controller.h"
#include "engine/base/format.h"
#include "model/building_model.h"
#include "services/zent_logger.h"

namespace quill {

void AppController::SetRenderQuality(RenderQualityLevel level, bool isRecommendLevel) {
  if (isRecommendLevel) _recommendQualityLevel = level;
  ZentLogger::LogFormat("SetRenderQuality, cur:{0}, new:{1}", static_cast<int>(_qualityLevel), static_cast<int>(level));
  if (level == _qualityLevel) return;
  _qualityLevel = level;
  onRenderQualityChangedAction.Invoke(level);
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
