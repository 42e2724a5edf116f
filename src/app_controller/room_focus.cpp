/*
 * Lets one room at a time be focused in the 3D view: a double tap toggles the focus, and the
 * camera, the floor outline and the native side follow. AttachTo puts the component on a room's
 * object, Start prepares its line, OnPointerClick counts taps and SetFoucused does the switch. The
 * last outlined target is shared between the components, so showing one outline hides the previous
 * one. SetFoucused gives up without a report when there is no room, when the whole building is
 * being viewed or when the outline to focus has no area.
 */
#include "app_controller/room_focus.h"

#include <cmath>
#include <span>

#include "app_controller/app_controller.h"
#include "app_controller/free_camera.h"
#include "engine/scene/material.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/room_controller.h"
#include "geometry/math_utils.h"
#include "host/native_method_center.h"
#include "model/building_model.h"
#include "model/floor_model.h"
#include "model/room_model.h"
#include "resources/resource_manager.h"
#include "services/zent_logger.h"
#include "store/al_data_context.h"

namespace quill {

namespace {

ALDataContext* DataContext() {
  AppController* app = AppController::sharedInstance();
  return app ? &app->abstractLayer : nullptr;
}

}  // namespace

OutLineTargetComponent& OutLineTargetComponent::AttachTo(RoomController& room) {
  engine::SceneObject& object = room.gameObject();
  // Calling this again for the same room returns the component it already has.
  if (auto* existing = object.GetComponent<OutLineTargetComponent>()) return *existing;
  // The outline: a thin line just above the floor.
  if (!object.GetComponent<engine::LineRenderer>()) {
    auto& line = object.AddComponent<engine::LineRenderer>();
    line.startWidth = line.endWidth = kOutlineWidth;
  }
  return object.AddComponent<OutLineTargetComponent>();
}

// Null until Start has run, so showOutline and hideOutline test it.
engine::LineRenderer* OutLineTargetComponent::lineRender() const { return line_.get(); }

void OutLineTargetComponent::Start() {
  engine::LineRenderer* line = gameObject().GetComponent<engine::LineRenderer>();
  if (!line) line = &gameObject().AddComponent<engine::LineRenderer>();
  line_ = engine::Ref<engine::LineRenderer>(line);
  line->SetSharedMaterial(ResourceManager::sharedInstance().roomOutlineMaterial());
  line->loop = true;
  line->positions.clear();
}

void OutLineTargetComponent::Update() {
  if (material) material->SetColor("_OutLineColor", color);
}

void OutLineTargetComponent::OnPointerClick(int button, int fingerCount) {
  if (button == 1 || fingerCount > 1) return;
  IPlanController* plan = IPlanController::instance();
  if (plan && plan->is2D()) return;
  const float t = static_cast<float>(scene().time().realtimeSinceStartup);
  // Three quick taps count 1, 2, 3 and toggle the focus once, since only a count of 2 acts; a late
  // tap starts again at 1.
  if (clickNum == 0 || t - lastClickTime < kDoubleTapSeconds) ++clickNum;
  else clickNum = 1;
  lastClickTime = t;
  if (clickNum == 2) SetFoucused(!isSelect, true);
}

void OutLineTargetComponent::SetFoucused(bool needFocused, bool fromClick) {
  RoomController* room = nullptr;
  for (RoomController* r : gameObject().GetComponentsInChildren<RoomController>(true)) {
    room = r;
    break;
  }
  ALDataContext* data = DataContext();
  if (!room || (data && data->isWholeBuildingViewing)) return;
  FreeCamera* camera = FreeCamera::instance();
  SelectAreaChangeRequest request;
  if (needFocused) {
    const std::vector<engine::Vector2> points = room->FloorPoints();
    // The area holds the smallest x and y, then the largest. A rectangle from (0, 0) to (4, 3) has
    // sides 4 and 3 and passes; points that share one x give a side of 0 and are refused. The
    // negated comparisons refuse NaN too.
    const engine::Vector4 area = MathUtils::GetPoint2dArea(std::span<const engine::Vector2>(points));
    // An outline without area cannot be framed or drawn: the current framing stays.
    if (points.size() < 3 || !(area.z - area.x > 0) || !(area.w - area.y > 0)) {
      ZentLogger::LogError("SetFoucused: the room outline has no area, focus kept");
      return;
    }
    const engine::Vector2 centre = MathUtils::GetCenterPosition(std::span<const engine::Vector2>(points));
    if (camera) camera->EnterRoom(this, {centre.x, 0, centre.y}, area);
    const FloorDisplayer* floor = FloorDisplayer::CurFloorDisplayer();
    showOutline(points, floor ? floor->FloorCenter : engine::Vector3{});
    request.selectArea = AreaType::ROOM;
    if (const auto& model = room->room()) {
      if (model->associatedLocation()) request.areaId = model->associatedLocation()->ID();
      request.areaName = model->name();
      for (const auto& device : model->GetDevices())
        if (device) request.deviceIds.push_back(device->deviceID());
    }
  } else {
    if (camera) camera->OnExitRoom(fromClick);
    hideOutline(false);
    // Leaving a room selects the current floor; without a building or a floor only the area type
    // is sent.
    request.selectArea = AreaType::FLOOR;
    if (data && data->buildingModel()) {
      if (const auto floor = data->currentFloorModel()) {
        request.areaId = floor->ID();
        request.areaName = floor->name;
        for (const auto& device : floor->GetAllDeviceModels())
          if (device) request.deviceIds.push_back(device->deviceID());
      }
    }
  }
  if (NativeMethodCenter* center = NativeMethodCenter::Instance()) center->OnSelectAreaChanged(request);
}

void OutLineTargetComponent::showOutline(const std::vector<engine::Vector2>& points, engine::Vector3 floorCenter) {
  isSelect = true;
  // This component is left out, because hideOutline would clear the isSelect set just above.
  if (OutLineTargetComponent* last = lastTarget(); last && last != this) last->hideOutline(true);
  lastTarget_ = engine::Ref<OutLineTargetComponent>(this);
  if (engine::LineRenderer* line = lineRender()) {
    line->positions.clear();
    // Points are stored relative to the floor centre: (5, 7) with the centre at (2, 0, 3) becomes
    // x 3 and z 4.
    for (const engine::Vector2& p : points)
      line->positions.push_back({p.x - floorCenter.x, kOutlineHeight, p.y - floorCenter.z});
  }
}

void OutLineTargetComponent::hideOutline(bool) {
  isSelect = false;
  if (engine::LineRenderer* line = lineRender()) line->positions.clear();
}

}  // namespace quill
