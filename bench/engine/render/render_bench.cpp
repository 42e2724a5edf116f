// A worst-case floor, headless at the phone's 1080 x 2340: 5,000 objects (furniture boxes, room
// floors, see-through walls), 300 dashed and solid lines with their own materials, 200 texts, the
// sun with shadows and a few lamps. Reports frame time and draw calls.
#include <benchmark/benchmark.h>

#include "engine/render/context.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

int kLamps = 8;
void BuildFloor(Scene& scene, bool perspective) {
  scene.screen.width = 1080;
  scene.screen.height = 2340;
  scene.quality.level = 2;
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

  // 32 room floors, 1,280 wall pieces, the rest furniture parts: 5,000 objects with a renderer.
  int objects = 0;
  auto add = [&](Vector3 p, Vector3 s, const std::shared_ptr<Material>& m, bool ownCopy) {
    SceneObject& o = scene.CreateObject("Item");
    o.transform().SetPosition(p);
    o.transform().SetLocalScale(s);
    o.AddComponent<MeshFilter>().sharedMesh = box;
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(ownCopy ? std::make_shared<Material>(*m) : m);
    ++objects;
  };
  for (int i = 0; i < 32; ++i) add({static_cast<float>(i % 8) * 10 - 35, 0, static_cast<float>(i / 8) * 10 - 15}, {9.8f, 0.02f, 9.8f}, floor, false);
  // Walls along the rooms' edges in 1 m pieces: 40 per room, as a floor at the wall limit has them.
  for (int room = 0; room < 32; ++room) {
    const float cx = static_cast<float>(room % 8) * 10 - 35, cz = static_cast<float>(room / 8) * 10 - 15;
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
  for (int i = 0; objects < 5000; ++i) {
    const float t = static_cast<float>(i);
    // Dimmed furniture carries per-renderer copies that read the same.
    add({std::fmod(t * 0.53f, 78.0f) - 39, 0.3f + static_cast<float>(i % 3) * 0.2f, std::fmod(t * 0.29f, 38.0f) - 19},
        {0.6f, 0.4f, 0.5f}, furniture[static_cast<size_t>(i) % furniture.size()], i % 4 == 0);
  }
  for (int i = 0; i < 300; ++i) {
    SceneObject& o = scene.CreateObject("Segment-" + std::to_string(i));
    LineRenderer& line = o.AddComponent<LineRenderer>();
    const float x = static_cast<float>(i % 20) * 4 - 40, z = static_cast<float>(i / 20) * 2.5f - 19;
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
  for (int i = 0; i < 200; ++i) {
    SceneObject& o = scene.CreateObject("Title");
    o.transform().SetPosition({static_cast<float>(i % 20) * 4 - 38, 3, static_cast<float>(i / 20) * 4 - 18});
    o.transform().SetEulerAngles({90, 0, 0});
    TextMesh& t = o.AddComponent<TextMesh>();
    t.text = i % 7 ? "Bedroom " + std::to_string(i) : "\u5BA2\u5385 21\u2103";
    t.fontSize = 4;
    t.anchor = TextAnchor::MiddleCenter;
    t.color = Color::FromRgb(0x1D2529);
  }
}

void RenderWorstCaseFloor(benchmark::State& state) {
  const bool perspective = state.range(0) != 0;
  auto context = HeadlessContext::Create(1080, 2340);
  if (!context) {
    state.SkipWithError("no headless GL");
    return;
  }
  Scene scene;
  BuildFloor(scene, perspective);
  auto renderer = SceneRenderer::Create(*context);
  if (!renderer) {
    state.SkipWithError("programs do not build");
    return;
  }
  renderer->finish = true;
  renderer->Render(scene);  // glyphs and textures uploaded once
  double total = 0;
  for (auto _ : state) {
    const RenderStats s = renderer->Render(scene);
    total += s.milliseconds;
    state.SetIterationTime(s.milliseconds / 1000.0);
  }
  const RenderStats& s = renderer->lastStats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["draw_items"] = s.drawItems;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["frame_ms"] = total / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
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
  for (Light* l : scene.FindComponents<Light>())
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

}  // namespace
}  // namespace engine
