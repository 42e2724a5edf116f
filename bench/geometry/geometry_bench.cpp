#include <benchmark/benchmark.h>

#include <vector>

#include "geometry/common_helper.h"
#include "geometry/int_path.h"
#include "geometry/math_utils.h"
#include "geometry/tessellator.h"

namespace quill {
namespace {

// A 4 x 4 m clockwise room at (x0, y0); with `teeth` > 0 its top wall carries that many 0.2 m
// notches (4 corners each), so 9 teeth give 40 corners.
std::vector<Vector2> Room(float x0, float y0, int teeth) {
  const float top = y0 + 4;
  std::vector<Vector2> corners{{x0, y0}, {x0, top}};
  for (int k = 0; k < teeth; ++k) {
    const float xa = x0 + 0.2f + k * 0.4f;
    corners.insert(corners.end(), {{xa, top}, {xa, top - 0.3f}, {xa + 0.2f, top - 0.3f}, {xa + 0.2f, top}});
  }
  corners.insert(corners.end(), {{x0 + 4, top}, {x0 + 4, y0}});
  return corners;
}

// 32 rooms on an 8 x 4 grid, neighbours sharing walls, as a floor plan has them.
std::vector<std::vector<Vector2>> Floor(int teeth) {
  std::vector<std::vector<Vector2>> rooms;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 8; ++col) rooms.push_back(Room(col * 4.0f, row * 4.0f, teeth));
  return rooms;
}

int TeethFor(int corners) { return (corners - 4) / 4; }

// What the floor view's select priorities do on every room or wall pan step: every ordered pair.
template <bool (*Test)(const IntPath&, const IntPath&)>
void BM_AllRoomPairs(benchmark::State& state) {
  std::vector<IntPath> paths;
  for (const auto& room : Floor(TeethFor(static_cast<int>(state.range(0))))) paths.push_back(ToIntPath(room));
  for (auto _ : state) {
    int overlaps = 0;
    for (size_t i = 0; i < paths.size(); ++i)
      for (size_t j = 0; j < paths.size(); ++j)
        if (i != j && Test(paths[i], paths[j])) ++overlaps;
    benchmark::DoNotOptimize(overlaps);
  }
}
BENCHMARK(BM_AllRoomPairs<MathUtils::IsPolygonIntersect>)->Name("IsPolygonIntersect/32rooms")->Arg(4)->Arg(12)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllRoomPairs<MathUtils::IsPolygonIntersectByMinkowski>)->Name("IsPolygonIntersectByMinkowski/32rooms")->Arg(4)->Arg(12)->Arg(40)->Unit(benchmark::kMillisecond);

// The floor's wall band: each room's outline offset out and in by half the wall thickness, the
// bands united, and every contour tessellated at once (the wall caps).
void BM_TessellateWallBand(benchmark::State& state) {
  const auto rooms = Floor(TeethFor(static_cast<int>(state.range(0))));
  std::vector<IntPath> paths;
  for (const auto& room : rooms) paths.push_back(ToIntPath(room));
  size_t triangles = 0;
  for (auto _ : state) {
    // First room's band as subject, all the others as clip: one union.
    IntPaths subject, clip;
    for (size_t i = 0; i < paths.size(); ++i) {
      const IntPaths band = DifferencePaths(OffsetPolygon(paths[i], 3500), OffsetPolygon(paths[i], -3500));
      IntPaths& into = i == 0 ? subject : clip;
      into.insert(into.end(), band.begin(), band.end());
    }
    const IntPaths walls = UnionPaths(subject, clip);
    std::vector<std::vector<Vector3>> contours;
    for (const IntPath& p : walls) contours.push_back(CommonHelper::ConvertVector2To3(FromIntPath(p)));
    const Tessellation caps = TessellateFloor(contours);
    triangles = caps.triangles.size() / 3;
    benchmark::DoNotOptimize(caps);
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_TessellateWallBand)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_TessellateRoomFloors(benchmark::State& state) {
  std::vector<std::vector<Vector3>> floors;
  for (const auto& room : Floor(TeethFor(static_cast<int>(state.range(0))))) floors.push_back(CommonHelper::ConvertVector2To3(room));
  for (auto _ : state)
    for (const auto& floor : floors) benchmark::DoNotOptimize(TessellateFloor(floor));
}
BENCHMARK(BM_TessellateRoomFloors)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);

// One door hole cut out of one wall.
void BM_MeshSubtractionWallMinusHole(benchmark::State& state) {
  const MeshDraft wall = MeshDraft::Hexahedron(4, 0.07f, 2.8f).Move({0, 1.4f, 0});
  const MeshDraft hole = MeshDraft::Hexahedron(0.9f, 0.0945f, 2.1002f).Move({0, 1.05f - 0.0001f, 0});
  for (auto _ : state) benchmark::DoNotOptimize(CommonHelper::PerfomOperationMeshs(MeshOperation::Subtraction, wall, hole));
}
BENCHMARK(BM_MeshSubtractionWallMinusHole)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quill
