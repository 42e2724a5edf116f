// The 3D wall mesh of a worst-case floor: 32 rooms of about 40 walls and 128 doors and windows,
// by layers and, for comparison, by the general mesh boolean (unite the hole boxes, subtract).
#include <benchmark/benchmark.h>

#include "support/scaling.h"

#include <optional>
#include <vector>

#include "floor_scene/plan_interfaces.h"
#include "floor_scene/support/mesh_checks.h"
#include "floor_scene/wall_mesh_3d.h"
#include "geometry/mesh_set_operations.h"

namespace quill {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kT = IPlanController::wall3DThickness;

// A 6 x 6 room at (ox, oz) whose bottom edge carries 9 notches: 40 walls.
std::vector<Vector2> NotchedRoom(float ox, float oz) {
  std::vector<Vector2> pts{{ox, oz}, {ox, oz + 6}, {ox + 6, oz + 6}, {ox + 6, oz}};
  for (int i = 8; i >= 0; --i) {
    const float x = ox + 0.4f + i * 0.6f;
    pts.push_back({x + 0.3f, oz});
    pts.push_back({x + 0.3f, oz + 0.25f});
    pts.push_back({x, oz + 0.25f});
    pts.push_back({x, oz});
  }
  return pts;
}

struct Floor {
  IntPaths band;
  std::vector<WallHole> holes;
};

// Rows of 8 rooms (rooms / 8 rows; 4 for the worst case); in each, a door in its left and top
// walls (shared with the neighbours) and two windows in its right wall, one up to the wall top.
// distinctHeights gives every opening its own heights (the most layers).
Floor RoomsFloor(int roomCount, bool distinctHeights) {
  std::vector<std::vector<std::vector<Vector2>>> rooms;
  Floor f;
  int n = 0;
  for (int r = 0; r < roomCount / 8; ++r) {
    for (int c = 0; c < 8; ++c, ++n) {
      const float ox = c * 6.0f, oz = r * 6.0f;
      const IntPath path = ToIntPath(NotchedRoom(ox, oz));
      std::vector<std::vector<Vector2>> band;
      for (const IntPath& p : DifferencePaths(OffsetPolygon(path, kT / 2 * kIntPathScale), OffsetPolygon(path, -kT / 2 * kIntPathScale)))
        band.push_back(FromIntPath(p));
      rooms.push_back(band);
      const float jitter = distinctHeights ? n * 0.003f : 0;
      const float door = 2.0f - jitter, sill = 0.9f - jitter;
      f.holes.push_back({{ox, door / 2, oz + 2}, {ox, door / 2, oz + 3}, door});
      f.holes.push_back({{ox + 2, (door - 0.1f) / 2, oz + 6}, {ox + 3, (door - 0.1f) / 2, oz + 6}, door - 0.1f});
      f.holes.push_back({{ox + 6, 1.3f + 0.35f, oz + 1}, {ox + 6, 1.3f + 0.35f, oz + 2.2f}, 0.7f});
      f.holes.push_back({{ox + 6, sill + 0.5f, oz + 4}, {ox + 6, sill + 0.5f, oz + 5}, 1.0f});
    }
  }
  f.band = UnionRoomWallPaths(rooms);
  return f;
}

Floor WorstFloor(bool distinctHeights) { return RoomsFloor(32, distinctHeights); }

void BM_WallMeshByLayers(benchmark::State& state) {
  const Floor f = WorstFloor(state.range(0) != 0);
  size_t triangles = 0;
  for (auto _ : state) {
    MeshDraft d = HoledWallDraft(f.band, f.holes, kT);
    triangles = d.triangleCount();
    benchmark::DoNotOptimize(d);
  }
  state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_WallMeshByLayers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The wall mesh of 8, 32 and 128 rooms (4 openings each): growth against linear.
void BM_WallMeshScaling(benchmark::State& state) {
  const std::vector<int> sizes{8, 32, 128};
  std::vector<Floor> floors;
  for (int rooms : sizes) floors.push_back(RoomsFloor(rooms, false));
  bench::MeasureScaling(state, sizes, [&](size_t i) {
    MeshDraft d = HoledWallDraft(floors[i].band, floors[i].holes, kT);
    benchmark::DoNotOptimize(d);
  });
}
BENCHMARK(BM_WallMeshScaling)->Unit(benchmark::kMillisecond);

// The rooms' bands united (the first step of every rebuild).
void BM_WallBandUnion(benchmark::State& state) {
  std::vector<std::vector<std::vector<Vector2>>> rooms;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c) {
      const IntPath path = ToIntPath(NotchedRoom(c * 6.0f, r * 6.0f));
      std::vector<std::vector<Vector2>> band;
      for (const IntPath& p : DifferencePaths(OffsetPolygon(path, kT / 2 * kIntPathScale), OffsetPolygon(path, -kT / 2 * kIntPathScale)))
        band.push_back(FromIntPath(p));
      rooms.push_back(band);
    }
  for (auto _ : state) benchmark::DoNotOptimize(UnionRoomWallPaths(rooms));
}
BENCHMARK(BM_WallBandUnion)->Unit(benchmark::kMillisecond);

// The general boolean on the same floor: every hole box united one by one, then one subtraction.
void BM_WallMeshByMeshBoolean(benchmark::State& state) {
  const Floor f = WorstFloor(state.range(0) != 0);
  const MeshDraft body = SplitAtTJunctions(WallBodyDraft(f.band, kWallMeshHeight, 0));
  for (auto _ : state) {
    std::optional<MeshDraft> boxes;
    for (const WallHole& h : f.holes) {
      const MeshDraft box = HoleBoxDraft(h, kT);
      boxes = boxes ? ComputeMeshOperation(MeshOperation::Union, *boxes, box) : box;
      if (!boxes) {
        state.SkipWithError("hole union refused");
        return;
      }
    }
    auto result = ComputeMeshOperation(MeshOperation::Subtraction, body, *boxes);
    if (!result) {
      state.SkipWithError("subtraction refused");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_WallMeshByMeshBoolean)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace quill
