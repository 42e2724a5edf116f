// Plan overlays on a worst-case floor: 32 rooms of 40 walls (1,280 wall length hints), 128 doors
// with their swing arcs, 128 pieces of furniture with their frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/assets/template_registry.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/length_hints.h"
#include "floor_scene/polygon_segments_renderer.h"
#include "floor_scene/selection_frames.h"
#include "floor_scene/support/plan_fakes.h"

namespace quill {
namespace {

using engine::Vector3;

constexpr int kRooms = 32, kWallsPerRoom = 40, kDoors = 128, kFurniture = 128;

struct Floor {
  Floor() {
    controller.Register();
    RegisterFloorSceneTemplates(registry);
  }
  engine::Scene scene;
  testing::FakePlanController controller;
  engine::TemplateRegistry registry;
};

// Every wall of every room shows its length; a zoom frame gives each hint the new line width.
void BM_WallHintsZoomFrame(benchmark::State& state) {
  Floor f;
  std::vector<WallLengthHintView*> hints;
  for (int r = 0; r < kRooms; ++r)
    for (int w = 0; w < kWallsPerRoom; ++w) {
      auto* hint = (*f.registry.Find("WallLengthHintView"))(f.scene, nullptr)->GetComponent<WallLengthHintView>();
      const float a = w * 9.0f;
      const Vector3 d{std::cos(a * 0.0174533f), 0, std::sin(a * 0.0174533f)};
      const Vector3 c{r * 2.0f, 3.5f, w * 0.5f};
      hint->QuickSetUI(c, 0.5f + w * 0.1f, a, d, c);
      hints.push_back(hint);
    }
  f.scene.Step(1 / 60.0f);
  float zoom = 1;
  for (auto _ : state) {
    zoom = zoom > 3 ? 1 : zoom * 1.05f;
    f.controller.SetZoom(zoom);
    const float width = f.controller.wall2DLineWidth();
    for (WallLengthHintView* hint : hints) hint->SetWidthLine(width);
  }
  state.counters["hints"] = static_cast<double>(hints.size());
}
BENCHMARK(BM_WallHintsZoomFrame)->Unit(benchmark::kMillisecond);

// A frame of a floor whose 128 doors' arcs (a double door's two) and 128 furniture frames are
// unchanged: nothing is redrawn.
void BM_UnchangedArcsFrame(benchmark::State& state) {
  Floor f;
  for (int i = 0; i < kDoors; ++i)
    for (int leaf = 0; leaf < 2; ++leaf) {
      engine::SceneObject& arc = f.scene.CreateObject("Arc");
      arc.AddComponent<engine::LineRenderer>();
      auto& curve = arc.AddComponent<BezierCurve>();
      const Vector3 o{i * 1.0f, 3, leaf * 1.0f};
      curve.points = {o + Vector3{0.9f, 0, 0}, o + Vector3{0.9f, 0, 0.9f}, o + Vector3{0, 0, 0.9f}};
    }
  f.scene.Step(1 / 60.0f);
  for (auto _ : state) f.scene.Step(1 / 60.0f);
  state.counters["arcs"] = kDoors * 2;
}
BENCHMARK(BM_UnchangedArcsFrame)->Unit(benchmark::kMicrosecond);

// Laying out one selected piece of furniture's frame: handles and both hints.
void BM_FurnitureFrameLayout(benchmark::State& state) {
  Floor f;
  std::vector<DecorationSelectBox*> boxes;
  for (int i = 0; i < kFurniture; ++i) {
    engine::SceneObject& element = f.scene.CreateObject("Furniture");
    element.transform().SetPosition({i * 0.5f, 0.1f, 0});
    element.AddComponent<engine::BoxCollider>().size = {1.8f, 0.8f, 0.9f};
    auto* box = (*f.registry.Find("DecorationSelectBoxLeftTemplate"))(f.scene, &element)->GetComponent<DecorationSelectBox>();
    box->StartUp();
    boxes.push_back(box);
  }
  float turn = 0;
  for (auto _ : state) {
    turn = std::fmod(turn + 7, 360.0f);
    for (DecorationSelectBox* box : boxes) box->UpdateHandlePosition(turn);
  }
  state.counters["frames"] = kFurniture;
}
BENCHMARK(BM_FurnitureFrameLayout)->Unit(benchmark::kMillisecond);

// A room's 40 outline lines replaced (a room relayout).
void BM_RoomOutlineRedraw(benchmark::State& state) {
  Floor f;
  engine::SceneObject& room = f.scene.CreateObject("Room");
  auto& renderer = room.AddComponent<PolygonSegmentsRenderer>();
  std::vector<PolygonSegment> segments(kWallsPerRoom);
  for (int i = 0; i < kWallsPerRoom; ++i) segments[i].points = {{i * 1.0f, 0, 0}, {i * 1.0f + 1, 0, 0}};
  for (auto _ : state) {
    renderer.SetSegments(segments);
    renderer.UpdateWhenChanged();
  }
}
BENCHMARK(BM_RoomOutlineRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quill
