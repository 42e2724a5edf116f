// The cameras on the worst-case floor (32 rooms, 128 openings, 128 furniture items, 300 devices):
// one 2D zoom step with its relayout of every room, wall, hint and opening (target under 15 ms);
// one orbit step of the 3D camera with its change event (target under 1 ms); one frame of the
// frame-rate monitor.
#include <benchmark/benchmark.h>

#include "app_controller/app_controller.h"
#include "app_controller/free_camera.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_displayer.h"
#include "host/native_method_center.h"
#include "model/building_model.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"

namespace quill {
namespace {

// One loaded floor with both cameras, built anew by each benchmark function before its timed loop.
// The controller and the free camera are owned by scene objects, so the two pointers are valid
// only while those objects live.
struct Bench {
  engine::Scene scene;
  NativeMethodCenter center;
  AppController* controller = nullptr;
  FreeCamera* freeCamera = nullptr;

  Bench() {
    engine::SetConsoleEnabled(false);
    center.Activate();
    // The bundle is static and stays open after the destructor, so later instances reuse it.
    if (!ResourceManager::mainBundle) ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    auto& cam2 = scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    cam2.orthographic = true;
    cam2.transform().SetPosition({0, 10, 0});
    cam2.transform().SetLocalEulerAngles({90, 0, 0});
    auto& cam3 = scene.CreateObject("Camera3D").AddComponent<engine::Camera>();
    freeCamera = &cam3.gameObject().AddComponent<FreeCamera>();
    engine::SceneObject& object = scene.CreateObject("AppController");
    // Kept inactive while the component is added, so that the camera references are set before the
    // controller becomes active.
    object.SetActive(false);
    controller = &object.AddComponent<AppController>();
    controller->camera2DRef = engine::Ref<engine::Camera>(&cam2);
    controller->camera3DRef = engine::Ref<engine::Camera>(&cam3);
    controller->freeCameraRef = freeCamera;
    object.SetActive(true);
    scene.Step(0.02f);
    auto building = fixtures::GenerateBuilding(fixtures::WorstCaseBuildingSize());
    // Keeps only the first floor of the generated building.
    building->floors.resize(1);
    controller->ReloadBuilding(building, true);
    scene.Step(0.02f);
    if (FloorDisplayer* view = controller->currentDisplayer()) view->LookAtCenter(true);
  }
  ~Bench() {
    // The controller goes first, while the method centre is still active and the scene still
    // exists.
    scene.DestroyImmediate(&controller->gameObject());
    center.Deactivate();
    engine::SetConsoleEnabled(true);
  }
};

void BM_Zoom2DStep(benchmark::State& state) {
  Bench b;
  b.controller->SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
  bool in = true;
  for (auto _ : state) {
    // Alternating between 1.02 and 1.0 gives each call a scale that differs from the last, without
    // the zoom drifting as iterations add up.
    b.controller->SetFloor2DScale(in ? 1.02f : 1.0f);
    in = !in;
  }
  FloorDisplayer* view = b.controller->currentDisplayer();
  state.SetLabel(std::to_string(view ? view->roomControllers().size() : 0) + " rooms laid out");
}
BENCHMARK(BM_Zoom2DStep)->Unit(benchmark::kMillisecond);

void BM_OrbitStep(benchmark::State& state) {
  Bench b;
  b.controller->SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
  for (auto _ : state) {
    b.freeCamera->RotateByFinger({10, 0});
    // No scene step runs in this loop, so the event is raised by hand to bring its handlers into
    // the measured time. The label shows how many there were; with 0, only the rotation was timed.
    b.freeCamera->CameraChangeAction.Invoke();
  }
  state.SetLabel(std::to_string(b.freeCamera->CameraChangeAction.Count()) + " change handlers");
}
BENCHMARK(BM_OrbitStep)->Unit(benchmark::kMicrosecond);

void BM_MonitorFrame(benchmark::State& state) {
  Bench b;
  // 1/64 is exact in binary, so summed frame times carry no rounding error: 64 calls make exactly
  // one second.
  for (auto _ : state) b.controller->MonitorFrame(1.0f / 64);
}
BENCHMARK(BM_MonitorFrame);

}  // namespace
}  // namespace quill
