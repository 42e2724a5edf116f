// Undo and redo of an Other step (a room moved) in the editor on the worst-case building (4
// floors x 32 rooms, 128 openings, 128 furniture items and 300 devices per floor), the real path:
// the step's text read back, the current floor replaced, its whole floor view rebuilt and the
// editor's menus refreshed, with the frame that follows. Beside it, in the same run, a plain
// rebuild of that floor view from warm pools (Refresh of the same floor, with its frame). Targets:
// the undo at most 1.3x the plain rebuild and under 100 ms; the process's resident memory back
// within 5 MB of its start after 30 undos and their 30 redos.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "editor/bench_home.h"
#include "app_controller/app_controller.h"
#include "editor/editor_templates.h"
#include "editor/floor2d_editor.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/floor_scene_templates.h"
#include "host/native_method_center.h"
#include "model/building_json.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"
#include "ui/ui_templates.h"

namespace quill {
namespace {

double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct UndoBench {
  engine::Scene scene;
  NativeMethodCenter center;
  AppController* controller = nullptr;
  Floor2DEditor* editor = nullptr;
  std::filesystem::path file = std::filesystem::temp_directory_path() / "quill-bench-undo-rebuild.json";

  UndoBench() {
    engine::SetConsoleEnabled(false);
    center.Activate();
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    RegisterUiTemplates(engine::TemplateRegistry::Global());
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    RegisterEditorTemplates(engine::TemplateRegistry::Global());
    scene.CreateObject("GUIManager").AddComponent<GUIManager>();
    std::ofstream(file) << BuildingToJson(*fixtures::GenerateBuilding(fixtures::WorstCaseBuildingSize()));
    auto& object = scene.CreateObject("AppController");
    object.SetActive(false);
    controller = &object.AddComponent<AppController>();
    controller->camera2DRef = engine::Ref<engine::Camera>(&scene.CreateObject("Camera2D").AddComponent<engine::Camera>());
    auto& editorObject = scene.CreateObject("Floor2DEditor_Vertical");
    editorObject.AddComponent<engine::Canvas>().FitToScreen();
    editor = &editorObject.AddComponent<Floor2DEditor>();
    if (const auto* chrome = engine::TemplateRegistry::Global().Find("Floor2DEditorChrome"))
      AttachEditorChrome(*editor, *(*chrome)(scene, &editorObject));
    controller->floor2DEditor = controller->floor2DEditor_Vertical = editor;
    bench::OpenBenchHome(scene, *controller, file);
    editor->EditButtonClicked();
    scene.Step(0.02f);
    // One recorded Other step: the first room moved.
    ALDataContext& data = controller->abstractLayer;
    data.StashEditCommandBlock([&] { data.currentFloorModel()->rooms[0]->Translate({0.5f, 0, 0}); }, TraceEditType::Other);
    scene.Step(0.02f);
  }
  ~UndoBench() {
    scene.DestroyImmediate(&controller->gameObject());
    center.Deactivate();
    std::filesystem::remove(file);
    std::filesystem::remove(ALDataContext::CachePathOf(file.string()));
    ResourceManager::mainBundle.reset();
    engine::SetConsoleEnabled(true);
  }
  StashCommandManager& manager() { return *controller->abstractLayer.currentStashCommandManager(); }
  void Frame() { scene.Step(0.02f); }
  // The undo (or the redo when the step is undone already) and its frame.
  void UndoOrRedo() {
    manager().undoStep() > 0 ? manager().Undo() : manager().Redo();
    Frame();
  }
  void PlainRebuild() {
    if (FloorDisplayer* view = controller->currentDisplayer()) view->Refresh(false);
    Frame();
  }
};

double MedianMs(std::vector<double> ms) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  const size_t n = ms.size();
  return n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
}

// Each iteration: one undo (or redo) and one plain rebuild, alternated so both see the same load.
// The figures are the medians of the iterations.
void BM_UndoOtherStepWorstCase(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  using Ms = std::chrono::duration<double, std::milli>;
  UndoBench b;
  for (int i = 0; i < 2; ++i) {  // warm pools and caches
    b.UndoOrRedo();
    b.PlainRebuild();
  }
  std::vector<double> undo, rebuild;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    b.UndoOrRedo();
    const auto t1 = Clock::now();
    b.PlainRebuild();
    const auto t2 = Clock::now();
    undo.push_back(Ms(t1 - t0).count());
    rebuild.push_back(Ms(t2 - t1).count());
  }
  const double undoMs = MedianMs(undo), rebuildMs = MedianMs(rebuild);
  state.counters["undo_ms"] = undoMs;
  state.counters["plain_rebuild_ms"] = rebuildMs;
  state.counters["undo_over_rebuild"] = rebuildMs > 0 ? undoMs / rebuildMs : 0;
  const FloorDisplayer* view = b.controller->currentDisplayer();
  state.SetLabel(std::to_string(view ? view->roomControllers().size() : 0) + " rooms in the view, medians");
}
BENCHMARK(BM_UndoOtherStepWorstCase)->Unit(benchmark::kMillisecond)->Iterations(15);

// Resident memory over 30 undos and their 30 redos, after one warm-up pair.
void BM_UndoRedo30Memory(benchmark::State& state) {
  UndoBench b;
  ALDataContext& data = b.controller->abstractLayer;
  for (int i = 0; i < 29; ++i)
    data.StashEditCommandBlock([&] { data.currentFloorModel()->rooms[i % 32]->Translate({0.1f, 0, 0}); },
                               TraceEditType::Other);
  b.manager().Undo();
  b.Frame();
  b.manager().Redo();
  b.Frame();
  double start = 0, end = 0, peak = 0;
  for (auto _ : state) {
    start = ResidentMB();
    peak = start;
    for (int i = 0; i < 30; ++i) {
      b.manager().Undo();
      b.Frame();
      peak = std::max(peak, ResidentMB());
    }
    for (int i = 0; i < 30; ++i) {
      b.manager().Redo();
      b.Frame();
      peak = std::max(peak, ResidentMB());
    }
    end = ResidentMB();
  }
  state.counters["rss_start_MB"] = start;
  state.counters["rss_peak_MB"] = peak;
  state.counters["rss_growth_MB"] = end - start;
  state.counters["steps"] = b.manager().undoStep();
}
BENCHMARK(BM_UndoRedo30Memory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace quill
