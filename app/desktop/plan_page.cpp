// --page plan: the sample floor (desktop/sample_floor.h) in the 2D plan. Taps select rooms and
// walls; a one-finger drag that starts on a selected (pan-enabled) wall goes to that wall's
// HandlePanGesture, standing in for the editor's gestures. A wall dragged until a neighbour
// collapses shows the merge suggestion.
//
// Script lines: "zoom Z" zooms the plan; "merge" and "cancel" press the suggestion's buttons.
#include <memory>
#include <vector>

#include "desktop/pages.h"
#include "desktop/plan_stand_in.h"
#include "desktop/sample_floor.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/touch/selection.h"
#include "engine/touch/touch.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/merge_walls.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/wall_element.h"
#include "floor_scene/zent_2d_alert.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"

namespace quill::desktop {
namespace {

using namespace engine;

constexpr float kPlanHalfHeight = 10;     // metres above and below the screen's middle at zoom 1
// On the floor plane, y = 0; the camera is placed straight above this point.
constexpr Vector3 kPlanCentre{4.5f, 0, 4};
constexpr float kDragStartPixels = 10;

// One-finger drags on pan-enabled walls, as the editor's gesture logic would send them.
class WallDragDriver final : public Component {
 public:
  // Set by PlanPage right after the component is added. While it is null, presses are ignored.
  Camera* camera = nullptr;

 protected:
  void Start() override {
    Touch& touch = Touch::Of(scene());
    // The handler captures `this`, so OnDestroy has to remove it by this ID before the driver goes
    // away.
    downId_ = touch.fingerDown.Add([this](Finger& f) { Down(f); });
  }
  void OnDestroy() override { Touch::Of(scene()).fingerDown.Remove(downId_); }

  void Update() override {
    WallElement* wall = wall_.get();
    if (!wall || !camera) return;
    // The finger is looked up by index again each frame. If it has left the list, the drag is
    // dropped without an Ended step.
    std::shared_ptr<Finger> finger;
    for (const auto& f : Touch::Of(scene()).fingers())
      if (f->index == fingerIndex_) finger = f;
    if (!finger) {
      Reset();
      return;
    }
    const Vector3 now = OnFloor(finger->screenPosition);
    if (!began_) {
      // Until the finger has moved 10 pixels the press may still be a tap: one that moves 6 pixels
      // and lifts sends the wall no step at all.
      if (finger->swipeScreenDelta().magnitude() < kDragStartPixels) {
        if (finger->up) Reset();
        return;
      }
      began_ = true;
      // The first step carries the whole movement since the press, and later ones only the change
      // since last_, so the steps add up to the finger's full travel and the wall does not lag by
      // the start distance.
      Step(*wall, FingerGestureState::Began, now - OnFloor(finger->startScreenPosition), *finger);
    } else {
      Step(*wall, finger->up ? FingerGestureState::Ended : FingerGestureState::Executing, now - last_, *finger);
    }
    last_ = now;
    if (finger->up) Reset();
  }

 private:
  // A second finger is ignored while a wall is held. Walls that are not pan-enabled are left
  // alone, which is why a wall has to be selected before it can be dragged.
  void Down(Finger& f) {
    if (wall_ || !camera) return;
    ScreenQuery query;
    auto* element = query.Query<BaseActionElement>(scene(), f.screenPosition);
    auto* wall = dynamic_cast<WallElement*>(element);
    if (!wall || !wall->wall() || !wall->wall()->isPanEnable()) return;
    wall_ = wall;
    fingerIndex_ = f.index;
    began_ = false;
  }
  void Step(WallElement& wall, FingerGestureState state, Vector3 diff, const Finger& finger) {
    diff.y = 0;
    wall.HandlePanGesture({state, &finger}, diff);
  }
  Vector3 OnFloor(Vector2 screen) const {
    // The third value is the distance from the camera. It looks straight down, so its own height
    // is the distance to the floor plane; y is then set to exactly 0 to drop any rounding.
    Vector3 p = camera->ScreenToWorldPoint({screen.x, screen.y, camera->transform().position().y});
    p.y = 0;
    return p;
  }
  void Reset() {
    wall_.reset();
    began_ = false;
  }

  Event<Finger&>::Id downId_ = 0;
  Ref<WallElement> wall_;
  int fingerIndex_ = -1;
  bool began_ = false;
  Vector3 last_;
};

// Builds the stage in its constructor and afterwards only answers script lines; the dragging is
// done by the WallDragDriver component it adds to the scene.
class PlanPage final : public DesktopPage {
 public:
  explicit PlanPage(PageEnv& env) : scene_(env.scene) {
    // The bundle is shared through a static, so one that is already open is kept.
    if (!ResourceManager::mainBundle) ResourceManager::mainBundle = Archive::Open(kBuiltMainBundlePath);
    SceneObject& camObject = scene_.CreateObject("Camera2D");
    camObject.transform().SetPositionAndRotation({kPlanCentre.x, 50, kPlanCentre.z}, Quaternion::Euler(90, 0, 0));
    Camera& camera = camObject.AddComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = kPlanHalfHeight;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 100;
    camera.backgroundColor = Color::white;
    scene_.SetMainCamera(&camera);
    // Has to come after orthographicSize is set, because the constructor takes the camera's
    // current size as zoom 1.
    controller_ = std::make_unique<DesktopPlanController>(camera);
    // Must run before the lookup of "RoomTemplate" below, which otherwise finds nothing.
    RegisterFloorSceneTemplates(TemplateRegistry::Global());
    if (!GUIManager::instance()) scene_.CreateObject("GUIManager").AddComponent<GUIManager>();
    scene_.CreateObject("FingerSelector").AddComponent<FingerSelector>();
    manager_ = &scene_.CreateObject("Zent2DAlertManager").AddComponent<Zent2DAlertManager>();
    scene_.CreateObject("WallDragDriver").AddComponent<WallDragDriver>().camera = &camera;

    const TemplateBuilder* roomTemplate = TemplateRegistry::Global().Find("RoomTemplate");
    SceneObject& floor = scene_.CreateObject("Floor");
    for (const auto& model : MakeSampleFloorRooms()) {
      SceneObject* o = roomTemplate ? (*roomTemplate)(scene_, &floor) : nullptr;
      RoomController* room = o ? o->GetComponent<RoomController>() : nullptr;
      if (!room) {
        LogError("plan page: no room template");
        return;
      }
      // Set before setRoom, so that a selection change raised while the model is being bound would
      // reach it too.
      room->wallSelectDidChangedDelegate = [](RoomController* r, WallElement*, bool) {
        r->UpdateWallStatus();
        for (const auto& w : r->WallElements())
          if (w) w->SetNeedUpdate(false);
      };
      room->setRoom(model);
      rooms_.push_back(room);
    }
  }

  bool Command(const std::vector<std::string>& words) override {
    if (words.empty()) return false;
    if (words[0] == "zoom" && words.size() == 2) {
      // SetZoom clamps to 0.25 to 4, so "zoom 8" shows 10 / 4 = 2.5 metres each way. The rooms are
      // refreshed only afterwards, so that they see the new scale. Z must be a number, as
      // std::stof throws otherwise.
      controller_->SetZoom(std::stof(words[1]));
      for (RoomController* room : rooms_) room->RefreshWhenFloorScaleChanged();
      return true;
    }
    if (words[0] == "merge" || words[0] == "cancel") {
      // With no suggestion on screen the line is still accepted and does nothing.
      if (Zent2DAlertWithButtons* alert = manager_->currentAlert())
        alert->Press(words[0] == "merge" ? Zent2DAlertManager::kMergeButtonID : Zent2DAlertManager::kCancelButtonID);
      return true;
    }
    return false;
  }

 private:
  Scene& scene_;
  std::unique_ptr<DesktopPlanController> controller_;
  // manager_ and rooms_ point at components living in the scene; the page does not delete them.
  Zent2DAlertManager* manager_ = nullptr;
  std::vector<RoomController*> rooms_;
};

// Constructed during static initialisation, which is how the page gets its name without being
// called from elsewhere. The page takes no arguments of its own.
PageRegistrar registrar("plan", "the sample floor in the 2D plan: tap to select, drag a selected wall",
                        [](PageEnv& env, const std::vector<std::string>&) -> std::unique_ptr<DesktopPage> {
                          return std::make_unique<PlanPage>(env);
                        });

}  // namespace
}  // namespace quill::desktop
