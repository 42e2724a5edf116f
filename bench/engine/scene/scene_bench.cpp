/*
 * Times a whole scene step and two kinds of physics ray cast on scenes built in code. Building
 * happens before the timed loop, so creating objects and adding components costs nothing in the
 * figures. The step case runs one unmeasured frame first, and the single-hit case checks after its
 * loop that the ray struck something. No GL context or asset is needed.
 */
#include <benchmark/benchmark.h>

#include "engine/base/clock.h"
#include "engine/scene/physics.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// The empty override leaves the step with the cost of reaching the behaviour and none of its own
// work.
class Idle : public Component {
 protected:
  void Update() override {}
};

// One frame of a large home: 5,000 element objects in rooms, each with a mesh, a renderer, a
// collider and a behaviour whose Update does nothing.
void BM_StepWith5000Objects(benchmark::State& state) {
  ScopedManualClock clock;
  Scene scene;
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}});
  auto material = std::make_shared<Material>();
  SceneObject& floor = scene.CreateObject("Floor");
  SceneObject* room = nullptr;
  for (int i = 0; i < 5000; ++i) {
    // Runs at i = 0 as well, so room is set before the first element uses it; 5,000 elements at 50
    // a room make 100 rooms.
    if (i % 50 == 0) room = &scene.CreateObject("Room", &floor);
    SceneObject& o = scene.CreateObject("Element", room);
    o.transform().SetLocalPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
    o.AddComponent<MeshFilter>().sharedMesh = mesh;
    o.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    o.AddComponent<BoxCollider>();
    o.AddComponent<Idle>();
  }
  scene.Step(0.016f);  // starts
  for (auto _ : state) scene.Step(0.016f);
  state.counters["objects"] = static_cast<double>(scene.objectCount());
}
BENCHMARK(BM_StepWith5000Objects)->Unit(benchmark::kMicrosecond);

// A tap's ray cast over 1,000 colliders (furniture boxes and room floor meshes) in a turned and
// scaled floor.
void BM_RaycastAgainst1000Colliders(benchmark::State& state) {
  Scene scene;
  auto quad = std::make_shared<Mesh>();
  quad->SetVertices({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}});
  quad->SetTriangles(std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
  SceneObject& floor = scene.CreateObject("Floor");
  floor.transform().SetLocalEulerAngles({0, 30, 0});
  for (int i = 0; i < 1000; ++i) {
    SceneObject& o = scene.CreateObject("Element", &floor);
    // A grid 40 wide at 3 unit spacing, in the floor's turned space: element 500 gets x = 20 * 3 =
    // 60 and z = 12 * 3 = 36.
    o.transform().SetLocalPosition({static_cast<float>(i % 40) * 3, 0, static_cast<float>(i / 40) * 3});
    if (i % 5 == 0) {
      o.AddComponent<MeshCollider>().sharedMesh = quad;
    } else {
      o.transform().SetLocalScale({0.8f, 1, 0.6f});
      o.AddComponent<BoxCollider>();
    }
  }
  // The floor is the only root and the elements are its direct children. Taking the world position
  // of child 500 and starting 50 above it keeps the ray on target whatever the floor's rotation.
  // As 500 divides by 5, the target is a quad with a mesh collider.
  const Vector3 target = scene.roots()[0]->children()[500]->transform().position();
  const Ray ray = Ray::Make(target + Vector3{0, 50, 0}, Vector3::down);
  RaycastHit hit;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Physics::Raycast(scene, ray, hit));
  }
  if (!hit.collider) state.SkipWithError("the ray missed");
}
BENCHMARK(BM_RaycastAgainst1000Colliders)->Unit(benchmark::kMicrosecond);

void BM_RaycastAllAgainst1000Colliders(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < 1000; ++i) {
    SceneObject& o = scene.CreateObject("Box");
    // Boxes stand in one row along z, from 0 to 1998, and the ray starts at z = -5 on the line
    // through their centres, so the hit list grows with the number of boxes.
    o.transform().SetPosition({0, 0, static_cast<float>(i) * 2});
    o.AddComponent<BoxCollider>();
  }
  const Ray ray = Ray::Make({0, 0, -5}, Vector3::forward);
  for (auto _ : state) benchmark::DoNotOptimize(Physics::RaycastAll(scene, ray));
}
BENCHMARK(BM_RaycastAllAgainst1000Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
