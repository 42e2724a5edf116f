// The floor operations and the naming rules on the worst-case building (4 floors x 32 rooms,
// 128 openings, 128 furniture items and 300 devices per floor): making a floor current with the
// floor views rebuilt, the rebuild alone (the difference is the editor's share), duplicating a
// worst-case floor, and one keystroke of the room name rules over 128 host rooms and 128 rooms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "editor/bench_home.h"
#include "bench_scratch.h"
#include "app_controller/app_controller.h"
#include "editor/floor2d_editor.h"
#include "editor/room_naming_rules.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/log.h"
#include "floor_scene/floor_scene_templates.h"
#include "resources/resource_manager.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "host/native_method_center.h"
#include "model/building_json.h"
#include "model/support/building_fixtures.h"

namespace quill {
namespace {

// Times the work behind changing, copying and naming floors and rooms. The fixture writes the
// generated building to a scratch file, wires a controller and an editor into a scene, opens the
// file and enters editing, all before a benchmark's loop starts. The three switching benchmarks
// step through the same floor indices, so their times can be subtracted from one another. Floor
// copying and the naming rules need no scene and run without the fixture.
struct FloorsBench {
  engine::Scene scene;
  NativeMethodCenter center;
  AppController* controller = nullptr;
  Floor2DEditor* editor = nullptr;
  std::filesystem::path file = quill::bench::ScratchFolder() / "quill-bench-floors.json";

  FloorsBench() {
    engine::SetConsoleEnabled(false);
    // Real floor views: the archive's sprites and the floor scene's templates.
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    center.Activate();
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the path goes to OpenBenchHome.
    std::ofstream(file) << BuildingToJson(*fixtures::GenerateBuilding(fixtures::WorstCaseBuildingSize()));
    auto& object = scene.CreateObject("AppController");
    // Inactive while it is wired, so that the controller is not active with its camera and editor
    // references still null.
    object.SetActive(false);
    controller = &object.AddComponent<AppController>();
    controller->camera2DRef = engine::Ref<engine::Camera>(&scene.CreateObject("Camera2D").AddComponent<engine::Camera>());
    editor = &scene.CreateObject("Floor2DEditor_Vertical").AddComponent<Floor2DEditor>();
    controller->floor2DEditor = controller->floor2DEditor_Vertical = editor;
    bench::OpenBenchHome(scene, *controller, file);
    editor->EditButtonClicked();
    scene.Step(0.02f);
  }
  ~FloorsBench() {
    // Done by hand while the centre is active and the bundle loaded: the scene is the first
    // member, so its own destruction comes last, after the centre's.
    scene.DestroyImmediate(&controller->gameObject());
    center.Deactivate();
    std::filesystem::remove(file);
    std::filesystem::remove(ALDataContext::CachePathOf(file.string()));
    // The bundle is static and would outlive the fixture into the next benchmark.
    ResourceManager::mainBundle.reset();
    engine::SetConsoleEnabled(true);
  }
};

void BM_SwitchSelectedFloorToIndexWithRebuild(benchmark::State& state) {
  FloorsBench b;
  int index = 0;
  for (auto _ : state) {
    // Runs 1, 2, 3, 0 over the four floors, so two requests in a row never name the same floor.
    index = (index + 1) % 4;
    b.editor->SwitchSelectedFloorToIndex(index, false);
  }
}
BENCHMARK(BM_SwitchSelectedFloorToIndexWithRebuild)->Unit(benchmark::kMillisecond);

void BM_ReloadAllFloorDisplayersAlone(benchmark::State& state) {
  FloorsBench b;
  int index = 0;
  for (auto _ : state) {
    index = (index + 1) % 4;
    // Written straight into the model, past the editor, so that the rebuild is what gets timed.
    b.controller->abstractLayer.buildingModel()->selectedFloorIndex = index;
    b.controller->ReloadAllFloorDisplayers();
  }
}
BENCHMARK(BM_ReloadAllFloorDisplayersAlone)->Unit(benchmark::kMillisecond);

void BM_SwitchSelectedFloorToIndexOnly(benchmark::State& state) {
  FloorsBench b;
  int index = 0;
  for (auto _ : state) {
    index = (index + 1) % 4;
    // The flag is the sole difference from the benchmark with the rebuild.
    b.editor->SwitchSelectedFloorToIndex(index, true);
  }
}
BENCHMARK(BM_SwitchSelectedFloorToIndexOnly)->Unit(benchmark::kMillisecond);

void BM_CopyExistFloor(benchmark::State& state) {
  ALDataContext data;
  data.setBuildingModel(fixtures::GenerateBuilding(fixtures::WorstCaseBuildingSize()));
  BuildingModel& building = *data.buildingModel();
  // Held by value, so it stays valid while the loop adds floors to the building and removes them.
  const auto source = building.floors[0];
  for (auto _ : state) {
    auto copy = data.CopyExistFloor(source);
    state.PauseTiming();
    // Without this the building would gain a floor per iteration and later copies would run on a
    // larger model.
    building.RemoveFloor(copy);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopyExistFloor)->Unit(benchmark::kMillisecond);

void BM_NamingRulesPerKeystroke(benchmark::State& state) {
  RoomNamingRules::Context context;
  for (int i = 0; i < 128; ++i) {
    context.hostLocations.push_back(std::make_shared<LocationModel>("Host room " + std::to_string(i), "h" + std::to_string(i)));
    // Odd rooms share an ID with the host location of the same number (room 5 has h5); even ones
    // have an ID that no host location has (room 4 has c4).
    context.rooms.push_back(fixtures::MakeRectRoom(0, 0, 3, 3, "Room " + std::to_string(i), i % 2 ? "h" + std::to_string(i) : "c" + std::to_string(i)));
  }
  // Growing prefixes, full names that also begin longer ones ("Host room 12" and "Host room 120"),
  // a room's name, and a text found in no name.
  const std::vector<std::string> texts{"H", "Ho", "Hos", "Host r", "Host room 1", "Host room 12", "Room 5", "zz"};
  size_t i = 0;
  for (auto _ : state) {
    const std::string& text = texts[i++ % texts.size()];
    // One keystroke is three calls: the rows found here feed the suggestion list, and the status
    // decides the confirm button.
    const auto change = RoomNamingRules::OnTextChange(text, false, false, false, "", context);
    auto rows = RoomNamingRules::SuggestionListRows(text, change.rows, context.UnusedHostLocationNames(), "Custom room \"{0}\"",
                                                   "Recommended Room");
    benchmark::DoNotOptimize(rows);
    benchmark::DoNotOptimize(RoomNamingRules::ConfirmButtonEnabled(text, std::nullopt, change.status));
  }
}
BENCHMARK(BM_NamingRulesPerKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quill
