// Wall drags, room layouts and zoom relayouts on a worst-case floor (32 rooms of 40 walls).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/scene/scene.h"
#include "floor_scene/merge_walls.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/support/plan_fakes.h"
#include "floor_scene/wall_element.h"

namespace quill {
namespace {

using engine::Vector3;

// A clockwise staircase-edged room of `walls` walls (a multiple of 4) in a 6 x 6 cell at (ox, oz).
std::shared_ptr<RoomModel> StairRoom(float ox, float oz, int walls) {
  // Each step adds two corners except the last, which adds one, and three more corners close the
  // room: 40 walls give 19 steps and 2 + 37 + 1 = 40 corners.
  const int steps = (walls - 4) / 2 + 1;
  std::vector<engine::Vector2> pts;
  pts.push_back({ox, oz});
  pts.push_back({ox, oz + 6});
  const float w = 6.0f / steps;
  for (int i = 0; i < steps; ++i) {
    const float x0 = ox + i * w, top = oz + 6 - i * (3.0f / steps);
    pts.push_back({x0 + w, top});
    // The last step has no drop of its own, because the right wall already runs down from there;
    // another corner would split that wall and make 41.
    if (i + 1 < steps) pts.push_back({x0 + w, top - 3.0f / steps});
  }
  pts.push_back({ox + 6, oz});
  WallList list;
  for (size_t i = 0; i < pts.size(); ++i) {
    // The modulo joins the last corner to the first, and the 2D y becomes the plan's z.
    const auto a = pts[i], b = pts[(i + 1) % pts.size()];
    list.push_back(std::make_shared<LinearWallModel>(Vector3{a.x, 0, a.y}, Vector3{b.x, 0, b.y}, false));
  }
  return std::make_shared<RoomModel>(list, std::make_shared<LocationModel>("Room", "loc"));
}

struct Floor {
  engine::Scene scene;
  testing::FakePlanController controller;
  std::vector<RoomController*> rooms;
  Zent2DAlertManager* manager = nullptr;
  Floor() {
    controller.RecordInitialLineWidth();
    controller.Register();
    manager = &scene.CreateObject("Alerts").AddComponent<Zent2DAlertManager>();
    for (int i = 0; i < 32; ++i) {
      auto& o = scene.CreateObject("Room");
      auto& room = o.AddComponent<RoomController>();
      // Rooms 6 wide stand 7 apart, so none share a wall. Room 9 starts at x = -21, z = -7.
      room.setRoom(StairRoom((i % 8) * 7.0f - 28, (i / 8) * 7.0f - 14, 40));
      rooms.push_back(&room);
    }
    scene.Step(0.016f);
  }
};

void BM_WallDragStep(benchmark::State& state) {
  Floor f;
  RoomController& room = *f.rooms[0];
  WallElement* wall = room.WallElements()[0].get();
  // The drag is begun once, untimed; every timed pass is then one step of the same drag.
  room.HandleWallPanning(wall, {}, FingerGestureState::Began);
  float dir = 0.01f;
  int i = 0;
  for (auto _ : state) {
    // Reversing every 50 steps keeps the requested offset between about -0.49 and 0.01, however
    // many passes run.
    if (++i % 50 == 0) dir = -dir;
    room.HandleWallPanning(wall, {-dir, 0, 0}, FingerGestureState::Executing);
    room.LazyUpdate();
    benchmark::DoNotOptimize(room.FloorPoints());
  }
}
BENCHMARK(BM_WallDragStep)->Unit(benchmark::kMicrosecond);

void BM_RoomLayout40Walls(benchmark::State& state) {
  Floor f;
  RoomController& room = *f.rooms[0];
  // Nothing is changed between passes, so this times repeated updates of one settled room.
  for (auto _ : state) room.LazyUpdate();
}
BENCHMARK(BM_RoomLayout40Walls)->Unit(benchmark::kMicrosecond);

void BM_ZoomFrameAllRooms(benchmark::State& state) {
  Floor f;
  for (auto _ : state)
    for (RoomController* room : f.rooms) room->RefreshWhenFloorScaleChanged();
}
BENCHMARK(BM_ZoomFrameAllRooms)->Unit(benchmark::kMillisecond);

void BM_FindWallsToMerge(benchmark::State& state) {
  Floor f;
  RoomController& room = *f.rooms[0];
  // In StairRoom's order, index 5 is the tread of the third step, about 0.32 long.
  WallElement* wall = room.WallElements()[5].get();
  for (auto _ : state) benchmark::DoNotOptimize(f.manager->FindWallsToMerge(wall));
}
BENCHMARK(BM_FindWallsToMerge)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quill
