// Door, window, furniture and device drags on the worst-case floor: 32 rooms of 40 walls, 128
// doors and windows, 128 furniture items and 300 devices. Targets: a door step under 1 ms, a
// release with three pushes under 2 ms, the delayed re-snap of every opening under 30 ms, a
// furniture step with its room search under 1 ms, a device step under 0.5 ms, and a room turn
// carrying 128 openings under 5 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench_scratch.h"
#include "app_controller/adsorb_guide_lines.h"
#include "app_controller/app_controller.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/opening_element.h"
#include "floor_scene/room_controller.h"
#include "host/native_method_center.h"
#include "model/building_json.h"
#include "model/decoration_model.h"
#include "model/device_model.h"
#include "model/floor_model.h"
#include "model/location_model.h"
#include "model/opening_model.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"

namespace quill {
namespace {

// Per room of the 8 x 4 grid (4 x 3 m, sides split into 10 walls): on its wall z = z0 three doors
// packed 2 cm apart and a fourth lying across the first two (so its release pushes three times);
// four chairs; and 9 or 10 devices.
std::shared_ptr<FloorModel> WorstFloor() {
  auto floor = std::make_shared<FloorModel>();
  floor->name = "Worst";
  // Runs on across the rooms, so the device ids are unique over the floor: dev-0 to dev-299.
  int devices = 0;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 8; ++col) {
      const float x0 = col * 4.0f, z0 = row * 3.0f, x1 = x0 + 4, z1 = z0 + 3;
      const engine::Vector2 corners[4] = {{x0, z1}, {x1, z1}, {x1, z0}, {x0, z0}};
      std::vector<engine::Vector2> points;
      // The end corner of a side is left to the next side's k = 0, so the outline has 40 distinct
      // points.
      for (int side = 0; side < 4; ++side)
        for (int k = 0; k < 10; ++k) points.push_back(corners[side] + (corners[(side + 1) % 4] - corners[side]) * (k / 10.0f));
      const std::string id = "loc-" + std::to_string(row * 8 + col);
      auto room = std::make_shared<RoomModel>(FloorDisplayer::ConvertWallsByPoints(points), std::make_shared<LocationModel>("Room " + id, id));
      // Start and end of each door along the wall, from x0. The fourth, 1.0 to 1.9, covers the
      // last 0.3 m of the first door and the first 0.58 m of the second, and stops short of the
      // third at 2.12.
      const float spans[4][2] = {{0.3f, 1.3f}, {1.32f, 2.1f}, {2.12f, 2.9f}, {1.0f, 1.9f}};
      for (const auto& s : spans) {
        auto door = std::make_shared<OpeningModel>(OpeningType::Door, engine::Vector3{x0 + s[0], 0, z0},
                                                   engine::Vector3{x0 + s[1], 0, z0}, 2.0f, "single_door");
        door->parentRoom = id;
        // The floor and the room hold the same door object, so a change made through one list is
        // seen through the other. Doors are added four to a room, which the benchmarks below rely
        // on when they pick one by index.
        floor->openings.push_back(door);
        room->openingModels.push_back(door);
      }
      for (int k = 0; k < 4; ++k) {
        auto chair = std::make_shared<DecorationModel>("decorationChairs", "decorationChairs", DecorationCategory("Dining"));
        chair->position = {x0 + 0.8f + k * 0.8f, 0, z0 + 1.5f};
        chair->changedScale = chair->scale = {1, 1, 1};
        chair->parentRoom = id;
        floor->decorations.push_back(chair);
        room->decorationsModels.push_back(chair);
      }
      // The first 12 rooms take 10 and the other 20 take 9: 120 + 180 = 300.
      const int here = (row * 8 + col) < 12 ? 10 : 9;  // 300 in all
      for (int k = 0; k < here; ++k) {
        auto device = std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("dev-" + std::to_string(devices++), id));
        // Rows of five, using integer division for the row: k = 7 is the third place of the second
        // row, at x0 + 2.0, z0 + 2.2.
        device->setCenter({x0 + 0.4f + (k % 5) * 0.8f, z0 + 0.6f + (k / 5) * 1.6f});
        room->AddDevice(device);
      }
      floor->rooms.push_back(room);
    }
  return floor;
}

struct Bench {
  engine::Scene scene;
  NativeMethodCenter center;
  AppController* controller = nullptr;
  engine::Camera* camera = nullptr;
  std::filesystem::path file = quill::bench::ScratchFolder() / "quill-bench-element-drag.json";
  // The doors as loaded, to put them back between runs.
  std::vector<OpeningModel> doorsAsLoaded;

  Bench() {
    engine::SetConsoleEnabled(false);
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    RegisterAppControllerTemplates(engine::TemplateRegistry::Global());
    center.Activate();
    engine::SceneObject& object = scene.CreateObject("AppController");
    object.SetActive(false);
    controller = &object.AddComponent<AppController>();
    camera = &scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 6;
    // The grid is 32 m by 12 m, so (16, 6) is its middle; the camera looks straight down on it.
    camera->gameObject().transform().SetPositionAndRotation({16, 20, 6}, engine::Quaternion::Euler(90, 0, 0));
    controller->camera2DRef = engine::Ref<engine::Camera>(camera);
    object.SetActive(true);
    scene.Step(0.02f);
    DashboardContext context;
    context.userId = "bench";
    context.familyId = "bench";
    context.floorPlanPath = file.string();
    controller->UpdateDashboardContext(context);
    auto building = BuildingModel::CreateDefaultBuilding(0);
    building->floors.push_back(WorstFloor());
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // reload reads it.
    std::ofstream(file) << BuildingToJson(*building);
    controller->ReloadBuilding(nullptr, true);
    scene.Step(0.02f);
    // Copies the models by value, not the pointers, so later drags do not alter the saved state.
    // It has to follow the step above, in which the floor views and their opening elements are
    // built.
    for (const auto& e : view().openingElements()) doorsAsLoaded.push_back(*e->opening());
  }
  ~Bench() {
    // The controller is destroyed before the message centre is deactivated and the bundle
    // released, so its teardown still finds both.
    scene.DestroyImmediate(&controller->gameObject());
    center.Deactivate();
    std::filesystem::remove(file);
    ResourceManager::mainBundle.reset();
    engine::SetConsoleEnabled(true);
  }
  FloorDisplayer& view() { return *controller->currentDisplayer(); }
  // Writes the saved values into the existing models, so the elements and lists that point to them
  // stay valid. Doors and copies are matched by index, which holds as long as the order of the
  // opening elements does not change. It assigns the models only and does not step the scene.
  void ResetDoors() {
    const auto& doors = view().openingElements();
    for (size_t i = 0; i < doors.size() && i < doorsAsLoaded.size(); ++i) *doors[i]->opening() = doorsAsLoaded[i];
  }
  std::string Label() {
    size_t devices = 0;
    for (const auto& r : view().roomControllers()) devices += r->room()->deviceModels.size();
    return std::to_string(view().roomControllers().size()) + " rooms, " + std::to_string(view().openingElements().size()) +
           " openings, " + std::to_string(view().All3dDecorationElements().size()) + " furniture, " + std::to_string(devices) +
           " devices";
  }
};

void BM_DoorDragStep(benchmark::State& state) {
  Bench b;
  // Index 35 in the order the doors were added: the fourth door of room 8, the one lying across
  // two others.
  OpeningElement& door = *b.view().openingElements()[8 * 4 * 1 + 3];
  b.controller->MoveOpeningElement(&door, FingerGestureState::Began, {});
  float sign = 1;
  for (auto _ : state) {
    // The alternating 2 mm offsets cancel in pairs, so the door stays near its starting place for
    // the whole run.
    b.controller->MoveOpeningElement(&door, FingerGestureState::Executing, {0.002f * sign, 0, 0.002f * sign});
    sign = -sign;
  }
  state.SetLabel(b.Label());
}
BENCHMARK(BM_DoorDragStep)->Unit(benchmark::kMillisecond);

void BM_ReleaseWithThreePushes(benchmark::State& state) {
  Bench b;
  // Index 47 in the order the doors were added: the fourth door of room 11.
  OpeningElement& door = *b.view().openingElements()[4 * 11 + 3];
  int pushes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A release can move the door, so it is put back before each one; otherwise later iterations
    // would start from a door already settled.
    b.ResetDoors();
    const engine::Vector3 before = door.opening()->center();
    state.ResumeTiming();
    b.controller->MoveOpeningElement(&door, FingerGestureState::Ended, {});
    // The pushes are not counted but inferred: a centre that ends more than 0.4 m from where it
    // started is taken as the fallback after three pushes. The label reports the last iteration.
    pushes = (door.opening()->center() - before).magnitude() > 0.4f ? 3 : 0;
  }
  state.SetLabel(b.Label() + (pushes == 3 ? ", fell back after three pushes" : ", no fallback"));
}
BENCHMARK(BM_ReleaseWithThreePushes)->Unit(benchmark::kMillisecond);

void BM_DelayToAdsorbAllOpening(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    state.PauseTiming();
    b.ResetDoors();
    // Runs a frame on the restored doors with the clock stopped, so work left over from the reset
    // is not charged to the re-snap.
    b.scene.Step(0.02f);
    state.ResumeTiming();
    // The call puts its work off to a later frame, so the step after it has to be timed as well;
    // the result therefore includes the rest of that frame.
    b.controller->DelayToAdsorbAllOpening();
    b.scene.Step(0.02f);  // the frame it resumes in
  }
  state.SetLabel(b.Label());
}
BENCHMARK(BM_DelayToAdsorbAllOpening)->Unit(benchmark::kMillisecond);

void BM_FurnitureStepWithRoomSearch(benchmark::State& state) {
  Bench b;
  // Four chairs were added to a room, so index 44 is the first chair of room 11, inside the grid
  // with neighbours around it.
  DecorationElement& chair = *b.view().All3dDecorationElements()[4 * 11];
  b.controller->MoveDecorationElement(&chair, FingerGestureState::Began, {});
  float sign = 1;
  for (auto _ : state) {
    b.controller->MoveDecorationElement(&chair, FingerGestureState::Executing, {0.002f * sign, 0, 0.002f * sign});
    sign = -sign;
  }
  state.SetLabel(b.Label());
}
BENCHMARK(BM_FurnitureStepWithRoomSearch)->Unit(benchmark::kMillisecond);

void BM_DeviceStep(benchmark::State& state) {
  Bench b;
  // Rooms 0 to 11 hold the first 120 devices and the later ones 9 each, so in the order of adding,
  // index 150 is the fourth device of room 15.
  DeviceElement& device = *b.view().deviceElements()[150];
  // The room the device belongs to at the start; the same one is passed with Began and with each
  // step.
  RoomController* origin = b.view().FindRoom(device.device()->locationID());
  b.controller->MoveDeviceElement(&device, {}, FingerGestureState::Began, origin);
  float sign = 1;
  for (auto _ : state) {
    b.controller->MoveDeviceElement(&device, {0.002f * sign, 0, 0.002f * sign}, FingerGestureState::Executing, origin);
    sign = -sign;
  }
  state.SetLabel(b.Label());
}
BENCHMARK(BM_DeviceStep)->Unit(benchmark::kMillisecond);

void BM_RoomTurnCarrying128Openings(benchmark::State& state) {
  Bench b;
  RoomController& room = *b.view().roomControllers()[11];
  // The turned room lists every opening of the floor.
  room.room()->openingModels = b.view().floor->openings;
  // The menu click below names no room, so the room to turn has to be selected first.
  b.controller->selectedRoomController = engine::Ref<RoomController>(&room);
  ToolMenuItem rotate;
  rotate.data = ToolMenuItemType::RoomRotation;
  // Nothing is put back between iterations: each turn starts from where the last one left the room
  // and its openings.
  for (auto _ : state) b.controller->RoomMenuClickDelegate(nullptr, rotate);
  state.SetLabel(b.Label());
}
BENCHMARK(BM_RoomTurnCarrying128Openings)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quill
