// Device states on the worst-case home (4 floors x 300 devices, each with the icon its floor view
// makes), page Main, a 300-ID filter stored: one update of a single device (under 1 ms),
// of all 1,200 (under 10 ms), 100 single updates in one frame (under 30 ms), the growth of both
// with the home, and the pick menu's groups and data source with 1,200 placed and 2,400 fetched
// devices (under 5 ms).
#include <benchmark/benchmark.h>

#include "support/scaling.h"

#include "app_controller/app_controller.h"
#include "ui/base_collection_view.h"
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

// The states of all devices of a one-floor home of 8, 32 and 128 rooms (9.4 devices per room, as
// in the worst case): growth against linear. Each size's home is loaded untimed before its turn.
void BM_UpdateAllDevicesScaling(benchmark::State& state) {
  DeviceBench b;
  const std::vector<int> sizes{8, 32, 128};
  std::vector<std::shared_ptr<BuildingModel>> homes;
  std::vector<InvokeQuillUpdateDeviceState> updates;
  for (int rooms : sizes) {
    homes.push_back(fixtures::GenerateBuilding({1, rooms, 40, rooms * 4, rooms * 4, rooms * 300 / 32}));
    InvokeQuillUpdateDeviceState update;
    for (const auto& floor : homes.back()->floors)
      for (const auto& device : floor->GetAllDeviceModels()) update.devices.push_back(device->deviceInfo());
    updates.push_back(std::move(update));
  }
  bool on = false;
  bench::MeasureScaling(
      state, sizes,
      [&](size_t i) {
        for (int n = 0; n < 2; ++n) {
          for (auto& d : updates[i].devices) d.state = on ? DeviceState::ON : DeviceState::OFF;
          on = !on;
          b.controller->BatchUpdateDevicesState(updates[i]);
        }
      },
      [&](size_t i) {
        b.controller->ReloadBuilding(homes[i], true);
        b.scene.Step(0.02f);
        b.controller->BatchUpdateDevicesState(updates[i]);
      });
}
BENCHMARK(BM_UpdateAllDevicesScaling)->Unit(benchmark::kMillisecond)->Iterations(10);

// 100 single-device updates on one-floor homes of 8, 32 and 128 rooms (9.4 devices per room), with
// the 300-ID filter stored: each update finds its icon through the index, so the time should not
// grow with the home (well under linear). Each size's home is loaded and fully updated untimed.
void BM_UpdateOneDeviceScaling(benchmark::State& state) {
  DeviceBench b;
  const std::vector<int> sizes{8, 32, 128};
  std::vector<std::shared_ptr<BuildingModel>> homes;
  std::vector<std::vector<NativeDevice>> records;
  for (int rooms : sizes) {
    homes.push_back(fixtures::GenerateBuilding({1, rooms, 40, rooms * 4, rooms * 4, rooms * 300 / 32}));
    records.emplace_back();
    for (const auto& floor : homes.back()->floors)
      for (const auto& device : floor->GetAllDeviceModels()) records.back().push_back(device->deviceInfo());
  }
  size_t next = 0;
  bench::MeasureScaling(
      state, sizes,
      [&](size_t i) {
        for (int n = 0; n < 100; ++n, ++next) {
          InvokeQuillUpdateDeviceState one;
          NativeDevice d = records[i][next % records[i].size()];
          d.state = (next & 1) ? DeviceState::ON : DeviceState::OFF;
          one.devices.push_back(std::move(d));
          b.controller->BatchUpdateDevicesState(one);
        }
      },
      [&](size_t i) {
        b.controller->ReloadBuilding(homes[i], true);
        b.scene.Step(0.02f);
        InvokeQuillUpdateDeviceState all;
        all.devices = records[i];
        all.forceRefreshDeviceListCaches = true;
        b.controller->BatchUpdateDevicesState(all);  // the full pass the single updates follow
      });
}
BENCHMARK(BM_UpdateOneDeviceScaling)->Unit(benchmark::kMillisecond)->Iterations(10);

// The device pick menu of the worst-case home: its 1,200 placed devices and the host's list of
// 2,400, whose 1,200 unplaced ones are grouped (by location for 1,200 - 600 of them, the others
// under "Others" and "Shared Devices") and filled into the menu's data source.
void BM_GetMenuDevices(benchmark::State& state) {
  DeviceBench b;
  b.controller->featchedDevices.clear();
  for (const NativeDevice& r : b.records) b.controller->featchedDevices.push_back(std::make_shared<DeviceModel>(r));
  for (size_t i = 0; i < b.records.size(); ++i) {
    NativeDevice unplaced = b.records[i];
    unplaced.deviceID = "menu-" + std::to_string(i);
    unplaced.nickName = "Unplaced " + std::to_string(i);
    if (i % 2 == 1) unplaced.locationID.reset();  // no location: "Others" or, when shared, "Shared Devices"
    unplaced.isShared = i % 4 == 3;
    b.controller->featchedDevices.push_back(std::make_shared<DeviceModel>(unplaced));
  }
  size_t groups = 0;
  size_t devices = 0;
  for (auto _ : state) {
    const auto menu = b.controller->GetMenuDevices();
    BaseCollectionViewDataSource source;
    for (const auto& [location, group] : menu)
      if (location != b.controller->locaion_other && location != b.controller->locaion_shared)
        AppController::AddMenuItem(source, location, group);
    b.controller->AddNoLocationDevices(source, menu);
    benchmark::DoNotOptimize(source);
    groups = menu.size();
    devices = 0;
    for (const auto& [location, group] : menu) devices += group.size();
  }
  state.SetLabel(std::to_string(b.records.size()) + " placed, " + std::to_string(b.controller->featchedDevices.size()) +
                 " fetched: " + std::to_string(devices) + " devices in " + std::to_string(groups) + " groups");
}
BENCHMARK(BM_GetMenuDevices)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quill
