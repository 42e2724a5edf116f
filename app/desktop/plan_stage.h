// The 2D plan stage the controller's stand-in pages (edit, drag) are built on: the fake host and
// the bridge, the resources and templates, the GUI manager, the sun, the 2D camera over the plan
// (the 3D one off) and the finger selector; then the controller between two stand-in editors.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/touch/touch.h"

namespace engine {
class Camera;
class Light;
class Scene;
}  // namespace engine

namespace quill {
class AppController;
class BaseActionElement;
class IControllerEditor;
class NativeMethodCenter;
class RoomModel;
}  // namespace quill

namespace quill::desktop {

struct DesktopHost;

struct PlanStage {
  engine::Camera* camera2D = nullptr;
  engine::Camera* camera3D = nullptr;
  engine::Light* sun = nullptr;
};

// Installs the fake host on `data` (its alerts printed), activates the bridge and builds the
// stage with the 2D camera looking down on `planCentre`, `planHalfHeight` metres each way.
PlanStage SetUpPlanStage(engine::Scene& scene, const std::filesystem::path& data, DesktopHost& host,
                         NativeMethodCenter& bridge, engine::Vector3 planCentre, float planHalfHeight);

// Gives the controller (not yet active) the stage's cameras and sun and the two editors.
void WirePlanController(AppController& controller, const PlanStage& stage, IControllerEditor* landscape,
                        IControllerEditor* portrait);

// One-finger drags on plan elements, as the editor's gesture logic would send them: a finger that
// goes down on an element `accepts` takes it, and once it has moved past the tap slop each frame is
// a pan step of its movement on the floor plane.
class PlanPanDriver final : public engine::Component {
 public:
  static constexpr float kTapSlopPixels = 10;
  engine::Camera* camera = nullptr;
  std::function<bool(BaseActionElement& element, const engine::Finger& finger)> accepts;
  // The first step: a Began carrying the movement so far, or (when set) a Began without movement
  // and an Executing with it.
  bool beganWithoutMovement = false;

 protected:
  void Start() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Down(engine::Finger& f);
  engine::Vector3 OnFloor(engine::Vector2 screen) const;

  engine::Event<engine::Finger&>::Id downId_ = 0;
  engine::Ref<BaseActionElement> element_;
  int fingerIndex_ = -1;
  bool began_ = false;
  engine::Vector3 last_;
};

// Runs `run` once, in the first frame, after the controller has started.
class RunOnStart final : public engine::Component {
 public:
  std::function<void()> run;

 protected:
  void Start() override {
    if (run) run();
  }
};

// An axis-aligned room bound to a location of that name and ID.
std::shared_ptr<RoomModel> RectRoom(float x0, float z0, float x1, float z1, const std::string& name, const std::string& id);

}  // namespace quill::desktop
