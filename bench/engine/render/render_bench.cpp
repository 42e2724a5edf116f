// A worst-case floor, headless at the phone's 1080 x 2340: 5,000 objects (furniture boxes, room
// floors, see-through walls), 300 dashed and solid lines with their own materials, 200 texts, the
// sun with shadows and a few lamps. Reports frame time, the main thread's CPU time per frame, heap
// allocations per frame (operator new on the main thread) and draw calls.
//
// RenderWorstCaseFloor: nothing moves; RenderWorstCaseFloorMoving: one piece of furniture moves
// every frame; RenderRooms: the same floor with 8, 32 and 128 rooms (objects per room kept).
// BaselineWorstCaseFloor: the same triangles with the same shaders from static buffers, one draw
// per material (per run of one material in the far-to-near blended part), no scene: what this
// rasteriser needs for the frame at the least (StaticFrameBaseline, as the dashboard frame's).
// RenderWorstCaseFloorOverBaseline: the two alternated in one run; the worst-case floor's target
// is stated as that ratio, not as an absolute frame time.
//
// Besides the baseline's shared set-up, the file reads only what the scene and renderer offered
// before their GPU caches.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "engine/render/context.h"
#include "engine/render/geometry.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/material_state.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/shaders.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"
#include "support/static_frame_baseline.h"

// ---- Heap allocations on the counting thread

namespace {
thread_local bool t_counting = false;
std::atomic<int64_t> g_allocations{0};
void* Allocate(std::size_t n) {
  if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace engine {
namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

constexpr int kLamps = 8;

// Rooms in rows of eight, 10 m apart; per room a floor, 40 wall pieces and about 115 pieces of
// furniture, 9 lines and 6 texts (32 rooms: 5,000 objects with a mesh, 300 lines, 200 texts).
void BuildFloor(Scene& scene, bool perspective, int rooms = 32) {
  scene.screen.width = 1080;
  scene.screen.height = 2340;
  scene.quality.level = 2;
  const int rows = std::max(1, rooms / 8);
  const float depth = static_cast<float>(rows) * 10;
  SceneObject& camObject = scene.CreateObject("Camera");
  Camera& cam = camObject.AddComponent<Camera>();
  if (perspective) {
    camObject.transform().SetPosition({0, 45, -40});
    camObject.transform().LookAt({0, 0, 0});
  } else {
    camObject.transform().SetPosition({0, 50, 0});
    camObject.transform().SetEulerAngles({90, 0, 0});
    cam.orthographic = true;
    cam.orthographicSize = 42;
  }
  cam.farClipPlane = 300;
  scene.SetMainCamera(&cam);
  SceneObject& sunObject = scene.CreateObject("Sun");
  sunObject.transform().SetEulerAngles({50, 30, 0});
  Light& sun = sunObject.AddComponent<Light>();
  sun.type = LightType::Directional;
  sun.shadows = perspective ? LightShadows::Hard : LightShadows::None;
  for (int i = 0; i < kLamps; ++i) {
    SceneObject& lamp = scene.CreateObject("Lamp");
    lamp.transform().SetPosition({static_cast<float>(i * 9 - 32), 2.5f, 0});
    Light& l = lamp.AddComponent<Light>();
    l.type = LightType::Point;
    l.range = 6;
  }

  auto box = MakeBoxMesh();
  std::vector<std::shared_ptr<Material>> furniture;
  for (const uint32_t rgb : {0xF2F2F0u, 0xD8D8D6u, 0xA7A9ACu, 0xC49A6Cu, 0x8FA3B8u}) {
    auto m = std::make_shared<Material>("Quill/Standard");
    m->SetColor(Color::FromRgb(rgb));
    furniture.push_back(m);
  }
  auto floor = std::make_shared<Material>("Quill/StandardTransparent");
  floor->SetColor(Color::FromRgb(0xD9C4A3, 0.9f));
  floor->renderQueue = 3000;
  auto wall = std::make_shared<Material>("Quill/StandardTransparent");
  wall->SetColor(Color::FromRgb(0xFFFFFF, 0.6f));
  wall->renderQueue = 3000;
  auto dash = std::make_shared<Material>("Quill/DashLine");
  dash->renderQueue = 3100;

  auto add = [&](Vector3 p, Vector3 s, const std::shared_ptr<Material>& m, bool ownCopy) {
    SceneObject& o = scene.CreateObject("Item");
    o.transform().SetPosition(p);
    o.transform().SetLocalScale(s);
    o.AddComponent<MeshFilter>().sharedMesh = box;
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(ownCopy ? std::make_shared<Material>(*m) : m);
  };
  const float z0 = -depth / 2 + 5;
  for (int i = 0; i < rooms; ++i)
    add({static_cast<float>(i % 8) * 10 - 35, 0, static_cast<float>(i / 8) * 10 + z0}, {9.8f, 0.02f, 9.8f}, floor, false);
  // Walls along the rooms' edges in 1 m pieces: 40 per room, as a floor at the wall limit has them.
  for (int room = 0; room < rooms; ++room) {
    const float cx = static_cast<float>(room % 8) * 10 - 35, cz = static_cast<float>(room / 8) * 10 + z0;
    for (int k = 0; k < 40; ++k) {
      const int side = k / 10;
      const float along = static_cast<float>(k % 10) - 4.5f;
      const Vector3 p = side == 0 ? Vector3{cx + along, 1.4f, cz - 4.95f}
                        : side == 1 ? Vector3{cx + along, 1.4f, cz + 4.95f}
                        : side == 2 ? Vector3{cx - 4.95f, 1.4f, cz + along}
                                    : Vector3{cx + 4.95f, 1.4f, cz + along};
      add(p, side < 2 ? Vector3{1, 2.8f, 0.1f} : Vector3{0.1f, 2.8f, 1}, wall, false);
    }
  }
  const int pieces = 3688 * rooms / 32;
  const float spanZ = depth - 2;
  for (int i = 0; i < pieces; ++i) {
    const float t = static_cast<float>(i);
    // Dimmed furniture carries per-renderer copies that read the same.
    add({std::fmod(t * 0.53f, 78.0f) - 39, 0.3f + static_cast<float>(i % 3) * 0.2f, std::fmod(t * 0.29f, spanZ) - spanZ / 2},
        {0.6f, 0.4f, 0.5f}, furniture[static_cast<size_t>(i) % furniture.size()], i % 4 == 0);
  }
  const int lines = 300 * rooms / 32, texts = 200 * rooms / 32;
  for (int i = 0; i < lines; ++i) {
    SceneObject& o = scene.CreateObject("Segment-" + std::to_string(i));
    LineRenderer& line = o.AddComponent<LineRenderer>();
    const float x = static_cast<float>(i % 20) * 4 - 40, z = static_cast<float>(i / 20) * 2.5f - spanZ / 2;
    const bool alongX = i % 2 == 0;
    line.positions = {{x, 0.1f, z}, alongX ? Vector3{x + 3.5f, 0.1f, z} : Vector3{x, 0.1f, z + 2.2f}};
    line.startWidth = line.endWidth = 0.05f;
    line.numCapVertices = 5;
    line.textureMode = i % 3 ? LineTextureMode::Tile : LineTextureMode::Stretch;
    line.SetSharedMaterial(dash);
    Material& own = line.material();  // each line its own copy, as the segment renderer makes them
    own.SetColor(Color::FromRgb(i % 5 ? 0x1D2529 : 0x0088E3));
    own.SetFloat("_DashLength", i % 3 ? 0.1f : 1);
    own.SetFloat("_DashGap", i % 3 ? 0.1f : 0);
    own.SetVector("_DashDir", alongX ? Vector4{1, 0, 0, 0} : Vector4{0, 1, 0, 0});
  }
  for (int i = 0; i < texts; ++i) {
    SceneObject& o = scene.CreateObject("Title");
    o.transform().SetPosition({static_cast<float>(i % 20) * 4 - 38, 3, static_cast<float>(i / 20) * 4 - depth / 2 + 2});
    o.transform().SetEulerAngles({90, 0, 0});
    TextMesh& t = o.AddComponent<TextMesh>();
    t.text = i % 7 ? "Bedroom " + std::to_string(i) : "\u5BA2\u5385 21\u2103";
    t.fontSize = 4;
    t.anchor = TextAnchor::MiddleCenter;
    t.color = Color::FromRgb(0x1D2529);
  }
}

// A piece of furniture that moves every frame (for the moving variant).
SceneObject* SomeFurniture(Scene& scene) {
  int seen = 0;
  for (SceneObject* o : scene.roots())
    if (o->name() == "Item" && ++seen == 2000) return o;
  return nullptr;
}

struct FrameFigures {
  double wallMs = 0, cpuMs = 0;
  int64_t allocations = 0;
  int64_t frames = 0;
  void Report(benchmark::State& state) const {
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["frame_ms"] = wallMs / n;
    state.counters["main_cpu_ms"] = cpuMs / n;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
  }
};

void RunRenderer(benchmark::State& state, bool perspective, int rooms, bool moving) {
  auto context = HeadlessContext::Create(1080, 2340);
  if (!context) {
    state.SkipWithError("no headless GL");
    return;
  }
  Scene scene;
  BuildFloor(scene, perspective, rooms);
  auto renderer = SceneRenderer::Create(*context);
  if (!renderer) {
    state.SkipWithError("programs do not build");
    return;
  }
  renderer->finish = std::getenv("QUILL_BENCH_NO_FINISH") == nullptr;
  for (int i = 0; i < 3; ++i) renderer->Render(scene);  // glyphs, textures and buffers made
  SceneObject* mover = moving ? SomeFurniture(scene) : nullptr;
  FrameFigures f;
  float step = 0.01f;
  for (auto _ : state) {
    if (mover) {
      mover->transform().Translate({step, 0, 0});
      step = -step;
    }
    const int64_t before = g_allocations.load();
    const double cpu0 = ThreadCpuMs();
    t_counting = true;
    const RenderStats s = renderer->Render(scene);
    t_counting = false;
    f.cpuMs += ThreadCpuMs() - cpu0;
    f.allocations += g_allocations.load() - before;
    f.wallMs += s.milliseconds;
    ++f.frames;
    state.SetIterationTime(s.milliseconds / 1000.0);
  }
  const RenderStats s = renderer->lastStats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["draw_items"] = s.drawItems;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  f.Report(state);
  // The whole frame loop with the renderer attached, for the allocations of a frame.
  if (!mover) {
    renderer->Attach(scene);
    for (int i = 0; i < 3; ++i) scene.Step(1.0f / 30);
    const int64_t before = g_allocations.load();
    t_counting = true;
    for (int i = 0; i < 5; ++i) scene.Step(1.0f / 30);
    t_counting = false;
    state.counters["step_allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / 5;
    renderer->Detach();
  }
}

void RenderWorstCaseFloor(benchmark::State& state) { RunRenderer(state, state.range(0) != 0, 32, false); }
BENCHMARK(RenderWorstCaseFloor)->Arg(1)->Arg(0)->ArgName("perspective")->UseManualTime()->Unit(benchmark::kMillisecond);

// The perspective floor at each quality level, with the camera path and sun shadows each level
// sets (vertex-lit without shadows at 0, 1 and 5; forward with hard shadows at 2 and 3, soft at 4
// and 6). Level 2 is the baseline above.
void RenderWorstCaseFloorAtLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  auto context = HeadlessContext::Create(1080, 2340);
  if (!context) {
    state.SkipWithError("no headless GL");
    return;
  }
  Scene scene;
  BuildFloor(scene, true);
  scene.quality.level = level;
  const bool vertexLit = level == 0 || level == 1 || level == 5;
  for (Camera* c : scene.cameras()) c->renderingPath = vertexLit ? RenderingPath::VertexLit : RenderingPath::Forward;
  for (Light* l : scene.lights())
    if (l->type == LightType::Directional)
      l->shadows = vertexLit ? LightShadows::None : (level == 4 || level == 6) ? LightShadows::Soft : LightShadows::Hard;
  auto renderer = SceneRenderer::Create(*context);
  if (!renderer) {
    state.SkipWithError("programs do not build");
    return;
  }
  renderer->finish = true;
  renderer->Render(scene);
  double worst = 0;
  for (auto _ : state) {
    const RenderStats s = renderer->Render(scene);
    worst = std::max(worst, s.milliseconds);
    state.SetIterationTime(s.milliseconds / 1000.0);
  }
  state.counters["draw_calls"] = renderer->lastStats().drawCalls;
  state.counters["worst_ms"] = worst;
}
BENCHMARK(RenderWorstCaseFloorAtLevel)->DenseRange(0, 6)->ArgName("level")->UseManualTime()->Unit(benchmark::kMillisecond);

void RenderWorstCaseFloorMoving(benchmark::State& state) { RunRenderer(state, true, 32, true); }
BENCHMARK(RenderWorstCaseFloorMoving)->UseManualTime()->Unit(benchmark::kMillisecond);

void RenderRooms(benchmark::State& state) { RunRenderer(state, true, static_cast<int>(state.range(0)), false); }
BENCHMARK(RenderRooms)->Arg(8)->Arg(32)->Arg(128)->ArgName("rooms")->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- The baseline

void BaselineWorstCaseFloor(benchmark::State& state) {
  auto context = HeadlessContext::Create(1080, 2340);
  if (!context) {
    state.SkipWithError("no headless GL");
    return;
  }
  Scene scene;
  BuildFloor(scene, true, static_cast<int>(state.range(0)));
  bench::StaticFrameBaseline baseline;
  if (!baseline.Build(scene, *context)) {
    state.SkipWithError("programs do not build");
    return;
  }
  for (int i = 0; i < 3; ++i) baseline.Frame();
  FrameFigures f;
  for (auto _ : state) {
    const double cpu0 = ThreadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    baseline.Frame();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    f.cpuMs += ThreadCpuMs() - cpu0;
    f.wallMs += ms;
    ++f.frames;
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["draw_calls"] = baseline.drawCalls();
  state.counters["triangles"] = static_cast<double>(baseline.triangles());
  f.Report(state);
}
BENCHMARK(BaselineWorstCaseFloor)->Arg(8)->Arg(32)->Arg(128)->ArgName("rooms")->UseManualTime()->Unit(benchmark::kMillisecond);

// RenderWorstCaseFloor (perspective) against its own static-buffer baseline, frames alternated in
// one run, each in its own GL context. Its target is this ratio (over_baseline), not an absolute
// frame time: on a shared software rasteriser the baseline's own frame moves with the load.
void RenderWorstCaseFloorOverBaseline(benchmark::State& state) {
  auto renderContext = HeadlessContext::Create(1080, 2340);
  auto baselineContext = HeadlessContext::Create(1080, 2340);
  if (!renderContext || !baselineContext) {
    state.SkipWithError("no headless GL");
    return;
  }
  Scene scene;
  BuildFloor(scene, true, 32);
  renderContext->MakeCurrent();
  auto renderer = SceneRenderer::Create(*renderContext);
  baselineContext->MakeCurrent();
  bench::StaticFrameBaseline baseline;
  if (!renderer || !baseline.Build(scene, *baselineContext)) {
    state.SkipWithError("programs do not build");
    return;
  }
  renderer->finish = true;
  for (int i = 0; i < 3; ++i) {
    renderContext->MakeCurrent();
    renderer->Render(scene);
    baselineContext->MakeCurrent();
    baseline.Frame();
  }
  double renderMs = 0, baselineMs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    renderContext->MakeCurrent();
    const RenderStats s = renderer->Render(scene);
    baselineContext->MakeCurrent();
    const auto t0 = std::chrono::steady_clock::now();
    baseline.Frame();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    renderMs += s.milliseconds;
    baselineMs += ms;
    ++frames;
    state.SetIterationTime(s.milliseconds / 1000.0);
  }
  const double n = static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["frame_ms"] = renderMs / n;
  state.counters["baseline_ms"] = baselineMs / n;
  state.counters["over_baseline"] = baselineMs > 0 ? renderMs / baselineMs : 0;
}
BENCHMARK(RenderWorstCaseFloorOverBaseline)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
