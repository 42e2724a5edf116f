// Drags and break-through on the worst-case floor (32 rooms of 40 walls, about 1,300 walls): one
// Executing room step with its guide lines, one wall step, and a break-through tap's collinear
// search and pre-cut. Targets: each under 2 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench_scratch.h"
#include "app_controller/adsorb_guide_lines.h"
#include "app_controller/app_controller.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/room_controller.h"
#include "geometry/math_utils.h"
#include "host/native_method_center.h"
#include "model/building_json.h"
#include "model/floor_model.h"
#include "model/linear_wall_model.h"
#include "model/location_model.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"

namespace quill {
namespace {

// 8 x 4 rooms of 4 x 3 m side by side, each side split into 10 walls (40 a room, 1,280 in all):
// every inner side is a wall two rooms share.
std::shared_ptr<FloorModel> GridFloor() {
  auto floor = std::make_shared<FloorModel>();
  floor->name = "Grid";
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 8; ++col) {
      const float x0 = col * 4.0f, z0 = row * 3.0f, x1 = x0 + 4, z1 = z0 + 3;
      // The corners go round the room in order, so (side + 1) % 4 is the far end of a side and the
      // fourth side closes back onto the first corner.
      const engine::Vector2 corners[4] = {{x0, z1}, {x1, z1}, {x1, z0}, {x0, z0}};
      std::vector<engine::Vector2> points;
      // A side adds its start corner and nine points towards the next, leaving its end corner to
      // the next side's k = 0. That gives 40 distinct points and no zero-length wall at a corner:
      // room 0's first side has x = 0, 0.4 and so on up to 3.6, at z = 3.
      for (int side = 0; side < 4; ++side)
        for (int k = 0; k < 10; ++k)
          points.push_back(corners[side] + (corners[(side + 1) % 4] - corners[side]) * (k / 10.0f));
      const std::string id = "loc-" + std::to_string(row * 8 + col);
      floor->rooms.push_back(std::make_shared<RoomModel>(FloorDisplayer::ConvertWallsByPoints(points),
                                                         std::make_shared<LocationModel>("Room " + id, id)));
    }
  return floor;
}

struct Bench {
  engine::Scene scene;
  NativeMethodCenter center;
  AppController* controller = nullptr;
  engine::Camera* camera = nullptr;
  std::filesystem::path file = quill::bench::ScratchFolder() / "quill-bench-edit-dispatch.json";

  Bench() {
    engine::SetConsoleEnabled(false);
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    RegisterAppControllerTemplates(engine::TemplateRegistry::Global());
    center.Activate();
    engine::SceneObject& object = scene.CreateObject("AppController");
    // The object stays inactive until camera2DRef is set, so the controller does not wake without
    // its camera.
    object.SetActive(false);
    controller = &object.AddComponent<AppController>();
    camera = &scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 6;
    controller->camera2DRef = engine::Ref<engine::Camera>(camera);
    object.SetActive(true);
    scene.Step(0.02f);
    DashboardContext context;
    context.userId = "bench";
    context.familyId = "bench";
    context.floorPlanPath = file.string();
    controller->UpdateDashboardContext(context);
    auto building = BuildingModel::CreateDefaultBuilding(0);
    building->floors.push_back(GridFloor());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the reload below reads the file.
    std::ofstream(file) << BuildingToJson(*building);
    controller->ReloadBuilding(nullptr, true);
    // The floor views build in the frame after a reload, so view() has its rooms only once this
    // step has run.
    scene.Step(0.02f);
  }
  ~Bench() {
    // The controller goes while the message centre is still active and the main bundle still
    // loaded. The scene itself is a member and outlives this body.
    scene.DestroyImmediate(&controller->gameObject());
    center.Deactivate();
    std::filesystem::remove(file);
    ResourceManager::mainBundle.reset();
    engine::SetConsoleEnabled(true);
  }
  FloorDisplayer& view() { return *controller->currentDisplayer(); }
  // Sums the walls room by room, so a wall two rooms share counts twice: 32 rooms of 40 give
  // 1,280.
  size_t walls() {
    size_t n = 0;
    for (const auto& r : view().roomControllers()) n += r->room()->linearWalls().size();
    return n;
  }
};

void BM_RoomExecutingStepWithGuideLines(benchmark::State& state) {
  Bench b;
  // A room in the middle of the grid: neighbours on every side.
  RoomController& room = *b.view().roomControllers()[8 + 3];
  // Began and Ended are sent once, outside the loop, so the timing covers the Executing steps
  // alone.
  b.controller->MoveRoomElement(&room, FingerGestureState::Began, {});
  // The sign flips after each step, so the 2 mm offsets cancel in pairs and do not add up to a
  // long move however many iterations run.
  float sign = 1;
  size_t lines = 0;
  for (auto _ : state) {
    b.controller->MoveRoomElement(&room, FingerGestureState::Executing, {0.002f * sign, 0, 0.002f * sign});
    sign = -sign;
    // Read while the drag is still Executing, so the label tells the guide lines of the last step
    // and not what is left after the release.
    lines = b.controller->adsorbingLineGOs().size();
  }
  b.controller->MoveRoomElement(&room, FingerGestureState::Ended, {});
  state.SetLabel(std::to_string(b.walls()) + " walls, " + std::to_string(lines) + " guide lines");
}
BENCHMARK(BM_RoomExecutingStepWithGuideLines)->Unit(benchmark::kMillisecond);

void BM_WallStep(benchmark::State& state) {
  Bench b;
  RoomController& room = *b.view().roomControllers()[0];
  const auto wall = room.room()->linearWalls()[0];
  b.controller->WallPanningAdsorbDelegate(&room, wall, {}, FingerGestureState::Began);
  float sign = 1;
  for (auto _ : state) {
    // The delegate's return value is not needed here; DoNotOptimize keeps the compiler from
    // dropping it as unused.
    benchmark::DoNotOptimize(b.controller->WallPanningAdsorbDelegate(&room, wall, {0.002f * sign, 0, 0.002f * sign},
                                                                     FingerGestureState::Executing));
    sign = -sign;
  }
  state.SetLabel(std::to_string(b.walls()) + " walls");
}
BENCHMARK(BM_WallStep)->Unit(benchmark::kMillisecond);

void BM_BreakThroughTapSearchAndPreCut(benchmark::State& state) {
  Bench b;
  // The longest stretch two rooms share.
  std::shared_ptr<LinearWallModel> best;
  Segment2 bestOverlap{};
  const auto& rooms = b.view().roomControllers();
  // Starting j at i + 1 compares each pair of rooms once and never a room with itself.
  for (size_t i = 0; i < rooms.size(); ++i)
    for (size_t j = i + 1; j < rooms.size(); ++j)
      for (const auto& a : rooms[i]->room()->linearWalls())
        for (const auto& c : rooms[j]->room()->linearWalls()) {
          Segment2 overlap;
          if (!MathUtils::TwoSegmentIsCollinear(a->segment(), c->segment())) continue;
          // The strict comparison starts from a zero-length segment, so walls that merely touch
          // end to end are not chosen, and among equal overlaps the first one found stays.
          if (MathUtils::GetIntersectSegment2(a->segment(), c->segment(), overlap) && overlap.length() > bestOverlap.length()) {
            best = a;
            bestOverlap = overlap;
          }
        }
  // Returning here matters as much as the error: the code below reads best, which is null when no
  // two rooms share a stretch.
  if (!best) {
    state.SkipWithError("no shared wall on the floor");
    return;
  }
  const engine::Vector2 mid = (bestOverlap.a + bestOverlap.b) * 0.5f;
  // The camera hangs 20 above the middle of the stretch and looks straight down. The tap is that
  // middle projected through the same camera the search is given, so both agree on where it lands.
  // The y of the 2D point holds the world z.
  b.camera->gameObject().transform().SetPositionAndRotation({mid.x, 20, mid.y}, engine::Quaternion::Euler(90, 0, 0));
  const engine::Vector3 screen = b.camera->WorldToScreenPoint({mid.x, 0, mid.y});
  std::vector<RoomController*> roomList;
  for (const auto& r : rooms) roomList.push_back(r.get());
  size_t hits = 0;
  for (auto _ : state) {
    std::vector<ClickedWallResult> results =
        CommonHelper::FindClickedCollinearWallsInRooms(best->segment(), {screen.x, screen.y}, roomList, *b.camera);
    Segment2 stretch = results.empty() ? Segment2{} : results[0].matchedWall->segment();
    // Narrows the stretch to what the hit walls have in common: one from 4.0 to 4.4 and another
    // from 4.2 to 4.6 leave 4.2 to 4.4. A wall that does not overlap leaves the stretch as it was.
    for (size_t i = 1; i < results.size(); ++i) {
      Segment2 overlap;
      if (MathUtils::GetIntersectSegment2(results[i].matchedWall->segment(), stretch, overlap)) stretch = overlap;
    }
    b.controller->PreBreakThroughCollinearWalls(results, stretch);
    hits = results.size();
    // The pre-cut and the selection are undone with the clock stopped, so the next iteration
    // searches the same uncut, unselected walls and the undo is not part of the result.
    state.PauseTiming();
    for (const auto& r : results) {
      r.inRoom->CancelPreBreakLinearWallModel();
      r.matchedWall->singleSelected = false;
      r.matchedWall->setIsSelected(false);
    }
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(hits) + " walls hit of " + std::to_string(b.walls()));
}
BENCHMARK(BM_BreakThroughTapSearchAndPreCut)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quill
