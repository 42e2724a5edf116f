// The pick menu on the worst-case building (4 floors x 32 rooms, 128 openings, 128 furniture items
// and 300 devices per floor) with 128 host locations: each refill (rows, the listener's map, the
// list's rebuild of the shown rows; the room tab's rebinding over every floor, without the host
// round trip), and one drag-to-add move of the handle and its listener with the controller's
// step left out.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench_scratch.h"
#include "app_controller/app_controller.h"
#include "editor/drag_to_add.h"
#include "editor/floor2d_editor.h"
#include "editor/pick_menu.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/ui_system.h"
#include "host/native_method_center.h"
#include "model/building_json.h"
#include "model/device_model.h"
#include "model/floor_model.h"
#include "model/location_model.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"

namespace quill {
namespace {

struct Bench {
  engine::Scene scene;
  NativeMethodCenter center;
  AppController* controller = nullptr;
  Floor2DEditor* editor = nullptr;
  std::filesystem::path file = quill::bench::ScratchFolder() / "quill-bench-pick-menu.json";
  std::shared_ptr<BuildingModel> building = fixtures::GenerateBuilding(fixtures::WorstCaseBuildingSize());
  std::vector<std::shared_ptr<LocationModel>> hostLocations;

  Bench() {
    engine::SetConsoleEnabled(false);
    center.Activate();
    // The built archive: the catalogue, the row icons and the floor views' templates.
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    std::ofstream(file) << BuildingToJson(*building);
    scene.CreateObject("GUIManager").AddComponent<GUIManager>();
    auto& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& container = scene.CreateObject("Canvas2DContainer", &canvas);
    engine::UseRect(container).SetAnchors({0, 0}, {1, 1});
    engine::UseRect(container).SetSizeDelta({0, 0});
    auto& object = scene.CreateObject("AppController");
    object.SetActive(false);
    controller = &object.AddComponent<AppController>();
    auto& camera = scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 12;
    camera.transform().SetPositionAndRotation({0, 20, 0}, engine::Quaternion::Euler(90, 0, 0));
    controller->camera2DRef = engine::Ref<engine::Camera>(&camera);
    controller->Canvas = controller->Canvas_Vertical = engine::Ref<engine::SceneObject>(&canvas);
    editor = &scene.CreateObject("Floor2DEditor_Vertical").AddComponent<Floor2DEditor>();
    editor->canvas2DContainer = engine::Ref<engine::SceneObject>(&container);
    controller->floor2DEditor = controller->floor2DEditor_Vertical = editor;
    object.SetActive(true);
    scene.Step(0.02f);
    DashboardContext context;
    context.userId = "bench";
    context.familyId = "bench";
    context.floorPlanPath = file.string();
    controller->UpdateDashboardContext(context);
    editor->EditButtonClicked();
    scene.Step(0.02f);
    // 128 host locations: the building's (all placed) with every other one renamed to a new host
    // room, so that half the list is offered.
    int i = 0;
    for (const auto& floor : controller->abstractLayer.buildingModel()->floors)
      for (const auto& room : floor->rooms) {
        const auto& l = room->associatedLocation();
        hostLocations.push_back(i++ % 2 ? std::make_shared<LocationModel>("Host " + std::to_string(i), "host-" + std::to_string(i))
                                        : std::make_shared<LocationModel>(l->name(), l->ID()));
      }
    // 300 more devices per floor offered, at the locations of the current floor.
    const auto& rooms = controller->abstractLayer.currentFloorModel()->rooms;
    for (int d = 0; d < 300; ++d)
      controller->featchedDevices.push_back(std::make_shared<DeviceModel>(fixtures::MakeNativeDevice(
          "offered-" + std::to_string(d), rooms[static_cast<size_t>(d) % rooms.size()]->associatedLocation()->ID())));
  }
  ~Bench() {
    scene.DestroyImmediate(&controller->gameObject());
    center.Deactivate();
    std::filesystem::remove(file);
    std::filesystem::remove(ALDataContext::CachePathOf(file.string()));
    ResourceManager::mainBundle.reset();
    engine::SetConsoleEnabled(true);
  }
};

void BM_RefillRoomTab(benchmark::State& state) {
  Bench b;
  b.editor->setCurrentMenuRowNum(static_cast<int>(state.range(0)));
  for (auto _ : state) b.editor->FillPickRoomMenu(b.hostLocations, false);
  state.counters["rows"] = b.editor->pickMenu->dataSource->itemCount();
}
BENCHMARK(BM_RefillRoomTab)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_RefillOpeningTab(benchmark::State& state) {
  Bench b;
  for (auto _ : state) b.editor->RefreshPickOpeningMenu(false);
}
BENCHMARK(BM_RefillOpeningTab)->Unit(benchmark::kMillisecond);

void BM_RefillFurniture(benchmark::State& state) {
  Bench b;
  b.controller->SwitchToEditTarget(EditTarget::Decoration);
  for (auto _ : state) b.editor->RefreshPickDecorationMenu(false);
}
BENCHMARK(BM_RefillFurniture)->Unit(benchmark::kMillisecond);

void BM_RefillDevices(benchmark::State& state) {
  Bench b;
  b.editor->FillPickRoomMenu(b.hostLocations, false);
  b.controller->SwitchToEditTarget(EditTarget::Device);
  b.editor->setCurrentMenuRowNum(static_cast<int>(state.range(0)));
  for (auto _ : state) b.editor->RefreshPickDeviceMenu(false);
  state.counters["rows"] = b.editor->pickMenu->dataSource->itemCount();
  state.counters["shown"] = static_cast<double>(b.editor->pickMenu->listView->shownItems().size());
}
BENCHMARK(BM_RefillDevices)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// One pointer move of a room being dragged outside the menu: the handle's icon and overlap tests
// and the listener's step, the controller's room step replaced by nothing.
void BM_DragToAddMove(benchmark::State& state) {
  Bench b;
  b.editor->FillPickRoomMenu(b.hostLocations, true);
  b.scene.Step(0.02f);
  PickMenu& menu = *b.editor->pickMenu;
  menu.dragRoomListener->steps.moveRoom = [](BaseActionElement*, FingerGestureState, engine::Vector3) {};
  engine::ListItem* row = nullptr;
  for (int i = 0; i < menu.dataSource->itemCount() && !row; ++i)
    if (auto* r = dynamic_cast<PickMenuRowItem*>(menu.dataSource->ItemAtIndex(i).get()); r && !r->subItems.empty())
      row = menu.listView->ShownItemOf(i);
  if (!row) {
    state.SkipWithError("no item shown");
    return;
  }
  auto* cell = row->gameObject().GetComponent<PickMenuRowCell>();
  const auto corners = engine::UseRect(cell->subCells[0]->gameObject()).WorldCorners();
  const engine::Vector2 from{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  engine::UiSystem& ui = engine::UiSystem::Of(b.scene);
  ui.PointerDown(0, from);
  for (int t = 0; t < 20; ++t) b.scene.Step(0.02f);
  engine::Vector2 p{600, 1170};
  ui.PointerMove(0, p);
  ui.PointerMove(0, {620, 1170});
  float dx = 2;
  for (auto _ : state) {
    p.x += dx;
    if (p.x > 900 || p.x < 600) dx = -dx;
    ui.PointerMove(0, p);
  }
  ui.PointerUp(0, p);
}
BENCHMARK(BM_DragToAddMove)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quill
