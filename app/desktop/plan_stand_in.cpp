/*
 * Serves the floor scene as its controller, with sizes measured through a single orthographic
 * camera. The constructor takes the camera's size as zoom 1 and registers the object as the
 * current instance; SetZoom then resizes the camera, and the conversions follow.
 */
#include "desktop/plan_stand_in.h"

#include <algorithm>

#include "engine/scene/camera.h"
#include "floor_scene/plan_camera.h"

namespace quill::desktop {

DesktopPlanController::DesktopPlanController(engine::Camera& camera2D)
    : camera_(&camera2D),
      baseSize_(camera2D.orthographicSize),
      users_(std::make_unique<UserCache>("desktop", std::make_shared<engine::MemoryKeyValueStore>())) {
  initialLineWidth_ = ScreenSizeToWorld2D(2);
  SetInstance(this);
}

DesktopPlanController::~DesktopPlanController() {
  // Leaves a controller registered later in place.
  if (instance() == this) SetInstance(nullptr);
}

void DesktopPlanController::SetZoom(float zoom) {
  zoom_ = std::clamp(zoom, 0.25f, 4.0f);
  // A base size of 10 at zoom 2 becomes 5. Listeners are told afterwards, so they measure with the
  // new size.
  camera_->orthographicSize = baseSize_ / zoom_;
  onFloor2DScaleChangedAction.Invoke(zoom_);
}

float DesktopPlanController::ScreenSizeToWorld2D(float screenSize) { return ScreenSizeToWorld(*camera_, screenSize); }

float DesktopPlanController::World2DSizeToScreen(float worldSize) { return WorldSizeToScreen(*camera_, worldSize); }

float DesktopPlanController::InverseTransformScreenSize(const engine::Transform& transform, float screenSize) {
  return InverseTransformWorldSize(transform, ScreenSizeToWorld2D(screenSize), zoom_);
}

// Two pixels wide when zoomed out, but never thinner in world units than at zoom 1, so lines
// thicken on screen when zoomed in.
float DesktopPlanController::wall2DLineWidth() { return std::max(initialLineWidth_, ScreenSizeToWorld2D(2)); }

}  // namespace quill::desktop
