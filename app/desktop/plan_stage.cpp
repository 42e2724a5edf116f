/*
 * Builds a scene for looking down on a plan and turns finger drags into pan gestures on the
 * elements in it. SetUpPlanStage creates the cameras, the sun and the finger selector and returns
 * plain pointers to them, which WirePlanController then hands to a controller. From there
 * PlanPanDriver works frame by frame: Down claims an element for one finger, and Update sends it
 * steps until that finger lifts or disappears. RectRoom makes simple rooms to put on such a stage.
 */
#include "desktop/plan_stage.h"

#include <cstdio>

#include "app_controller/adsorb_guide_lines.h"
#include "app_controller/app_controller.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/files.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/scene.h"
#include "engine/touch/selection.h"
#include "engine/touch/screen_query.h"
#include "floor_scene/base_action_element.h"
#include "floor_scene/floor_displayer.h"
#include "model/location_model.h"
#include "model/room_model.h"
#include "floor_scene/floor_scene_templates.h"
#include "host/desktop/desktop_host.h"
#include "host/native_method_center.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"

namespace quill::desktop {

PlanStage SetUpPlanStage(engine::Scene& scene, const std::filesystem::path& data, DesktopHost& host,
                         NativeMethodCenter& bridge, engine::Vector3 planCentre, float planHalfHeight) {
  engine::SetDataFolder(data.string());
  // The caller's host is overwritten here, so anything set on it earlier is lost; the alert hook
  // must come after this line.
  host = InstallDesktopHost(data);
  host.alerts->SetOnShown([](const auto& dialog) {
    // Prints at most two button titles, and a missing one as empty brackets: a dialog with the
    // single button OK ends in "[OK] []".
    std::printf("alert: %s [%s] [%s]\n", dialog.title.c_str(), dialog.buttonTitles.size() > 0 ? dialog.buttonTitles[0].c_str() : "",
                dialog.buttonTitles.size() > 1 ? dialog.buttonTitles[1].c_str() : "");
  });
  bridge.Activate();
  if (!ResourceManager::mainBundle) ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
  RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
  RegisterAppControllerTemplates(engine::TemplateRegistry::Global());

  PlanStage stage;
  auto& gui = scene.CreateObject("GUIManager").AddComponent<GUIManager>();
  gui.SetSystemDeviceStatusMode(false, false);
  stage.sun = &scene.CreateObject("Directional Light").AddComponent<engine::Light>();
  stage.sun->type = engine::LightType::Directional;
  stage.sun->transform().SetRotation(engine::Quaternion::Euler(50, -30, 0));
  gui.sunLight = engine::Ref<engine::Light>(stage.sun);
  stage.camera2D = &scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
  stage.camera2D->orthographic = true;
  stage.camera2D->orthographicSize = planHalfHeight;
  // 50 metres above the centre and turned 90 degrees to look straight down. OnFloor relies on this
  // view: it uses the camera's height as the distance to the floor.
  stage.camera2D->transform().SetPositionAndRotation(planCentre + engine::Vector3{0, 50, 0}, engine::Quaternion::Euler(90, 0, 0));
  stage.camera3D = &scene.CreateObject("Camera3D").AddComponent<engine::Camera>();
  // Created so that the controller has a 3D camera to refer to, but switched off so that it does
  // not draw over the plan.
  stage.camera3D->SetEnabled(false);
  scene.SetMainCamera(stage.camera2D);
  scene.CreateObject("Selector").AddComponent<engine::FingerSelector>();
  return stage;
}

// The editors are passed on as plain pointers, so the caller must keep both alive for as long as
// the controller uses them.
void WirePlanController(AppController& controller, const PlanStage& stage, IControllerEditor* landscape,
                        IControllerEditor* portrait) {
  controller.camera2DRef = engine::Ref<engine::Camera>(stage.camera2D);
  controller.camera3DRef = engine::Ref<engine::Camera>(stage.camera3D);
  controller.DirectionalLight = engine::Ref<engine::Light>(stage.sun);
  controller.floor2DEditor = landscape;
  controller.floor2DEditor_Vertical = portrait;
}

void PlanPanDriver::Start() {
  // The handler captures `this`; the ID is kept so that OnDestroy can remove it.
  downId_ = engine::Touch::Of(scene()).fingerDown.Add([this](engine::Finger& f) { Down(f); });
}

void PlanPanDriver::OnDestroy() { engine::Touch::Of(scene()).fingerDown.Remove(downId_); }

void PlanPanDriver::Update() {
  BaseActionElement* element = element_.get();
  if (!element || !camera) return;
  std::shared_ptr<engine::Finger> finger;
  for (const auto& f : engine::Touch::Of(scene()).fingers())
    if (f->index == fingerIndex_) finger = f;
  // A finger that is gone from the list ends the drag quietly: the element gets no Ended step.
  if (!finger) {
    element_.reset();
    return;
  }
  // Gestures move elements only along the floor, so height is cleared. The finger is passed as a
  // raw pointer that this frame's shared_ptr keeps valid during the call.
  auto step = [&](FingerGestureState state, engine::Vector3 diff) {
    diff.y = 0;
    element->HandlePanGesture({state, finger.get()}, diff);
  };
  const engine::Vector3 now = OnFloor(finger->screenPosition);
  if (!began_) {
    // A finger lifted before it has passed the slop was a tap, so the element is released without
    // having seen a gesture.
    if (finger->swipeScreenDelta().magnitude() < kTapSlopPixels) {
      if (finger->up) element_.reset();
      return;
    }
    began_ = true;
    const engine::Vector3 moved = now - OnFloor(finger->startScreenPosition);
    // Both forms carry the same total. After 0.3 metres of movement the element gets either Began
    // with 0.3, or Began with 0 followed by Executing with 0.3, both in this frame.
    if (beganWithoutMovement) {
      step(FingerGestureState::Began, {});
      step(FingerGestureState::Executing, moved);
    } else {
      step(FingerGestureState::Began, moved);
    }
  } else {
    // The Ended step also carries the movement of its own frame, so the last bit of the drag is
    // not lost.
    step(finger->up ? FingerGestureState::Ended : FingerGestureState::Executing, now - last_);
  }
  last_ = now;
  if (finger->up) element_.reset();
}

// The first accepted finger owns the drag, and others are ignored until element_ is empty again.
// With `accepts` unset, any element hit is taken.
void PlanPanDriver::Down(engine::Finger& f) {
  if (element_ || !camera) return;
  engine::ScreenQuery query;
  auto* element = query.Query<BaseActionElement>(scene(), f.screenPosition);
  if (!element || (accepts && !accepts(*element, f))) return;
  element_ = engine::Ref<BaseActionElement>(element);
  fingerIndex_ = f.index;
  began_ = false;
}

engine::Vector3 PlanPanDriver::OnFloor(engine::Vector2 screen) const {
  engine::Vector3 p = camera->ScreenToWorldPoint({screen.x, screen.y, camera->transform().position().y});
  p.y = 0;
  return p;
}

std::shared_ptr<RoomModel> RectRoom(float x0, float z0, float x1, float z1, const std::string& name, const std::string& id) {
  // With x0 < x1 and z0 < z1 the corners run clockwise as the plan is seen from above: (0, 0, 4,
  // 3) gives (0,3), (4,3), (4,0), (0,0). Swapping just one pair of bounds reverses that order.
  const std::vector<engine::Vector2> corners{{x0, z1}, {x1, z1}, {x1, z0}, {x0, z0}};
  return std::make_shared<RoomModel>(FloorDisplayer::ConvertWallsByPoints(corners), std::make_shared<LocationModel>(name, id));
}

}  // namespace quill::desktop
