// The tool menus and the bars: a cached bar's show and hide, a first build with its layout pass,
// and an edit-target switch on the worst-case building (4 floors x 32 rooms, 128 openings, 128
// furniture items and 300 devices per floor), whose total includes the pick menu's refill and the
// unsaved-edits cache write.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "editor/bench_home.h"
#include "bench_scratch.h"
#include "app_controller/app_controller.h"
#include "editor/editor_menus.h"
#include "editor/editor_templates.h"
#include "editor/floor2d_editor.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/layout.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/tool_menu.h"
#include "host/native_method_center.h"
#include "model/building_json.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"
#include "ui/ui_templates.h"

namespace quill {
namespace {

struct MenuBench {
  engine::Scene scene;
  NativeMethodCenter center;
  AppController* controller = nullptr;
  Floor2DEditor* editor = nullptr;
  std::filesystem::path file = quill::bench::ScratchFolder() / "quill-bench-menus.json";

  explicit MenuBench(bool worstCase) {
    engine::SetConsoleEnabled(false);
    center.Activate();
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    RegisterUiTemplates(engine::TemplateRegistry::Global());
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    RegisterEditorTemplates(engine::TemplateRegistry::Global());
    scene.CreateObject("GUIManager").AddComponent<GUIManager>();
    auto building = worstCase ? fixtures::GenerateBuilding(fixtures::WorstCaseBuildingSize())
                              : fixtures::GenerateBuilding({1, 1, 4, 0, 0, 0});
    std::ofstream(file) << BuildingToJson(*building);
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
  }
  ~MenuBench() {
    scene.DestroyImmediate(&controller->gameObject());
    center.Deactivate();
    std::filesystem::remove(file);
    std::filesystem::remove(ALDataContext::CachePathOf(file.string()));
    ResourceManager::mainBundle.reset();
    engine::SetConsoleEnabled(true);
  }
};

void BM_CachedMenuShowAndHide(benchmark::State& state) {
  MenuBench b(false);
  b.editor->ShowMenu(ToolMenuCategory::RoomOperation);
  // A show and a hide happen in frames of their own: the frames between run outside the timing.
  for (auto _ : state) {
    b.editor->ShowMenu(ToolMenuCategory::RoomOperation);
    state.PauseTiming();
    b.scene.Step(0.2f);
    state.ResumeTiming();
    b.editor->HidenMenu(ToolMenuCategory::RoomOperation);
    state.PauseTiming();
    b.scene.Step(0.2f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CachedMenuShowAndHide)->Unit(benchmark::kMicrosecond);

void BM_MenuFirstBuildWithLayout(benchmark::State& state) {
  MenuBench b(false);
  engine::SceneObject* parent = b.editor->canvas2DContainer.get();
  for (auto _ : state) {
    EditorMenus menus(parent);
    ToolMenu* menu = menus.ShowMenu(ToolMenuCategory::RoomOperation);
    if (menu) engine::RebuildLayoutNow(engine::UseRect(menu->gameObject()));
    benchmark::DoNotOptimize(menu);
    state.PauseTiming();
    b.scene.Step(0.001f);  // the end-of-frame destroys of the menu the cache let go
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MenuFirstBuildWithLayout)->Unit(benchmark::kMicrosecond);

// Floor to Furniture and back through the segment bar's report: the page switch, the pick menu's
// refill and the cache write, on the worst-case building.
void BM_EditTargetSwitchWorstCase(benchmark::State& state) {
  MenuBench b(true);
  bool furniture = true;
  for (auto _ : state) {
    EditTargetSegmentBar* bar = b.editor->bars.segments.get();
    const EditTarget target = furniture ? EditTarget::Decoration : EditTarget::Floor;
    if (bar) bar->SetOnWithoutNotify(target);
    b.editor->EditTargetChanged(target);
    furniture = !furniture;
  }
}
BENCHMARK(BM_EditTargetSwitchWorstCase)->Unit(benchmark::kMillisecond)->Iterations(20);

// The parts of that switch that are not the editor's: the cache write alone, and the page switch
// without it (the pick menu's refill and the controller's target switch are inside it).
void BM_EditTargetSwitchCacheWriteOnly(benchmark::State& state) {
  MenuBench b(true);
  for (auto _ : state) b.controller->abstractLayer.RefreshCacheData();
}
BENCHMARK(BM_EditTargetSwitchCacheWriteOnly)->Unit(benchmark::kMillisecond)->Iterations(20);

// The cache write against its own floor: the saved file read once, every floor written twice
// (the check of whether anything changed) and the building written once more (the cache's text)
// and stored as the cache is (through a flushed temporary file and a rename), alternated in one
// run. Target: cache_over_floor at most 1.2.
void BM_CacheWriteOverReadAndWrites(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  MenuBench b(true);
  ALDataContext& data = b.controller->abstractLayer;
  const std::string cachePath = ALDataContext::CachePathOf(b.file.string());
  Clock::duration cache{}, floor{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    data.RefreshCacheData();
    const auto t1 = Clock::now();
    auto saved = data.LoadSavedBuilding();
    size_t bytes = 0;
    for (const auto& f : saved->floors) bytes += FloorToJson(*f).size();
    for (const auto& f : data.buildingModel()->floors) bytes += FloorToJson(*f).size();
    engine::WriteFileAtomic(cachePath + ".reference", BuildingToJson(*data.buildingModel()));
    benchmark::DoNotOptimize(bytes);
    const auto t2 = Clock::now();
    cache += t1 - t0;
    floor += t2 - t1;
  }
  std::filesystem::remove(cachePath + ".reference");
  state.counters["cache_over_floor"] = static_cast<double>(cache.count()) / static_cast<double>(floor.count());
}
BENCHMARK(BM_CacheWriteOverReadAndWrites)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EditTargetSwitchWithoutCacheWrite(benchmark::State& state) {
  MenuBench b(true);
  bool furniture = true;
  for (auto _ : state) {
    b.editor->EditMenuClicked(furniture ? EditTarget::Decoration : EditTarget::Floor);
    furniture = !furniture;
  }
}
BENCHMARK(BM_EditTargetSwitchWithoutCacheWrite)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace quill
