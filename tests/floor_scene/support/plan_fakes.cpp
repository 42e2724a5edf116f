/*
 * Implements the fake controller's conversions, events and recorders. Setters store the new value
 * before raising the event, so handlers that read the controller back see the new state. Sizes go
 * through the 2D camera when a test has set one, and otherwise through worldPerPixel and the zoom.
 */
#include "floor_scene/support/plan_fakes.h"

#include "floor_scene/plan_camera.h"

namespace quill::testing {

FakePlanController::FakePlanController() : users_(std::make_unique<UserCache>("tester", store_)) {
  // With the defaults this is 2 * 0.01 / 1 = 0.02; a test that changes worldPerPixel afterwards
  // has to call RecordInitialLineWidth.
  initialLineWidth_ = ScreenSizeToWorld2D(2);
}

FakePlanController::~FakePlanController() {
  // Another controller may have been registered since, and must stay registered.
  if (instance() == this) SetInstance(nullptr);
}

void FakePlanController::SetZoom(float zoom) {
  zoom_ = zoom;
  onFloor2DScaleChangedAction.Invoke(zoom);
}

void FakePlanController::SetQuality(RenderQualityLevel level) {
  quality = level;
  onRenderQualityChangedAction.Invoke(level);
}

void FakePlanController::SetOrientation(bool isLandscape) {
  landscape = isLandscape;
  onScreenOrientationChangedAction.Invoke(isLandscape);
}

float FakePlanController::ScreenSizeToWorld2D(float screenSize) {
  if (plan2DCamera) return ScreenSizeToWorld(*plan2DCamera, screenSize);
  // At 0.01 units a pixel and zoom 2, 2 pixels are 0.01 units; World2DSizeToScreen turns that back
  // into 2.
  return screenSize * worldPerPixel / zoom_;
}

float FakePlanController::World2DSizeToScreen(float worldSize) {
  if (plan2DCamera) return WorldSizeToScreen(*plan2DCamera, worldSize);
  return worldSize * zoom_ / worldPerPixel;
}

float FakePlanController::InverseTransformScreenSize(const engine::Transform& transform, float screenSize) {
  return InverseTransformWorldSize(transform, ScreenSizeToWorld2D(screenSize), zoom_);
}

// The recorded width is the lower limit: from 0.02, zoom 2 still gives 0.02, while zoom 0.5 widens
// the line to 0.04.
float FakePlanController::wall2DLineWidth() { return std::max(initialLineWidth_, ScreenSizeToWorld2D(2)); }

engine::Vector3 FakePlanController::WallPanningAdsorbDelegate(RoomController* panRoomController,
                                                              const std::shared_ptr<LinearWallModel>& wall,
                                                              engine::Vector3 panDiff, FingerGestureState state) {
  // Records the move as asked for, not the snapped one that is returned.
  wallPanCalls.push_back({panRoomController, wall, panDiff, state});
  return snappedWallMove.value_or(panDiff);
}

void FakePlanController::MoveDecorationElement(DecorationElement* element, FingerGestureState state,
                                               engine::Vector3 panDiff) {
  decorationMoves.push_back({element, state, panDiff});
}

void FakePlanController::WallMenuClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem) {
  wallMenuClicks.push_back(clickItem);
}

ToolMenuClickDelegate FakePlanController::WrapStashCommandMenuClick(ToolMenuClickDelegate toolMenuClickDelegate) {
  // The handler holds this fake by pointer, so it must not be called after the fake is gone.
  // Clicks are counted even when the wrapped handler is empty.
  return [this, inner = std::move(toolMenuClickDelegate)](ToolMenu* menu, const ToolMenuItem& item) {
    ++wrappedMenuClicks;
    if (inner) inner(menu, item);
  };
}

}  // namespace quill::testing
