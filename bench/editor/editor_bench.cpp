// The editor's entry, preview and leaving on the worst-case building (4 floors x 32 rooms, 128
// openings, 128 furniture items and 300 devices per floor). Totals include the controller's
// reloads and the store's file work they start; the floor views' first frame after a reload is
// left out (it belongs to the views).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app_controller/app_controller.h"
#include "editor/floor2d_editor.h"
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
  std::filesystem::path file = std::filesystem::temp_directory_path() / "quill-bench-editor.json";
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
    object.SetActive(true);
    scene.Step(0.02f);
    DashboardContext context;
    context.userId = "bench";
    context.familyId = "bench";
    context.floorPlanPath = file.string();
    controller->UpdateDashboardContext(context);
    scene.Step(0.02f);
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

}  // namespace
}  // namespace quill
