// The controller on the worst-case building (4 floors x 32 rooms, 128 openings, 128 furniture items
// and 300 devices per floor): its own share of a reload (the building handed in, so the store's
// load is left out), and the unsaved-edits check beside one building read plus two writes, the
// check's own cost floor. Targets: the reload's own share under 5 ms; the check under 100 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "bench_scratch.h"
#include "app_controller/app_controller.h"
#include "engine/base/log.h"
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
  std::filesystem::path file = quill::bench::ScratchFolder() / "quill-bench-controller.json";
  std::shared_ptr<BuildingModel> building = fixtures::GenerateBuilding(fixtures::WorstCaseBuildingSize());

  Bench() {
    engine::SetConsoleEnabled(false);
    center.Activate();
    controller = &scene.CreateObject("AppController").AddComponent<AppController>();
    scene.Step(0.02f);
    DashboardContext context;
    context.userId = "bench";
    context.familyId = "bench";
    context.floorPlanPath = file.string();
    controller->UpdateDashboardContext(context);
    std::ofstream(file) << BuildingToJson(*building);
  }
  ~Bench() {
    scene.DestroyImmediate(&controller->gameObject());
    center.Deactivate();
    std::filesystem::remove(file);
    engine::SetConsoleEnabled(true);
  }
};

void BM_ReloadBuildingOwnShare(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.controller->ReloadBuilding(b.building, true);
    // The floor views build when they start (the next frame) and the old ones go at its end:
    // that frame is the views' share, not the controller's.
    state.PauseTiming();
    b.scene.Step(0.02f);
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(b.building->floors.size()) + " floors");
}
BENCHMARK(BM_ReloadBuildingOwnShare)->Unit(benchmark::kMillisecond);

// For comparison: the reload with the frame in which the floor views build.
void BM_ReloadBuildingWithViews(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.controller->ReloadBuilding(b.building, true);
    b.scene.Step(0.02f);
  }
}
BENCHMARK(BM_ReloadBuildingWithViews)->Unit(benchmark::kMillisecond);

void BM_CurrentBuildingHasModified(benchmark::State& state) {
  Bench b;
  b.controller->ReloadBuilding(nullptr, true);
  bool modified = true;
  for (auto _ : state) benchmark::DoNotOptimize(modified = b.controller->CurrentBuildingHasModified());
  state.SetLabel(modified ? "modified (wrong)" : "unmodified");
}
BENCHMARK(BM_CurrentBuildingHasModified)->Unit(benchmark::kMillisecond);

// The floor the check cannot go below: reading the saved file once and writing every floor twice.
void BM_ReadOnceWriteTwice(benchmark::State& state) {
  Bench b;
  b.controller->ReloadBuilding(nullptr, true);
  for (auto _ : state) {
    auto saved = b.controller->abstractLayer.LoadSavedBuilding();
    size_t bytes = 0;
    for (const auto& floor : saved->floors) bytes += FloorToJson(*floor).size();
    for (const auto& floor : b.controller->abstractLayer.buildingModel()->floors) bytes += FloorToJson(*floor).size();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadOnceWriteTwice)->Unit(benchmark::kMillisecond);

// The check beside that floor, alternated in one run. Target: check_over_floor at most 1.2.
void BM_ModifiedCheckOverReadOnceWriteTwice(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Bench b;
  b.controller->ReloadBuilding(nullptr, true);
  Clock::duration check{}, floor{};
  bool modified = true;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(modified = b.controller->CurrentBuildingHasModified());
    const auto t1 = Clock::now();
    auto saved = b.controller->abstractLayer.LoadSavedBuilding();
    size_t bytes = 0;
    for (const auto& floor : saved->floors) bytes += FloorToJson(*floor).size();
    for (const auto& floor : b.controller->abstractLayer.buildingModel()->floors) bytes += FloorToJson(*floor).size();
    benchmark::DoNotOptimize(bytes);
    const auto t2 = Clock::now();
    check += t1 - t0;
    floor += t2 - t1;
  }
  state.counters["check_over_floor"] = static_cast<double>(check.count()) / static_cast<double>(floor.count());
  state.SetLabel(modified ? "modified (wrong)" : "unmodified");
}
BENCHMARK(BM_ModifiedCheckOverReadOnceWriteTwice)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quill
