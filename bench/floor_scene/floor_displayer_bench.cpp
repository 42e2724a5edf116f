// The floor view on a worst-case floor: 32 rooms of 40 walls and 128 doors and windows: a full
// build, a 3D and a 2D relayout, the tap priorities, an undo that swaps in a new floor, 300 devices
// placed, and the icons turned for a camera frame. The element templates come from the built
// archive (build the quill_mainbundle target first).
#include <benchmark/benchmark.h>

#include "support/scaling.h"

#include <memory>
#include <vector>

#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "engine/touch/selection.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/support/plan_fakes.h"
#include "engine/scene/camera.h"
#include "model/device_model.h"
#include "model/opening_model.h"
#include "resources/resource_manager.h"

namespace quill {
namespace {

using engine::Vector2;
using engine::Vector3;

// A 6 x 6 room at (ox, oz) whose bottom edge carries 9 notches: 40 walls, clockwise.
std::vector<Vector2> NotchedRoom(float ox, float oz) {
  std::vector<Vector2> pts{{ox, oz}, {ox, oz + 6}, {ox + 6, oz + 6}, {ox + 6, oz}};
  for (int i = 8; i >= 0; --i) {
    const float x = ox + 0.4f + i * 0.6f;
    pts.push_back({x + 0.3f, oz});
    pts.push_back({x + 0.3f, oz + 0.25f});
    pts.push_back({x, oz + 0.25f});
    pts.push_back({x, oz});
  }
  return pts;
}

// Rows of 8 rooms (rooms / 8 rows; 4 for the worst case), 4 doors and windows per room.
std::shared_ptr<FloorModel> RoomsFloor(int rooms) {
  auto f = std::make_shared<FloorModel>();
  f->name = "Worst";
  for (int r = 0; r < rooms / 8; ++r)
    for (int c = 0; c < 8; ++c) {
      const float ox = c * 6.0f, oz = r * 6.0f;
      const std::string id = "loc-" + std::to_string(r * 8 + c);
      f->rooms.push_back(std::make_shared<RoomModel>(FloorDisplayer::ConvertWallsByPoints(NotchedRoom(ox, oz)),
                                                     std::make_shared<LocationModel>(id, id)));
      auto add = [&](OpeningType type, Vector3 a, Vector3 b, float h, const char* kind) {
        auto o = std::make_shared<OpeningModel>(type, a, b, h, kind);
        o->parentRoom = id;
        f->openings.push_back(o);
      };
      add(OpeningType::Door, {ox, 1, oz + 2}, {ox, 1, oz + 3}, 2.0f, "single_door");
      add(OpeningType::Door, {ox + 2, 0.95f, oz + 6}, {ox + 3, 0.95f, oz + 6}, 1.9f, "double_door");
      add(OpeningType::Window, {ox + 6, 1.65f, oz + 1}, {ox + 6, 1.65f, oz + 2.2f}, 0.7f, "casement_window");
      add(OpeningType::Window, {ox + 6, 1.4f, oz + 4}, {ox + 6, 1.4f, oz + 5}, 1.0f, "blinds");
    }
  return f;
}

std::shared_ptr<FloorModel> WorstFloor() { return RoomsFloor(32); }

struct Fixture {
  Fixture() {
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    controller.worldPerPixel = 0.01f;
    controller.RecordInitialLineWidth();
    controller.Register();
    scene.CreateObject("Selector").AddComponent<engine::FingerSelector>();
    storage = &scene.CreateObject("Storage");
    storage->SetActive(false);
    controller.editor.storageObject = storage;
    auto& o = scene.CreateObject("Floor");
    displayer = &o.AddComponent<FloorDisplayer>();
    displayer->floor = WorstFloor();
    scene.Step(0.02f);
  }
  ~Fixture() {
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }
  testing::FakePlanController controller;
  engine::Scene scene;
  engine::SceneObject* storage = nullptr;
  FloorDisplayer* displayer = nullptr;
};

void BM_FloorFullBuild(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.displayer->Refresh(false);
    state.PauseTiming();
    f.scene.Step(0.02f);  // the destroyed elements go at the end of the frame
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FloorFullBuild)->Unit(benchmark::kMillisecond);

void BM_FloorLayout3D(benchmark::State& state) {
  Fixture f;
  f.controller.mode = BuildingPreviewMode::Preview3DInteractable;
  for (auto _ : state) f.displayer->LayoutChildren();
}
BENCHMARK(BM_FloorLayout3D)->Unit(benchmark::kMillisecond);

void BM_FloorLayout2D(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.displayer->LayoutChildren();
}
BENCHMARK(BM_FloorLayout2D)->Unit(benchmark::kMillisecond);

void BM_RefreshSelectPriority(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.displayer->RefreshSelectPriority();
}
BENCHMARK(BM_RefreshSelectPriority)->Unit(benchmark::kMillisecond);

// An undo of a door step: a new floor object, so the view is rebuilt whole.
void BM_UndoWithRebuild(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    auto parsed = WorstFloor();
    state.ResumeTiming();
    f.displayer->ReloadOpeningDecorationSceneObject(true, parsed);
    f.displayer->LayoutChildren();
    state.PauseTiming();
    f.scene.Step(0.02f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoWithRebuild)->Unit(benchmark::kMillisecond);

// A full build and a 2D relayout of floors of 8, 32 and 128 rooms: growth against linear.
struct ScalingFixture : Fixture {
  const std::vector<int> sizes{8, 32, 128};
  std::vector<FloorDisplayer*> views;
  ScalingFixture() {
    displayer->gameObject().SetActive(false);
    for (int rooms : sizes) {
      auto& o = scene.CreateObject("Floor" + std::to_string(rooms));
      views.push_back(&o.AddComponent<FloorDisplayer>());
      views.back()->floor = RoomsFloor(rooms);
    }
    scene.Step(0.02f);
  }
};

void BM_FloorBuildScaling(benchmark::State& state) {
  ScalingFixture f;
  bench::MeasureScaling(
      state, f.sizes, [&](size_t i) { f.views[i]->Refresh(false); }, [&](size_t) { f.scene.Step(0.02f); });  // the destroyed elements go
}
BENCHMARK(BM_FloorBuildScaling)->Unit(benchmark::kMillisecond);

void BM_FloorLayout2DScaling(benchmark::State& state) {
  ScalingFixture f;
  bench::MeasureScaling(state, f.sizes, [&](size_t i) { f.views[i]->LayoutChildren(); });
}
BENCHMARK(BM_FloorLayout2DScaling)->Unit(benchmark::kMillisecond);

std::vector<std::shared_ptr<DeviceModel>> Devices300() {
  std::vector<std::shared_ptr<DeviceModel>> out;
  for (int i = 0; i < 300; ++i) {
    NativeDevice d;
    d.deviceID = "dev-" + std::to_string(i);
    d.nickName = "Device " + std::to_string(i);
    d.locationID = "loc-" + std::to_string(i % 32);
    out.push_back(std::make_shared<DeviceModel>(d));
  }
  return out;
}

void BM_AddDevices300(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    f.displayer->RemoveDeviceAll();
    auto devices = Devices300();
    state.ResumeTiming();
    benchmark::DoNotOptimize(f.displayer->AddDevices(devices));
  }
}
BENCHMARK(BM_AddDevices300)->Unit(benchmark::kMillisecond);

// One 3D camera frame over the floor's icons, and the same for a hidden floor.
void BM_UpdateDeviceIconTransform(benchmark::State& state) {
  Fixture f;
  f.displayer->AddDevices(Devices300());
  auto& cam = f.scene.CreateObject("Camera3D");
  cam.transform().SetPositionAndRotation({20, 12, -10}, engine::Quaternion::Euler(40, 0, 0));
  f.controller.plan3DCamera = &cam.AddComponent<engine::Camera>();
  f.controller.mode = BuildingPreviewMode::Preview3DInteractable;
  if (state.range(0)) f.displayer->gameObject().SetActive(false);
  state.counters["icons"] = double(f.displayer->deviceElements().size());
  for (auto _ : state) f.displayer->UpdateDeviceIconTransform();
}
BENCHMARK(BM_UpdateDeviceIconTransform)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quill
