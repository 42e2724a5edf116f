// The 2D plan stage the controller's stand-in pages (edit, drag) are built on: the fake host and
// the bridge, the resources and templates, the GUI manager, the sun, the 2D camera over the plan
// (the 3D one off) and the finger selector; then the controller between two stand-in editors.
#pragma once

#include <filesystem>

#include "engine/scene/math.h"

namespace engine {
class Camera;
class Light;
class Scene;
}  // namespace engine

namespace quill {
class AppController;
class IControllerEditor;
class NativeMethodCenter;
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

}  // namespace quill::desktop
