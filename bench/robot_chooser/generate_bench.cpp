// Generate on the editor: a 1000 x 1000 map (12 areas, 15 furniture items) into a new current
// floor, up to and including the new floor view's first frame (its robot-map build). The parse's
// own share is bench_robot_import's BM_ParseApartment/1000.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench_scratch.h"
#include "app_controller/app_controller.h"
#include "editor/floor2d_editor.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "host/native_method_center.h"
#include "model/building_json.h"
#include "model/support/building_fixtures.h"
#include "robot_map_rooms/map_families.h"

namespace quill {
namespace {

// Sets up a scene with a controller and an editor, loads a small building from a scratch file and
// enters edit mode, then times handing over a robot map plus one scene step. The setup steps the
// scene after activation, after the context update and after the edit click, so each stage gets a
// frame before the next builds on it. Each iteration takes its new floor away again with the clock
// paused, so that the building does not grow from run to run.
void BM_GenerateToFirstFrame(benchmark::State& state) {
  engine::SetConsoleEnabled(false);
  engine::Scene scene;
  NativeMethodCenter center;
  center.Activate();
  const auto file = quill::bench::ScratchFolder() / "quill-bench-generate.json";
  {
    auto building = BuildingModel::CreateDefaultBuilding(0);
    auto floor = std::make_shared<FloorModel>();
    floor->name = "F1";
    floor->rooms.push_back(fixtures::MakeRectRoom(0, 0, 4, 3, "Room1", "loc-1"));
    building->floors.push_back(floor);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // controller gets its path.
    std::ofstream(file) << BuildingToJson(*building);
  }
  auto& object = scene.CreateObject("AppController");
  // Kept inactive until the camera and editor references are set, so that activation finds them in
  // place.
  object.SetActive(false);
  auto* controller = &object.AddComponent<AppController>();
  controller->camera2DRef = engine::Ref<engine::Camera>(&scene.CreateObject("Camera2D").AddComponent<engine::Camera>());
  auto* editor = &scene.CreateObject("Floor2DEditor_Vertical").AddComponent<Floor2DEditor>();
  controller->floor2DEditor = controller->floor2DEditor_Vertical = editor;
  object.SetActive(true);
  scene.Step(0.02f);
  DashboardContext context;
  context.userId = context.familyId = "bench";
  context.floorPlanPath = file.string();
  controller->UpdateDashboardContext(context);
  scene.Step(0.02f);
  editor->EditButtonClicked();
  scene.Step(0.02f);

  auto generated = robotmap::GenerateMap("furniture", 11, 1000, 0, 15);
  NativeRobotMap source = generated->record;
  // Cuts a longer list to its first 15 items; a shorter one stays as it is.
  if (source.decorations.size() > 15) source.decorations.resize(15);
  size_t rooms = 0;
  for (auto _ : state) {
    editor->ChooseRobotMapDelegate(source);
    scene.Step(0.02f);
    state.PauseTiming();
    auto& building = *controller->abstractLayer.buildingModel();
    // Read before pop_back, while the generated floor is still the last one.
    rooms = building.floors.back()->rooms.size();
    building.floors.pop_back();
    // An index left on the removed floor would point past the end: with two floors, index 1 is
    // invalid once one remains.
    building.selectedFloorIndex = 0;
    controller->ReloadAllFloorDisplayers();
    // This untimed step takes the reload's frame work, which would otherwise fall into the next
    // measurement.
    scene.Step(0.02f);
    state.ResumeTiming();
  }
  state.counters["rooms"] = static_cast<double>(rooms);
  scene.DestroyImmediate(&object);
  center.Deactivate();
  std::filesystem::remove(file);
  // Removing a path that does not exist is no error, so this also holds if no cache was written.
  std::filesystem::remove(ALDataContext::CachePathOf(file.string()));
  engine::SetConsoleEnabled(true);
}
BENCHMARK(BM_GenerateToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace quill
