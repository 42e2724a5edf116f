// A worst-case floor, headless at the phone's 1080 x 2340: 5,000 objects (furniture boxes, room
// floors, see-through walls), 300 dashed and solid lines with their own materials, 200 texts, the
// sun with shadows and a few lamps. Reports frame time, the main thread's CPU time per frame, heap
// allocations per frame (operator new on the main thread) and draw calls.
//
// RenderWorstCaseFloor: nothing moves; RenderWorstCaseFloorMoving: one piece of furniture moves
// every frame; RenderRooms: the same floor with 8, 32 and 128 rooms (objects per room kept).
// BaselineWorstCaseFloor: the same triangles with the same shaders from static buffers, one draw
// per material (per run of one material in the far-to-near blended part), no scene: what this
// rasteriser needs for the frame at the least.
// RenderWorstCaseFloorOverBaseline: the two alternated in one run; the worst-case floor's target
// is stated as that ratio, not as an absolute frame time.
//
// The file reads only what the scene and renderer offered before their GPU caches, so the same
// source measures an older renderer too.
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

// The six clip planes of a view-projection matrix (a*x + b*y + c*z + d >= 0 inside).
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4x4& m) {
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
  }
  bool MayContain(const Bounds& b) const {
    for (const Vector4& p : planes) {
      const Vector3 n{p.x, p.y, p.z};
      const float reach = std::fabs(n.x) * b.extents.x + std::fabs(n.y) * b.extents.y + std::fabs(n.z) * b.extents.z;
      if (Vector3::Dot(n, b.center) + p.w + reach < 0) return false;
    }
    return true;
  }
};

struct BaselinePiece {
  MaterialState state;
  GeometryBuffer geometry;  // world space
  float distance;
  bool casts;
};

struct BaselineDraw {
  MaterialState state;
  uint32_t first, count;
};

class Baseline {
 public:
  bool Build(Scene& scene, RenderContext& context) {
    context_ = &context;
    atlas_ = GlyphAtlas::CreateDefault();
    Camera& cam = *scene.mainCamera();
    const Vector3 eye = cam.transform().position();
    viewProj_ = cam.projectionMatrix() * cam.worldToCameraMatrix();
    const Frustum frustum(viewProj_);
    Light* sun = nullptr;
    std::vector<const Light*> lamps;
    std::vector<SceneObject*> stack(scene.roots().rbegin(), scene.roots().rend());
    std::vector<BaselinePiece> pieces;
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
      if (auto* l = o->GetComponent<Light>()) (l->type == LightType::Directional ? (void)(sun = l) : lamps.push_back(l));
      const Matrix4x4& toWorld = o->transform().localToWorldMatrix();
      BaselinePiece piece{};
      if (auto* mr = o->GetComponent<MeshRenderer>()) {
        const Mesh& mesh = *o->GetComponent<MeshFilter>()->sharedMesh;
        const Bounds box = TransformBounds(toWorld, mesh.bounds());
        const Material& m = *mr->sharedMaterial();
        piece.state = ReadMaterial(m, true);
        piece.casts = !piece.state.transparent;
        if (!frustum.MayContain(box)) {
          if (!piece.casts) continue;
          Bounds swept = box;
          const Vector3 reach = sun->direction() / std::max(-sun->direction().y, 0.2f);
          swept.Encapsulate(Bounds{box.center + reach * (box.max().y + 1), box.extents});
          if (!frustum.MayContain(swept)) continue;
        }
        AppendMesh(piece.geometry, mesh, 0, toWorld, m.color());
      } else if (auto* lr = o->GetComponent<LineRenderer>()) {
        const Material& m = *lr->sharedMaterial();
        piece.state = ReadMaterial(m, false);
        const RibbonView view{eye, cam.transform().forward(), cam.orthographic, o->transform().forward()};
        AppendRibbon(piece.geometry, lr->WorldPositions(), *lr, view, m.color());
        for (Vertex& v : piece.geometry.vertices) {
          v.normal = {piece.state.dashLength, piece.state.dashGap, piece.state.dashDir.x};
          v.uv.y = piece.state.dashDir.y;
        }
        piece.state.dashLength = 1;
        piece.state.dashGap = 0;
        piece.state.dashDir = {};
      } else if (auto* tm = o->GetComponent<TextMesh>()) {
        if (!atlas_) continue;
        piece.state = ReadMaterial(Material("Quill/Text"), false);
        piece.state.queue = render_queue::kTransparent;
        piece.state.transparent = true;
        piece.state.depthWrite = false;
        TextLayout layout;
        layout.emSize = tm->characterSize * static_cast<float>(tm->fontSize) / 10.0f;
        layout.anchor = tm->anchor;
        layout.alignment = tm->alignment;
        const auto runs = tm->Runs();
        AppendGlyphs(piece.geometry, LayoutText(*atlas_, runs, layout), toWorld, Color::white);
      } else {
        continue;
      }
      Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}, hi = -lo;
      for (const Vertex& v : piece.geometry.vertices) {
        lo = Vector3::Min(lo, v.position);
        hi = Vector3::Max(hi, v.position);
      }
      piece.distance = ((lo + hi) * 0.5f - eye).sqrMagnitude();
      pieces.push_back(std::move(piece));
    }

    // Lights as the renderer picks them at quality 2: one lamp per pixel, the next per vertex.
    std::stable_sort(lamps.begin(), lamps.end(), [&](const Light* a, const Light* b) {
      return (a->transform().position() - eye).sqrMagnitude() < (b->transform().position() - eye).sqrMagnitude();
    });
    lampCount_ = static_cast<int>(lamps.size());
    for (size_t i = 0; i < lamps.size() && i < 2 * kMaxLights; ++i) {
      const Vector3 p = lamps[i]->transform().position();
      const Vector3 d = lamps[i]->direction();
      const float* rgb = &lamps[i]->color.r;
      float* pos = &pos_[i * 4];
      pos[0] = p.x, pos[1] = p.y, pos[2] = p.z, pos[3] = lamps[i]->range;
      color_[i * 4] = rgb[0] * lamps[i]->intensity, color_[i * 4 + 1] = rgb[1] * lamps[i]->intensity;
      color_[i * 4 + 2] = rgb[2] * lamps[i]->intensity, color_[i * 4 + 3] = 1;
      dir_[i * 4] = d.x, dir_[i * 4 + 1] = d.y, dir_[i * 4 + 2] = d.z, dir_[i * 4 + 3] = 1;
    }
    sunDir_ = sun->direction();

    // Opaque: one draw per material state, near first; blended: far to near, runs of one state.
    std::vector<uint32_t> order(pieces.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const BaselinePiece &x = pieces[a], &y = pieces[b];
      if (x.state.transparent != y.state.transparent) return !x.state.transparent;
      if (x.state.queue != y.state.queue) return x.state.queue < y.state.queue;
      if (!x.state.transparent) return x.distance < y.distance;
      return x.distance > y.distance;
    });
    std::vector<uint32_t> opaque, blended;
    for (uint32_t i : order) (pieces[i].state.transparent ? blended : opaque).push_back(i);
    GeometryBuffer all;
    auto append = [&](const BaselinePiece& p) {
      const auto base = static_cast<uint32_t>(all.vertices.size());
      all.vertices.insert(all.vertices.end(), p.geometry.vertices.begin(), p.geometry.vertices.end());
      for (uint32_t i : p.geometry.indices) all.indices.push_back(base + i);
    };
    // Opaque by state (states in order of first appearance, which is nearest first).
    std::vector<MaterialState> states;
    for (uint32_t i : opaque)
      if (std::find(states.begin(), states.end(), pieces[i].state) == states.end()) states.push_back(pieces[i].state);
    for (const MaterialState& s : states) {
      const auto first = static_cast<uint32_t>(all.indices.size());
      for (uint32_t i : opaque)
        if (pieces[i].state == s) append(pieces[i]);
      draws_.push_back({s, first, static_cast<uint32_t>(all.indices.size()) - first});
    }
    for (uint32_t i : blended) {
      const auto first = static_cast<uint32_t>(all.indices.size());
      append(pieces[i]);
      const auto count = static_cast<uint32_t>(all.indices.size()) - first;
      if (!draws_.empty() && draws_.back().state == pieces[i].state && draws_.back().first + draws_.back().count == first)
        draws_.back().count += count;
      else
        draws_.push_back({pieces[i].state, first, count});
    }
    // Shadow casters' triangles, and the shadow projection the renderer would use.
    const Matrix4x4 lightView =
        Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS({}, sun->transform().rotation(), Vector3::one).inverse();
    Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}, hi = -lo;
    for (const BaselinePiece& p : pieces) {
      if (!p.casts) continue;
      for (const Vertex& v : p.geometry.vertices) {
        const Vector3 q = lightView.MultiplyPoint3x4(v.position);
        lo = Vector3::Min(lo, q);
        hi = Vector3::Max(hi, q);
      }
    }
    size_t cursor = 0;
    // Opaque draws come first in the buffer; they are the casters.
    for (const BaselineDraw& d : draws_) {
      if (d.state.transparent) break;
      cursor = d.first + d.count;
    }
    shadowIndexCount_ = static_cast<uint32_t>(cursor);
    const float margin = 0.05f * std::max({hi.x - lo.x, hi.y - lo.y, 1.0f});
    const Matrix4x4 proj =
        Matrix4x4::Ortho(lo.x - margin, hi.x + margin, lo.y - margin, hi.y + margin, -hi.z - 1.0f, -lo.z + 1.0f);
    shadowViewProj_ = proj * lightView;
    Matrix4x4 bias = Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
    bias(0, 3) = bias(1, 3) = bias(2, 3) = 0.5f;
    shadowLookup_ = bias * shadowViewProj_;
    triangles_ = all.indices.size() / 3;

    // Programs, buffers, the atlas and the shadow map, once.
    const int vertexLights = std::min(lampCount_ - 1, kMaxLights);
    const auto lit = BuildProgram(SourceFor(ProgramKind::Lit, ShaderDialect::Desktop330, {1, false, true, vertexLights}), "lit");
    const auto unlit = BuildProgram(SourceFor(ProgramKind::Unlit, ShaderDialect::Desktop330), "unlit");
    const auto dashP = BuildProgram(SourceFor(ProgramKind::Dash, ShaderDialect::Desktop330), "dash");
    const auto text = BuildProgram(SourceFor(ProgramKind::Text, ShaderDialect::Desktop330), "text");
    const auto depthP = BuildProgram(SourceFor(ProgramKind::Depth, ShaderDialect::Desktop330), "depth");
    if (!lit || !unlit || !dashP || !text || !depthP) return false;
    lit_ = *lit, unlit_ = *unlit, dash_ = *dashP, text_ = *text, depth_ = *depthP;
    vertexLights_ = vertexLights;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.vertices.size() * sizeof(Vertex)), all.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.indices.size() * sizeof(uint32_t)),
                 all.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    // World-space vertices: the placement attributes read the identity and white.
    glVertexAttrib4f(4, 1, 0, 0, 0);
    glVertexAttrib4f(5, 0, 1, 0, 0);
    glVertexAttrib4f(6, 0, 0, 1, 0);
    glVertexAttrib3f(7, 1, 0, 0);
    glVertexAttrib3f(8, 0, 1, 0);
    glVertexAttrib3f(9, 0, 0, 1);
    glVertexAttrib4f(10, 1, 1, 1, 1);

    if (atlas_) {
      glGenTextures(1, &atlasTexture_);
      glBindTexture(GL_TEXTURE_2D, atlasTexture_);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_->side(), atlas_->side(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   atlas_->pixels().data());
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1024, 1024, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    glDrawBuffer(GL_NONE);
    glViewport(0, 0, 1024, 1024);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth_);
    glUniformMatrix4fv(glGetUniformLocation(depth_, "u_viewProj"), 1, GL_FALSE, shadowViewProj_.m);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(shadowIndexCount_), GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, context.framebuffer());
    return true;
  }

  size_t triangles() const { return triangles_; }
  int drawCalls() const { return static_cast<int>(draws_.size()); }

  void Frame() {
    glBindFramebuffer(GL_FRAMEBUFFER, context_->framebuffer());
    glBindVertexArray(vao_);
    glViewport(0, 0, context_->width(), context_->height());
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    const unsigned programs[] = {lit_, unlit_, dash_, text_};
    for (unsigned p : programs) {
      glUseProgram(p);
      glUniformMatrix4fv(glGetUniformLocation(p, "u_viewProj"), 1, GL_FALSE, viewProj_.m);
      glUniformMatrix4fv(glGetUniformLocation(p, "u_shadowMatrix"), 1, GL_FALSE, shadowLookup_.m);
      glUniform1i(glGetUniformLocation(p, "u_mainTex"), 0);
      glUniform1i(glGetUniformLocation(p, "u_shadowMap"), 1);
      glUniform1i(glGetUniformLocation(p, "u_hasTex"), 0);
    }
    glUseProgram(lit_);
    glUniform3f(glGetUniformLocation(lit_, "u_ambient"), 0.2f, 0.2f, 0.2f);
    glUniform1i(glGetUniformLocation(lit_, "u_hasSun"), 1);
    glUniform3f(glGetUniformLocation(lit_, "u_sunDir"), sunDir_.x, sunDir_.y, sunDir_.z);
    glUniform3f(glGetUniformLocation(lit_, "u_sunColor"), 1, 1, 1);
    glUniform4fv(glGetUniformLocation(lit_, "u_lightPos"), 1, pos_);
    glUniform4fv(glGetUniformLocation(lit_, "u_lightColor"), 1, color_);
    glUniform4fv(glGetUniformLocation(lit_, "u_lightDir"), 1, dir_);
    glUniform4fv(glGetUniformLocation(lit_, "u_vlightPos"), vertexLights_, pos_ + 4);
    glUniform4fv(glGetUniformLocation(lit_, "u_vlightColor"), vertexLights_, color_ + 4);
    glUniform4fv(glGetUniformLocation(lit_, "u_vlightDir"), vertexLights_, dir_ + 4);
    glUniform1f(glGetUniformLocation(lit_, "u_shadowStrength"), 1);
    glUniform1f(glGetUniformLocation(lit_, "u_glossiness"), 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    for (const BaselineDraw& d : draws_) {
      const unsigned p = d.state.kind == ShaderKind::Lit    ? lit_
                         : d.state.kind == ShaderKind::Dash ? dash_
                         : d.state.kind == ShaderKind::Text ? text_
                                                            : unlit_;
      glUseProgram(p);
      if (d.state.cullBack) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
      glDepthMask(d.state.depthWrite ? GL_TRUE : GL_FALSE);
      if (d.state.transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(d.state.srcBlend, d.state.dstBlend);
      } else {
        glDisable(GL_BLEND);
      }
      glBindTexture(GL_TEXTURE_2D, d.state.kind == ShaderKind::Text ? atlasTexture_ : white_);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(d.first) * sizeof(uint32_t)));
    }
    glDepthMask(GL_TRUE);
    glFinish();
  }

 private:
  RenderContext* context_ = nullptr;
  std::unique_ptr<GlyphAtlas> atlas_;
  Matrix4x4 viewProj_, shadowViewProj_, shadowLookup_;
  Vector3 sunDir_;
  int lampCount_ = 0, vertexLights_ = 0;
  float pos_[kMaxLights * 8] = {}, color_[kMaxLights * 8] = {}, dir_[kMaxLights * 8] = {};
  std::vector<BaselineDraw> draws_;
  uint32_t shadowIndexCount_ = 0;
  size_t triangles_ = 0;
  unsigned lit_ = 0, unlit_ = 0, dash_ = 0, text_ = 0, depth_ = 0;
  unsigned vao_ = 0, vbo_ = 0, ebo_ = 0, atlasTexture_ = 0, white_ = 0, shadowTexture_ = 0, shadowFbo_ = 0;
};

void BaselineWorstCaseFloor(benchmark::State& state) {
  auto context = HeadlessContext::Create(1080, 2340);
  if (!context) {
    state.SkipWithError("no headless GL");
    return;
  }
  Scene scene;
  BuildFloor(scene, true, static_cast<int>(state.range(0)));
  Baseline baseline;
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
  Baseline baseline;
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
