#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "geometry/adsorb_translate_executor.h"

namespace quill {
namespace {

using State = AdsorbTranslateExecutor::TranslateState;

// The walls of a 4 x 4 m room at (x0, y0), clockwise; with `teeth` > 0 its top wall carries that
// many 0.2 m notches (4 walls each), so 9 teeth give 40 walls.
std::vector<Segment2> RoomWalls(float x0, float y0, int teeth) {
  const float top = y0 + 4;
  std::vector<Vector2> corners{{x0, y0}, {x0, top}};
  for (int k = 0; k < teeth; ++k) {
    const float xa = x0 + 0.2f + k * 0.4f;
    corners.insert(corners.end(), {{xa, top}, {xa, top - 0.3f}, {xa + 0.2f, top - 0.3f}, {xa + 0.2f, top}});
  }
  corners.insert(corners.end(), {{x0 + 4, top}, {x0 + 4, y0}});
  std::vector<Segment2> walls;
  for (size_t i = 0; i < corners.size(); ++i) walls.push_back({corners[i], corners[(i + 1) % corners.size()]});
  return walls;
}

AdsorbableGroupPtr GroupOf(const std::vector<Segment2>& walls, bool opening = false) {
  auto group = std::make_shared<AdsorbableGroup>();
  for (const Segment2& wall : walls) {
    auto element = std::make_shared<SegmentAdsorbElement>(wall);
    element->shouldInPerpendicularRange = opening;
    element->setShouldAdsorbToEndPoint(opening);
    group->elements.push_back(element);
  }
  return group;
}

// A worst-case floor: 32 rooms of 40 walls (1,280 walls) on an 8 x 4 grid, neighbours sharing
// walls, and a dragged object 0.1 m off the room at (12, 4) so that candidates are found.
struct Floor {
  std::vector<AdsorbableGroupPtr> rooms;
  Floor() {
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 8; ++col) rooms.push_back(GroupOf(RoomWalls(col * 4.0f, row * 4.0f, 9)));
  }
};

void Drive(benchmark::State& state, const AdsorbableGroupPtr& self, State phase, bool doAdsorbWhenExecuting) {
  const Floor floor;
  const AdsorbTranslateDataSource source{self, floor.rooms};
  AdsorbTranslateExecutor executor(0.25f);
  executor.SetDataSourceDelegate([&] { return source; });
  Vector3 applied;
  executor.adsorbRemainTranslateAction = [&](Vector3 v) { applied += v; };
  executor.awayAdsorbTranslateAction = [&](Vector3 v) { applied += v; };
  executor.doAdsorbTranslateAction = [&](Vector3 v, const AdsorbingResult&) { applied += v; };
  executor.stayAdsorbTranslateAction = [](int side) { benchmark::DoNotOptimize(side); };
  size_t shown = 0;
  executor.showAdsorbingElementsAction = [&](const std::vector<AdsorbableElementPtr>& e) { shown = e.size(); };
  for (auto _ : state) {
    executor.UpdateTranslate({0.01f, 0, 0}, phase, doAdsorbWhenExecuting, false);
    benchmark::DoNotOptimize(applied);
  }
  state.counters["shown"] = static_cast<double>(shown);
}

// A 40-wall room dragged over the floor (its own walls count among the 1,280 others, as a copy).
void BM_RoomDragStep(benchmark::State& state) {
  Drive(state, GroupOf(RoomWalls(12.1f, 4.1f, 9)), State::Executing, false);
}
BENCHMARK(BM_RoomDragStep)->Unit(benchmark::kMicrosecond);

void BM_RoomRelease(benchmark::State& state) {
  Drive(state, GroupOf(RoomWalls(12.1f, 4.1f, 9)), State::Ended, false);
}
BENCHMARK(BM_RoomRelease)->Unit(benchmark::kMicrosecond);

void BM_PlainRoomDragStep(benchmark::State& state) {
  Drive(state, GroupOf(RoomWalls(12.1f, 4.1f, 0)), State::Executing, false);
}
BENCHMARK(BM_PlainRoomDragStep)->Unit(benchmark::kMicrosecond);

void BM_WallDragStep(benchmark::State& state) {
  Drive(state, GroupOf({{{12.1f, 4.1f}, {12.1f, 8.1f}}}), State::Executing, false);
}
BENCHMARK(BM_WallDragStep)->Unit(benchmark::kMicrosecond);

// A door: its segment and the perpendicular one, searched twice per step (it snaps while dragged).
void BM_DoorDragStep(benchmark::State& state) {
  Drive(state, GroupOf({{{13, 4.1f}, {14, 4.1f}}, {{13.5f, 3.6f}, {13.5f, 4.6f}}}, true), State::Executing, true);
}
BENCHMARK(BM_DoorDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quill
