// The 3D dashboard drawn headless at the phone's 1080 x 2340: the controller with the worst-case
// floor (32 rooms, 128 openings, 128 furniture items, 300 device icons) in the main 3D view. The
// icons carry what a home shows on them: every third a sensor's reading, badges (charging, low
// battery, offline) and corner marks (hub, Bluetooth) on others.
//
// DashboardFrameAtLevel: one frame (scene step and draw) at each render quality level, as the
// controller sets it (camera path, sun shadows, lamps per pixel); frame_ms is the draw alone,
// step_ms the scene step before it. Measured in the same iterations, frame by frame:
//   per_draw_ms  the same frame with every sprite and text on its own texture (the renderer's
//                batchSprites off: a draw per change of picture);
//   baseline_ms  StaticFrameBaseline: the frame's triangles from one static buffer, the icons'
//                quads from one texture: the least the rasteriser needs;
// and the ratios of the medians: frame_vs_baseline, per_draw_vs_baseline. icon_draw_calls (and
// per_draw_icon_draw_calls) is what the icons add to the frame's draw calls: the calls minus
// those of the frame with the icons hidden (hidden_ms), measured after the loop.
// FloorSlideFrame: the frames of the slide from the first floor to the second (both floors drawn
// while the slide lasts).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench_scratch.h"
#include "app_controller/app_controller.h"
#include "app_controller/free_camera.h"
#include "support/static_frame_baseline.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/log.h"
#include "engine/render/context.h"
#include "engine/render/image.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/draw_list.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/floor_scene_templates.h"
#include "host/native_method_center.h"
#include "model/building_model.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"

namespace quill {
namespace {

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

struct Dashboard {
  engine::Scene scene;
  NativeMethodCenter center;
  AppController* controller = nullptr;
  std::unique_ptr<engine::HeadlessContext> context;
  std::unique_ptr<engine::SceneRenderer> renderer;
  std::unique_ptr<engine::SceneRenderer> perDraw;  // batchSprites off, for comparison

  explicit Dashboard(int floors) {
    engine::SetConsoleEnabled(false);
    center.Activate();
    if (!ResourceManager::mainBundle) ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    scene.screen.width = 1080;
    scene.screen.height = 2340;
    context = engine::HeadlessContext::Create(1080, 2340);
    if (!context) return;
    renderer = engine::SceneRenderer::Create(*context);
    if (!renderer) return;
    perDraw = engine::SceneRenderer::Create(*context);
    for (engine::SceneRenderer* r : {renderer.get(), perDraw.get()}) {
      if (!r) return;
      r->finish = true;
      // The widget canvases (the icons' and the side menu's) as the desktop draws them.
      r->SetUiSource(engine::BuildUiDrawList);
      r->groupAlpha = engine::GroupAlpha;
    }
    perDraw->batchSprites = false;
    auto& gui = scene.CreateObject("GUIManager").AddComponent<GUIManager>();
    gui.SetSystemDeviceStatusMode(false, false);
    auto& sun = scene.CreateObject("Directional Light").AddComponent<engine::Light>();
    sun.type = engine::LightType::Directional;
    sun.transform().SetRotation(engine::Quaternion::Euler(50, -30, 0));
    gui.sunLight = engine::Ref<engine::Light>(&sun);
    auto& cam2 = scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    cam2.orthographic = true;
    cam2.transform().SetPosition({0, 50, 0});
    cam2.transform().LookAt({0, 0, 0}, {0, 0, 1});
    auto& cam3 = scene.CreateObject("Camera3D").AddComponent<engine::Camera>();
    scene.SetMainCamera(&cam3);
    auto& freeCamera = cam3.gameObject().AddComponent<FreeCamera>();
    freeCamera.CameraInitPos = {0, 1, -1};
    engine::SceneObject& object = scene.CreateObject("AppController");
    object.SetActive(false);
    controller = &object.AddComponent<AppController>();
    controller->camera2DRef = engine::Ref<engine::Camera>(&cam2);
    controller->camera3DRef = engine::Ref<engine::Camera>(&cam3);
    controller->freeCameraRef = &freeCamera;
    controller->DirectionalLight = engine::Ref<engine::Light>(&sun);
    object.SetActive(true);
    scene.Step(0.02f);
    AppController::SetCurrentPage(Page::Main);
    auto building = fixtures::GenerateBuilding(fixtures::WorstCaseBuildingSize());
    building->floors.resize(static_cast<size_t>(floors));
    controller->SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
    controller->ReloadBuilding(building, true);
    controller->OnChouseFloor(AreaType::FLOOR, 0);
    scene.Step(1.0f / 30);  // the views build their rooms and icons
    // The host's states, each with a picture in the host's icon folder (a blue disc, as the
    // host's own pictures are): icons show once their device's state is known.
    const std::filesystem::path icons = quill::bench::ScratchFolder() / "quill-dashboard-bench-icons";
    std::filesystem::create_directories(icons);
    engine::RgbaImage disc;
    disc.width = disc.height = 96;
    disc.pixels.assign(96 * 96 * 4, 0);
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) {
        uint8_t* p = &disc.pixels[(static_cast<size_t>(y) * 96 + x) * 4];
        const bool in = (x - 47.5f) * (x - 47.5f) + (y - 47.5f) * (y - 47.5f) < 46 * 46;
        p[0] = 0, p[1] = 0x88, p[2] = 0xE3, p[3] = in ? 255 : 0;
      }
    engine::WritePng(icons / "device.png", disc);
    NativeDevice::SetIconFolderSource([icons] { return std::optional<std::filesystem::path>(icons); });
    InvokeQuillUpdateDeviceState states;
    int k = 0;
    for (const auto& floor : building->floors)
      for (const auto& device : floor->GetAllDeviceModels()) {
        NativeDevice record = device->deviceInfo();
        record.iconOn = record.iconOff = "device.png";
        // Labels, badges and marks spread over the icons.
        if (k % 3 == 0) {
          record.deviceType = DeviceType::Sensor;
          record.deviceData = R"({"supportTemperature":true,"supportHumidity":true,"temperature":21.5,"humidity":0.45})";
        }
        if (k % 4 == 1) record.batteryInfo = BatteryInfo{0.4f, true, false};
        if (k % 4 == 3) record.batteryInfo = BatteryInfo{0.1f, false, true};
        if (k % 5 == 2) record.cornerMarkType = CornerMarkType::BlueTooth;
        if (k % 5 == 4) record.cornerMarkType = CornerMarkType::Remote;
        if (k % 11 == 5) record.state = DeviceState::OFF_LINE;
        ++k;
        states.devices.push_back(record);
      }
    controller->deviceListFetcher->RefreshCachedDevices(states.devices, true);
    controller->BatchUpdateDevicesState(states);
    for (int i = 0; i < 30; ++i) scene.Step(1.0f / 30);  // the camera settles
  }
  ~Dashboard() {
    NativeDevice::SetIconFolderSource(nullptr);
    if (controller) scene.DestroyImmediate(&controller->gameObject());
    center.Deactivate();
    engine::SetConsoleEnabled(true);
  }
  bool ready(benchmark::State& state) {
    if (!context) state.SkipWithError("no headless GL");
    else if (!renderer || !perDraw) state.SkipWithError("programs do not build");
    else if (!controller->currentDisplayer()) state.SkipWithError("no floor view");
    else return true;
    return false;
  }
  std::vector<DeviceElement*> elements() {
    std::vector<DeviceElement*> out;
    for (FloorDisplayer* view : controller->floorDisplayers())
      for (DeviceElement* e : view->gameObject().GetComponentsInChildren<DeviceElement>())
        if (e) out.push_back(e);
    return out;
  }
  int icons() { return static_cast<int>(elements().size()); }
};

void DashboardFrameAtLevel(benchmark::State& state) {
  Dashboard d(1);
  if (!d.ready(state)) return;
  d.controller->SetRenderQuality(static_cast<RenderQualityLevel>(state.range(0)), false);
  d.scene.Step(1.0f / 30);
  engine::bench::StaticFrameBaseline baseline;
  if (!baseline.Build(d.scene, *d.context)) {
    state.SkipWithError("the baseline does not build");
    return;
  }
  // QUILL_BENCH_SHOT=PREFIX keeps the first frame of each level as PREFIX-LEVEL.png to look at
  // (and the per-draw and baseline frames beside it).
  const char* shot = std::getenv("QUILL_BENCH_SHOT");
  const std::string name = shot ? std::string(shot) + "-" + std::to_string(state.range(0)) : "";
  for (int i = 0; i < 2; ++i) d.perDraw->Render(d.scene);
  if (shot) engine::WritePng(name + "-perdraw.png", engine::ReadPixels(*d.context));
  baseline.Frame();
  if (shot) engine::WritePng(name + "-baseline.png", engine::ReadPixels(*d.context));
  for (int i = 0; i < 2; ++i) d.renderer->Render(d.scene);
  if (shot) engine::WritePng(name + ".png", engine::ReadPixels(*d.context));
  double worst = 0;
  std::vector<double> steps, frames, perDraws, baselines;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    d.scene.Step(1.0f / 30);
    const auto t1 = std::chrono::steady_clock::now();
    const engine::RenderStats s = d.renderer->Render(d.scene);
    perDraws.push_back(d.perDraw->Render(d.scene).milliseconds);
    const auto b0 = std::chrono::steady_clock::now();
    baseline.Frame();
    baselines.push_back(Ms(b0, std::chrono::steady_clock::now()));
    steps.push_back(Ms(t0, t1));
    frames.push_back(s.milliseconds);
    worst = std::max(worst, s.milliseconds);
    state.SetIterationTime((Ms(t0, t1) + s.milliseconds) / 1000.0);
  }
  const engine::RenderStats s = d.renderer->lastStats();
  const engine::RenderStats p = d.perDraw->lastStats();
  // The frame without the icons, for what they add.
  std::vector<DeviceElement*> icons = d.elements();
  for (DeviceElement* e : icons) e->gameObject().SetActive(false);
  std::vector<double> hidden;
  int hiddenCalls = 0, hiddenPerDrawCalls = 0;
  for (int i = 0; i < 5; ++i) {
    hidden.push_back(d.renderer->Render(d.scene).milliseconds);
    hiddenCalls = d.renderer->lastStats().drawCalls;
    hiddenPerDrawCalls = d.perDraw->Render(d.scene).drawCalls;
  }
  for (DeviceElement* e : icons) e->gameObject().SetActive(true);
  const double frame = Median(frames), perDraw = Median(perDraws), base = Median(baselines);
  state.counters["frame_ms"] = frame;
  state.counters["worst_frame_ms"] = worst;
  state.counters["step_ms"] = Median(steps);
  state.counters["per_draw_ms"] = perDraw;
  state.counters["baseline_ms"] = base;
  state.counters["hidden_ms"] = Median(hidden);
  state.counters["frame_vs_baseline"] = base > 0 ? frame / base : 0;
  state.counters["per_draw_vs_baseline"] = base > 0 ? perDraw / base : 0;
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["icon_draw_calls"] = s.drawCalls - hiddenCalls;
  state.counters["per_draw_icon_draw_calls"] = p.drawCalls - hiddenPerDrawCalls;
  state.counters["baseline_draw_calls"] = baseline.drawCalls();
  state.counters["icons"] = static_cast<double>(icons.size());
}
BENCHMARK(DashboardFrameAtLevel)->DenseRange(0, 6)->ArgName("level")->UseManualTime()->Unit(benchmark::kMillisecond);

void FloorSlideFrame(benchmark::State& state) {
  Dashboard d(2);
  if (!d.ready(state)) return;
  d.renderer->Render(d.scene);
  double total = 0, worst = 0;
  int64_t frames = 0;
  int drawCalls = 0;
  int target = 1;
  for (auto _ : state) {
    // One slide per iteration (0.75 s at 30 frames a second, with a frame to settle), alternately
    // up and down.
    d.controller->OnChouseFloor(AreaType::FLOOR, target);
    target = 1 - target;
    double slide = 0;
    for (int i = 0; i < 24; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      d.scene.Step(1.0f / 30);
      const auto t1 = std::chrono::steady_clock::now();
      const engine::RenderStats s = d.renderer->Render(d.scene);
      const double ms = Ms(t0, t1) + s.milliseconds;
      slide += ms;
      worst = std::max(worst, ms);
      drawCalls = std::max(drawCalls, s.drawCalls);
      ++frames;
    }
    total += slide;
    state.SetIterationTime(slide / 24 / 1000.0);
  }
  state.counters["mean_frame_ms"] = frames ? total / static_cast<double>(frames) : 0;
  state.counters["worst_frame_ms"] = worst;
  state.counters["max_draw_calls"] = drawCalls;
  state.counters["icons"] = d.icons();
}
BENCHMARK(FloorSlideFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
}  // namespace quill
