// The editor's entry, preview and leaving on the worst-case building (4 floors x 32 rooms, 128
// openings, 128 furniture items and 300 devices per floor). Totals include the controller's
// reloads and the store's file work they start; the floor views' first frame after a reload is
// left out (it belongs to the views). Also one frame of an element drag on the worst-case floor
// in 2D editing, beside an idle frame of the same scene: their difference is the gesture's work.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "editor/bench_home.h"
#include "bench_scratch.h"
#include "app_controller/app_controller.h"
#include "editor/floor2d_editor.h"
#include "editor/floor2d_editor_gesture_logic.h"
#include "engine/scene/physics.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/touch.h"
#include "floor_scene/base_action_element.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "host/native_method_center.h"
#include "model/building_json.h"
#include "model/support/building_fixtures.h"

namespace quill {
namespace {

struct Bench {
  engine::Scene scene;
  NativeMethodCenter center;
  AppController* controller = nullptr;
  Floor2DEditor* editor = nullptr;
  std::filesystem::path file = quill::bench::ScratchFolder() / "quill-bench-editor.json";
  std::shared_ptr<BuildingModel> building = fixtures::GenerateBuilding(fixtures::WorstCaseBuildingSize());

  Bench() {
    engine::SetConsoleEnabled(false);
    center.Activate();
    std::ofstream(file) << BuildingToJson(*building);
    auto& object = scene.CreateObject("AppController");
    object.SetActive(false);
    controller = &object.AddComponent<AppController>();
    controller->camera2DRef = engine::Ref<engine::Camera>(&scene.CreateObject("Camera2D").AddComponent<engine::Camera>());
    editor = &scene.CreateObject("Floor2DEditor_Vertical").AddComponent<Floor2DEditor>();
    controller->floor2DEditor = controller->floor2DEditor_Vertical = editor;
    bench::OpenBenchHome(scene, *controller, file);
  }
  ~Bench() {
    scene.DestroyImmediate(&controller->gameObject());
    center.Deactivate();
    std::filesystem::remove(file);
    std::filesystem::remove(ALDataContext::CachePathOf(file.string()));
    engine::SetConsoleEnabled(true);
  }
  void Frame() { scene.Step(0.02f); }
};

void BM_EditButtonClicked(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.editor->EditButtonClicked();
    state.PauseTiming();
    b.editor->LeaveEditor(false, false);
    b.Frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EditButtonClicked)->Unit(benchmark::kMillisecond);

void BM_PreviewButtonClicked(benchmark::State& state) {
  Bench b;
  b.editor->EditButtonClicked();
  for (auto _ : state) {
    b.editor->PreviewButtonClicked(false);
    state.PauseTiming();
    b.editor->BackButtonClicked();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PreviewButtonClicked)->Unit(benchmark::kMillisecond);

void BM_LeaveEditor(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    state.PauseTiming();
    b.editor->EditButtonClicked();
    state.ResumeTiming();
    b.editor->LeaveEditor(true, true);
    state.PauseTiming();
    b.Frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LeaveEditor)->Unit(benchmark::kMillisecond);

// An element whose drag handler does nothing, so that the frame measures the gesture logic.
class StillElement final : public BaseActionElement {
 public:
  int frames = 0;
  bool CanHandlePanGesture() override { return true; }
  void HandlePanGesture(const FingerGesture&, engine::Vector3) override { ++frames; }
};

struct DragBench : Bench {
  std::shared_ptr<engine::ScriptedFingers> fingers = std::make_shared<engine::ScriptedFingers>();
  StillElement* element = nullptr;
  engine::Vector2 start;

  DragBench() {
    engine::Touch::Of(scene).SetSource(fingers);
    editor->EditButtonClicked();
    Frame();
    Frame();
    // The plan camera looking down on the whole floor; the element above the plan's middle,
    // higher than every wall, so the drag starts on it.
    engine::Camera* camera = controller->camera2D();
    camera->transform().SetPositionAndRotation({24, 30, 12}, engine::Quaternion::Euler(90, 0, 0));
    camera->orthographic = true;
    camera->orthographicSize = 15;
    const engine::Vector3 centre = camera->ScreenToWorldPoint({camera->pixelWidth() / 2.0f, camera->pixelHeight() / 2.0f, 0});
    auto& o = scene.CreateObject("Still");
    o.transform().SetPosition({centre.x, 5, centre.z});
    o.AddComponent<engine::BoxCollider>().size = {1, 0.1f, 1};
    element = &o.AddComponent<StillElement>();
    const engine::Vector3 s = camera->WorldToScreenPoint(o.transform().position());
    start = {s.x, s.y};
  }
};

void BM_DragFrame(benchmark::State& state) {
  DragBench b;
  b.fingers->Down(0, b.start);
  b.Frame();
  float dx = 0;
  for (auto _ : state) {
    dx = dx > 100 ? 0 : dx + 1;
    b.fingers->Move(0, {b.start.x + dx, b.start.y});
    b.Frame();
  }
  if (b.element->frames == 0) state.SkipWithError("the drag never reached the element");
  state.counters["handled"] = double(b.element->frames);
  b.fingers->Up(0);
  b.Frame();
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);

void BM_IdleFrame(benchmark::State& state) {
  DragBench b;
  for (auto _ : state) b.Frame();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quill
