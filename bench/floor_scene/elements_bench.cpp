// Door, window, furniture and device elements at the sizes of a large home: a host state batch
// over 300 device icons, a tap among 300 icons, building 128 pieces of furniture and 128 openings
// (plan symbols and 3D models), and a zoom relayout of 128 opening symbols.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "bench_scratch.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/touch.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/furniture_models.h"
#include "floor_scene/opening_element.h"
#include "floor_scene/support/plan_fakes.h"
#include "model/decoration_model.h"
#include "model/device_model.h"
#include "model/opening_model.h"
#include "resources/resource_manager.h"
#include "store/al_data_context.h"

namespace quill {
namespace {

using engine::Vector3;

// Shared setup for the benchmarks below. Each one declares it first, so it outlives the locals
// that point into its scene. Members are destroyed in reverse order, so the controller still
// exists while the scene and its objects are torn down.
struct World {
  World() {
    engine::SetConsoleEnabled(false);
    // The bundle is opened before the reset and the template registration, so both run with it in
    // place.
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    controller.worldPerPixel = 0.01f;
    controller.RecordInitialLineWidth();
    controller.Register();
  }
  // This body runs before the members are destroyed: the static bundle pointer is cleared and the
  // manager reset while the scene still exists, and the next World opens its own bundle.
  ~World() {
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }
  testing::FakePlanController controller;
  engine::Scene scene;
};

const char* const kOpenings[] = {"single_door", "double_door", "sliding_door", "archway",
                                 "bay_window",  "blinds",      "casement_window", "floor_to_ceiling_window"};

// Lays openings out in rows of 16, 2 units apart and 1.2 long, so neighbours in a row leave a gap
// of 0.8. The kind cycles through the 8 names: i = 17 gives a double_door at x = 2, z = 2. Over
// 128 calls each kind comes up 16 times.
std::shared_ptr<OpeningModel> OpeningAt(int i) {
  const char* id = kOpenings[i % 8];
  // The type is read from the id; blinds need their own test because their name lacks "window".
  // The archway counts as a door.
  const bool window = std::string(id).find("window") != std::string::npos || std::string(id) == "blinds";
  const float x = static_cast<float>(i % 16) * 2, z = static_cast<float>(i / 16) * 2;
  return std::make_shared<OpeningModel>(window ? OpeningType::Window : OpeningType::Door, Vector3{x, 0, z},
                                        Vector3{x + 1.2f, 0, z}, 2.0f, id);
}

void BM_DeviceStateBatch300(benchmark::State& state) {
  World w;
  const auto folder = quill::bench::ScratchFolder() / "quill-bench-icons";
  std::filesystem::create_directories(folder);
  // The files hold only the text "png". That is enough because the decoder set below ignores its
  // argument and returns a white 2 x 2 texture of 4 bytes per pixel, so no real image decoding is
  // timed.
  for (const char* name : {"d_on.png", "d_off.png"}) std::ofstream(folder / name) << "png";
  ResourceManager::sharedInstance().SetIconDecoder([](const std::string&) {
    auto t = std::make_shared<engine::Texture>();
    t->width = t->height = 2;
    t->pixels.assign(16, 255);
    return t;
  });
  ALDataContext data;
  data.dashboardContext.deviceIconCacheDirectory = folder.string();
  w.controller.mode = BuildingPreviewMode::Preview3DInteractable;
  std::vector<DeviceElement*> elements;
  std::vector<NativeDevice> records;
  for (int i = 0; i < 300; ++i) {
    NativeDevice r;
    r.deviceID = "dev" + std::to_string(i);
    r.nickName = "Device " + std::to_string(i);
    // Every third record is a sensor with temperature and humidity data: 100 sensors and 200
    // coloured lights.
    r.deviceType = i % 3 == 0 ? DeviceType::Sensor : DeviceType::Light;
    r.batchControlType = i % 3 == 0 ? BatchControlType::Environment : BatchControlType::Light;
    r.iconOn = "d_on.png";
    r.iconOff = "d_off.png";
    r.state = DeviceState::ON;
    r.deviceData = i % 3 == 0 ? R"({"supportTemperature":true,"supportHumidity":true,"temperature":21.5,"humidity":0.45})"
                              : R"({"lightType":1,"colorH":0.1,"colorS":0.5,"colorB":0.8})";
    // records[i] and elements[i] must stay in step, since the timed loop pairs them by index.
    records.push_back(r);
    engine::SceneObject* o = (*engine::TemplateRegistry::Global().Find("DeviceTemplate"))(w.scene, nullptr);
    auto* e = o->GetComponent<DeviceElement>();
    e->setDevice(std::make_shared<DeviceModel>(r));
    elements.push_back(e);
  }
  // One frame runs before the loop, so the new objects' first frame is not timed.
  w.scene.Step(0.02f);
  bool on = false;
  for (auto _ : state) {
    // The first pass sends ON, which the records already hold; each later pass reverses the state
    // of all 300.
    on = !on;
    for (size_t i = 0; i < elements.size(); ++i) {
      records[i].state = on ? DeviceState::ON : DeviceState::OFF;
      elements[i]->UpdateSate(records[i], false);
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DeviceStateBatch300)->Unit(benchmark::kMillisecond);

void BM_TapAmong300Devices(benchmark::State& state) {
  World w;
  auto& camObject = w.scene.CreateObject("Camera");
  // Pitched by 90 degrees from a height of 20, the camera faces straight down on the icons.
  camObject.transform().SetPositionAndRotation({0, 20, 0}, engine::Quaternion::Euler(90, 0, 0));
  auto& cam = camObject.AddComponent<engine::Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 10;
  w.scene.SetMainCamera(&cam);
  auto fingers = std::make_shared<engine::ScriptedFingers>();
  engine::Touch::Of(w.scene).SetSource(fingers);
  w.controller.mode = BuildingPreviewMode::Preview3DInteractable;
  for (int i = 0; i < 300; ++i) {
    NativeDevice r;
    r.deviceID = "dev" + std::to_string(i);
    r.deviceType = DeviceType::Plug;
    r.state = DeviceState::ON;
    engine::SceneObject* o = (*engine::TemplateRegistry::Global().Find("DeviceTemplate"))(w.scene, nullptr);
    auto model = std::make_shared<DeviceModel>(r);
    // Spreads the icons over 20 columns and 15 rows, x from -10 to 9 and the second coordinate
    // from -7 to 7. Device 150 lands on {0, 0}: 150 % 20 - 10 and 150 / 20 - 7.
    model->ChangePosition({static_cast<float>(i % 20) - 10, static_cast<float>(i / 20) - 7});
    o->GetComponent<DeviceElement>()->setDevice(model);
  }
  w.scene.Step(0.02f);
  for (auto _ : state) {
    // The press and the release each need their own Step for the scene to see them as separate
    // frames; these two frames are what is timed.
    fingers->Down(0, {540, 1170});
    w.scene.Step(0.02f);
    fingers->Up(0);
    w.scene.Step(0.02f);
    state.PauseTiming();
    // A frame with no finger down separates this tap from the next and stays out of the
    // measurement.
    w.scene.Step(0.02f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TapAmong300Devices)->Unit(benchmark::kMillisecond);

void BM_Build128FurnitureAnd128Openings(benchmark::State& state) {
  World w;
  const auto& kinds = FurnitureKinds();
  for (auto _ : state) {
    std::vector<engine::SceneObject*> made;
    for (int i = 0; i < 128; ++i) {
      // The kinds repeat once i passes the end of the list, which must not be empty because its
      // size is the divisor.
      auto piece = std::make_shared<DecorationModel>(kinds[static_cast<size_t>(i) % kinds.size()],
                                                     kinds[static_cast<size_t>(i) % kinds.size()], DecorationCategory("Others"));
      piece->position = {static_cast<float>(i % 16), 0, static_cast<float>(i / 16)};
      if (DecorationElement* e = DecorationElement::Instantiate(w.scene, nullptr, piece)) made.push_back(&e->gameObject());
      auto opening = OpeningAt(i);
      if (OpeningElement* e = OpeningElement::Instantiate(w.scene, nullptr, opening)) made.push_back(&e->gameObject());
      // An opening whose id has no 3D template simply adds no model, so a pass makes at most 384
      // objects.
      if (const auto* model3D = ResourceManager::sharedInstance().Decoration3DTemplateByName(opening->prefabID())) {
        engine::SceneObject* o = (*model3D)(w.scene, nullptr);
        // Widens the model along x only: a width of 1.2 gives a scale of about 1.33.
        o->transform().SetLocalScale({opening->width() / 0.9f, 1, 1});
        made.push_back(o);
      }
    }
    w.scene.Step(0.02f);
    for (engine::SceneObject* o : made) {
      // The list mixes three sorts of object, so each is asked for both components; one with
      // neither is skipped.
      if (auto* e = o->GetComponent<DecorationElement>()) e->LazyUpdate();
      if (auto* e = o->GetComponent<OpeningElement>()) e->LazyUpdate();
    }
    state.PauseTiming();
    // Clearing the scene untimed keeps every pass building into the same empty scene instead of
    // adding to the last one's objects.
    for (engine::SceneObject* o : made) w.scene.DestroyImmediate(o);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Build128FurnitureAnd128Openings)->Unit(benchmark::kMillisecond);

void BM_ZoomRelayout128Openings(benchmark::State& state) {
  World w;
  std::vector<OpeningElement*> openings;
  for (int i = 0; i < 128; ++i) {
    auto opening = OpeningAt(i);
    OpeningElement* e = OpeningElement::Instantiate(w.scene, nullptr, opening);
    e->setOpeningWithoutUpdate(opening);
    openings.push_back(e);
  }
  w.scene.Step(0.02f);
  float zoom = 1;
  for (auto _ : state) {
    // The limit is tested on the old value, so zoom climbs from 1 to about 2.08 (1.05 to the 15th)
    // before it returns to 1. Consecutive passes therefore always differ in zoom.
    zoom = zoom > 2 ? 1 : zoom * 1.05f;
    w.controller.SetZoom(zoom);
    for (OpeningElement* e : openings) e->refreshDoorView();
  }
}
BENCHMARK(BM_ZoomRelayout128Openings)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quill
