// The 2D plan camera: zoom and its limits, the mapping between screen pixels and plan metres, the
// valid area the view stays inside, fitting and centring the current floor, the resize check and
// the edit grid's values.
//
// At zoom s one metre of the plan is 140 x s pixels; the camera's size is originOrthographicSize / s.
#include <algorithm>
#include <cmath>

#include "app_controller/app_controller.h"
#include "engine/base/format.h"
#include "engine/scene/camera.h"
#include "engine/scene/material.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"
#include "engine/tween/routine.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/room_controller.h"
#include "model/building_model.h"
#include "services/zent_logger.h"
#include "ui/style.h"
#include "ui/gui_manager.h"
#include "ui/scene_object_extensions.h"

namespace quill {

namespace {

constexpr float kPixelsPerMetre = 1.0f / AppController::RealBuildingSizePerPixel;  // at zoom 1
constexpr float kFitScreenShare = 0.7f;
constexpr float kGridCellPixels = 70;

// A camera whose viewport has no pixels maps nothing; the conversions then use the zoom alone.
bool CanProject(const engine::Camera* camera) {
  return camera && camera->orthographic && camera->pixelWidth() > 0 && camera->pixelHeight() > 0 && camera->orthographicSize > 0;
}

float ScreenDistance(engine::Vector3 a, engine::Vector3 b) { return engine::Vector2{a.x - b.x, a.y - b.y}.magnitude(); }

}  // namespace

// ---- Conversions ------------------------------------------------------------------------------

float AppController::World2DSizeToScreen(float worldSize) {
  engine::Camera* camera = camera2DRef.get();
  if (!CanProject(camera)) return worldSize * _floor2DScale * kPixelsPerMetre;
  const float px = ScreenDistance(camera->WorldToScreenPoint({worldSize, 0, 0}), camera->WorldToScreenPoint({0, 0, 0}));
  return worldSize < 0 ? -px : px;
}

float AppController::ScreenSizeToWorld2D(float screenSize) {
  engine::Camera* camera = camera2DRef.get();
  if (!CanProject(camera)) return screenSize * RealBuildingSizePerPixel / _floor2DScale;
  const float m = (camera->ScreenToWorldPoint({screenSize, 0, 0}) - camera->ScreenToWorldPoint({0, 0, 0})).magnitude();
  return screenSize < 0 ? -m : m;
}

float AppController::InverseTransformScreenSize(const engine::Transform& transform, float screenSize) {
  return transform.InverseTransformVector({ScreenSizeToWorld2D(screenSize), 0, 0}).x * _floor2DScale;
}

float AppController::wall2DLineWidth() { return std::max(_wall2DLineWidth, ScreenSizeToWorld2D(2)); }

// ---- Zoom -------------------------------------------------------------------------------------

void AppController::AutoFitOrthographicSizeCamera2D() {
  engine::Camera* camera = camera2DRef.get();
  if (!camera) {
    ZentLogger::LogError("AutoFitOrthographicSizeCamera2D: no 2D camera");
    return;
  }
  const float pixels = World2DSizeToScreen(1);
  // A screen without pixels (a minimised window) gives nothing to fit against: keep the size.
  if (CanProject(camera) && pixels > 0 && std::isfinite(pixels)) camera->orthographicSize *= pixels / kPixelsPerMetre;
  originOrthographicSize = camera->orthographicSize;
}

void AppController::SetFloor2DScale(float value) {
  value = std::max(std::min(value, floor2DScaleMax), _floor2DScaleMin);
  if (value == _floor2DScale) return;
  _floor2DScale = value;
  if (engine::Camera* camera = camera2DRef.get(); camera && originOrthographicSize > 0) {
    camera->orthographicSize = originOrthographicSize / value;
  }
  CorrectCamPosition();
  onFloor2DScaleChangedAction.Invoke(value);
}

void AppController::SetFloor2DScaleMin(float value) {
  if (value == _floor2DScaleMin) return;
  _floor2DScaleMin = value;
  if (value > _floor2DScale) SetFloor2DScale(value);
}

void AppController::ScreenResolutionChanged() {
  const engine::ScreenInfo& screen = scene().screen;
  const float longer = static_cast<float>(std::max(screen.width, screen.height));
  SetFloor2DScaleMin(longer * RealBuildingSizePerPixel / ValidAreaWorldSize);
  onScreenResolutionChangedAction.Invoke();
}

void AppController::CheckForResize() {
  CheckForResizeOnce();
  resizeRoutine_ = engine::StartRoutine(*this, ResizeRoutine(this));
}

engine::Routine AppController::ResizeRoutine(AppController* self) {
  while (self->_stay) {
    co_await engine::WaitSeconds{CheckForResizeSeconds};
    if (!self->_stay) break;
    self->CheckForResizeOnce();
  }
}

void AppController::CheckForResizeOnce() {
  const engine::ScreenInfo& screen = scene().screen;
  if (screen.width == _lastWidth && screen.height == _lastHeight) return;
  // A screen with no pixels (minimised) would make the minimum zoom 0: wait for a real size.
  if (screen.width <= 0 || screen.height <= 0) return;
  _lastWidth = screen.width;
  _lastHeight = screen.height;
  ScreenResolutionChanged();
}

void AppController::Floor2DScaleChanged(float) {
  FloorDisplayer* displayer = currentDisplayer();
  if (!displayer) return;
  for (const auto& room : displayer->roomControllers())
    if (room) room->RefreshWhenFloorScaleChanged();
  displayer->refreshDoorView();
}

// ---- The view inside the valid area -----------------------------------------------------------

engine::Vector4 AppController::Camera2dBound() {
  engine::Camera* camera = camera2DRef.get();
  if (!camera) return {};
  const engine::Vector3 p = camera->transform().position();
  const float pixelHeight = camera->pixelHeight();
  const float h = pixelHeight > 0 ? ScreenSizeToWorld2D(pixelHeight) * 0.5f : 0;
  const float w = pixelHeight > 0 ? h * camera->pixelWidth() / pixelHeight : 0;
  return {p.z + h, p.z - h, p.x + w, p.x - w};
}

engine::Vector4 AppController::CameraRectDiffWithValidArea() {
  const engine::Vector4 b = Camera2dBound();
  return {b.x - ValidAreaWorldRect.x, b.y - ValidAreaWorldRect.y, b.z - ValidAreaWorldRect.z, b.w - ValidAreaWorldRect.w};
}

void AppController::CorrectCamPosition() {
  engine::Camera* camera = camera2DRef.get();
  if (!camera) return;
  const engine::Vector4 d = CameraRectDiffWithValidArea();  // (top, bottom, right, left)
  const engine::Vector3 p = camera->transform().position();
  // A view larger than the valid area on an axis overflows both sides; adding both pulls would
  // mirror the camera about the origin, so it is centred on that axis instead.
  float dz = 0;
  if (d.x > 0 && d.y < 0) {
    dz = -p.z;
  } else {
    if (d.x > 0) dz -= d.x;
    if (d.y < 0) dz -= d.y;
  }
  float dx = 0;
  if (d.z > 0 && d.w < 0) {
    dx = -p.x;
  } else {
    if (d.z > 0) dx -= d.z;
    if (d.w < 0) dx -= d.w;
  }
  if (dx != 0 || dz != 0) camera->transform().Translate({dx, 0, dz});
}

// ---- Fit and align ----------------------------------------------------------------------------

// Floor bounds are in the floor view's own frame: a floor view centred by LookAtCenter sits at
// -FloorCenter under the controller, so the controller's transform alone would miss that shift.
const engine::Transform& AppController::FloorBoundsFrame() {
  const auto& building = abstractLayer.buildingModel();
  if (building && building->selectedFloorIndex >= 0 &&
      building->selectedFloorIndex < static_cast<int>(floorDisplayers_.size()) &&
      floorDisplayers_[building->selectedFloorIndex]) {
    return floorDisplayers_[building->selectedFloorIndex]->transform();
  }
  return transform();
}

engine::Rect AppController::camera2DPlanArea() const {
  if (planArea_.width > 0 && planArea_.height > 0) return planArea_;
  const engine::ScreenInfo& screen = const_cast<AppController*>(this)->scene().screen;
  return {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

void AppController::FitCamera2DViewport() {
  engine::Camera* camera = camera2DRef.get();
  if (!camera) return;
  const engine::ScreenInfo& screen = scene().screen;
  const float sw = static_cast<float>(screen.width), sh = static_cast<float>(screen.height);
  if (sw <= 0 || sh <= 0) return;
  engine::Rect area{0, 0, sw, sh};
  if (camera2DFreeArea) {
    const engine::Rect free = camera2DFreeArea();
    // A free area too small to show a plan (a screen full of chrome) leaves the whole screen.
    if (free.width >= 0.25f * sw && free.height >= 0.25f * sh) {
      const float x0 = std::clamp(free.xMin(), 0.0f, sw), y0 = std::clamp(free.yMin(), 0.0f, sh);
      const float x1 = std::clamp(free.xMax(), x0, sw), y1 = std::clamp(free.yMax(), y0, sh);
      area = engine::Rect::MinMaxRect(x0, y0, x1, y1);
    }
  }
  planArea_ = area;
  // The camera keeps the whole screen (the plan and its grid draw under the chrome too); its view
  // axis moves to the area's middle, so the camera's position is what shows there.
  const engine::Rect view = camera->pixelRect();
  if (view.width <= 0 || view.height <= 0) return;
  const engine::Vector2 c = area.center(), v = view.center();
  const engine::Vector2 shift{(c.x - v.x) / view.width, (c.y - v.y) / view.height};
  if (camera->lensShift == shift) return;
  camera->lensShift = shift;
  CorrectCamPosition();
}

void AppController::KeepRoomInView2D(RoomController& room) {
  engine::Camera* camera = camera2DRef.get();
  if (!CanProject(camera) || !camera->isActiveAndEnabled()) return;
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (engine::Vector2 p : room.FloorPoints()) {
    const engine::Vector3 s = camera->WorldToScreenPoint(room.transform().TransformPoint({p.x, 0, p.y}));
    x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
  }
  if (!(x1 >= x0) || !(y1 >= y0)) return;
  const engine::Rect view = camera2DPlanArea();
  const float margin = std::min(24.0f, std::min(view.width, view.height) / 8);
  // The shift of the room on the screen that brings it in, along one axis.
  auto shift = [margin](float lo, float hi, float viewLo, float viewHi) {
    const float a = viewLo + margin, b = viewHi - margin;
    if (hi - lo > b - a) return (a + b) / 2 - (lo + hi) / 2;
    if (lo < a) return a - lo;
    if (hi > b) return b - hi;
    return 0.0f;
  };
  const float dx = shift(x0, x1, view.xMin(), view.xMax());
  const float dy = shift(y0, y1, view.yMin(), view.yMax());
  if (dx == 0 && dy == 0) return;
  // Moving the room by (dx, dy) on the screen is moving the camera the other way in the world.
  const engine::Vector2 c = view.center();
  const engine::Vector3 from = camera->ScreenToWorldPoint({c.x, c.y, 1});
  const engine::Vector3 to = camera->ScreenToWorldPoint({c.x + dx, c.y + dy, 1});
  engine::Transform& t = camera->transform();
  t.SetPosition(t.position() - engine::Vector3{to.x - from.x, 0, to.z - from.z});
  CorrectCamPosition();
}

void AppController::AdjustFloor2DToFitScreen() {
  FitCamera2DViewport();
  const engine::Bounds b = abstractLayer.GetFloorBounds();
  if (b.size() == engine::Vector3{}) return;
  engine::Camera* camera = camera2DRef.get();
  if (!CanProject(camera)) return;
  const engine::Transform& frame = FloorBoundsFrame();
  const engine::Vector3 lo = camera->WorldToScreenPoint(frame.TransformPoint(b.min()));
  const engine::Vector3 hi = camera->WorldToScreenPoint(frame.TransformPoint(b.max()));
  const float spanX = std::fabs(hi.x - lo.x);
  const float spanY = std::fabs(hi.y - lo.y);
  // The share is of the plan's area: the part of the screen the chrome leaves free. A floor
  // that is a line on the screen fits along its other direction only.
  float factor = INFINITY;
  const engine::Rect area = camera2DPlanArea();
  if (spanX > 0) factor = std::min(factor, area.width / spanX);
  if (spanY > 0) factor = std::min(factor, area.height / spanY);
  if (!std::isfinite(factor) || factor <= 0) return;
  SetFloor2DScale(_floor2DScale * factor * kFitScreenShare);
}

void AppController::AdjustFloor2DToAlignScreenCenter() {
  FitCamera2DViewport();
  const engine::Bounds b = abstractLayer.GetFloorBounds();
  if (b.size() == engine::Vector3{}) return;
  engine::Camera* camera = camera2DRef.get();
  if (!camera) return;
  const engine::Vector3 c = FloorBoundsFrame().TransformPoint(b.center);
  const engine::Vector3 p = camera->transform().position();
  camera->transform().SetPosition({c.x, p.y, c.z});
  CorrectCamPosition();
}

// ---- The edit grid ----------------------------------------------------------------------------

void AppController::StartCamera2D() {
  auto planeMaterial = [](engine::SceneObject* plane) -> std::shared_ptr<engine::Material> {
    engine::Renderer* renderer = plane ? plane->GetComponentOfKind<engine::Renderer>() : nullptr;
    return renderer ? renderer->sharedMaterial() : nullptr;
  };
  material = planeMaterial(fullScreenGridPlane.get());
  materialBg = planeMaterial(fullWorldPlane.get());
  SetupFullScreenGrid();
}

void AppController::SetupFullScreenGrid() {
  if (material) {
    const engine::Bounds bounds = SceneObjectExtensions::GetMaxBounds(fullScreenGridPlane.get());
    material->SetFloat("_Scale", World2DSizeToScreen(bounds.extents.x * 2) / kGridCellPixels);
  } else {
    ZentLogger::LogError("SetupFullScreenGrid: the grid plane has no material");
  }
  UpdateEditGridBgColor(CurrentThemeIsDark());
}

namespace {
// The editing grid's background.
engine::Color GridBackground(bool isDarkMode) { return engine::Color::FromRgb(isDarkMode ? 0x303033 : 0xF2F2F2); }
}  // namespace

engine::Color AppController::planBackdropColor(bool isDark) const {
  const engine::SceneObject* grid = fullScreenGridPlane.get();
  if (grid && grid->activeInHierarchy()) return GridBackground(isDark);
  return style::ColorOf(style::Role::PlanBackground, isDark);
}

void AppController::UpdateEditGridBgColor(bool isDarkMode) {
  if (material) {
    material->SetFloat("_Thickness", isDarkMode ? 0.0004f : 0.0002f);
    material->SetColor("_BackgroundColor", GridBackground(isDarkMode));
    material->SetColor("_SecondaryColor", engine::Color::FromRgb(isDarkMode ? 0x3B3B3B : 0xE6E6E6));
  }
  if (materialBg) {
    const engine::Color bg = engine::Color::FromRgb(isDarkMode ? 0x000000 : 0xE6E6E6);
    materialBg->SetColor("_BackgroundColor", bg);
    materialBg->SetColor("_SecondaryColor", bg);
  }
}

}  // namespace quill
