// Device states on the worst-case home (4 floors x 300 devices, each with the icon its floor view
// makes), page Main, a 300-ID filter stored: one update of a single device (under 1 ms),
// of all 1,200 (under 10 ms), 100 single updates in one frame (under 30 ms), and the pick menu's
// groups with 1,200 placed and 1,200 fetched devices (under 5 ms).
#include <benchmark/benchmark.h>

#include "app_controller/app_controller.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_scene_templates.h"
#include "host/native_method_center.h"
#include "model/building_model.h"
#include "model/device_model.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"

namespace quill {
namespace {

struct DeviceBench {
  engine::Scene scene;
  NativeMethodCenter center;
  AppController* controller = nullptr;
  std::vector<NativeDevice> records;

  DeviceBench() {
    engine::SetConsoleEnabled(false);
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    center.Activate();
    controller = &scene.CreateObject("AppController").AddComponent<AppController>();
    scene.Step(0.02f);
    AppController::SetCurrentPage(Page::Main);
    controller->SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
    auto building = fixtures::GenerateBuilding(fixtures::WorstCaseBuildingSize());
    controller->ReloadBuilding(building, true);
    scene.Step(0.02f);  // the floor views build their icons
    for (const auto& floor : building->floors)
      for (const auto& device : floor->GetAllDeviceModels()) records.push_back(device->deviceInfo());
    controller->deviceListFetcher->RefreshCachedDevices(records, true);
    InvokeQuillFilterDevice filter;
    for (size_t i = 0; i < records.size() && filter.byDeviceIds.size() < 300; i += 4) filter.byDeviceIds.push_back(records[i].ID());
    controller->FilterDevice(filter);
  }
  ~DeviceBench() {
    scene.DestroyImmediate(&controller->gameObject());
    center.Deactivate();
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
    engine::SetConsoleEnabled(true);
  }
  InvokeQuillUpdateDeviceState One(size_t i) {
    InvokeQuillUpdateDeviceState u;
    NativeDevice d = records[i % records.size()];
    d.state = (i & 1) ? DeviceState::ON : DeviceState::OFF;
    u.devices.push_back(d);
    return u;
  }
};

void BM_UpdateOneDevice(benchmark::State& state) {
  DeviceBench b;
  size_t i = 0;
  for (auto _ : state) b.controller->BatchUpdateDevicesState(b.One(i++));
  state.SetLabel(std::to_string(b.controller->allFloorDeviceElements().size()) + " icons");
}
BENCHMARK(BM_UpdateOneDevice)->Unit(benchmark::kMillisecond);

void BM_UpdateAllDevices(benchmark::State& state) {
  DeviceBench b;
  InvokeQuillUpdateDeviceState all;
  all.devices = b.records;
  bool on = false;
  for (auto _ : state) {
    for (auto& d : all.devices) d.state = on ? DeviceState::ON : DeviceState::OFF;
    on = !on;
    b.controller->BatchUpdateDevicesState(all);
  }
  state.SetLabel(std::to_string(all.devices.size()) + " records");
}
BENCHMARK(BM_UpdateAllDevices)->Unit(benchmark::kMillisecond);

void BM_HundredSingleUpdatesInOneFrame(benchmark::State& state) {
  DeviceBench b;
  size_t i = 0;
  for (auto _ : state)
    for (int n = 0; n < 100; ++n) b.controller->BatchUpdateDevicesState(b.One(i++));
}
BENCHMARK(BM_HundredSingleUpdatesInOneFrame)->Unit(benchmark::kMillisecond);

void BM_GetMenuDevices(benchmark::State& state) {
  DeviceBench b;
  b.controller->featchedDevices.clear();
  for (const NativeDevice& r : b.records) b.controller->featchedDevices.push_back(std::make_shared<DeviceModel>(r));
  size_t groups = 0;
  for (auto _ : state) benchmark::DoNotOptimize(groups = b.controller->GetMenuDevices().size());
  state.SetLabel(std::to_string(b.records.size()) + " placed and fetched, " + std::to_string(groups) + " groups");
}
BENCHMARK(BM_GetMenuDevices)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quill
