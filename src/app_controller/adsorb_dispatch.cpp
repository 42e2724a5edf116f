// Room and wall drags through the snapping engine: the tolerance in screen pixels, the two
// executors, the segments offered per drag and what each reported move does.
#include "app_controller/app_controller.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/room_controller.h"
#include "geometry/math_utils.h"
#include "model/linear_wall_model.h"
#include "model/room_model.h"

namespace quill {

namespace {

bool RunsEngine(FingerGestureState state) {
  return AppController::TranslateStateByGestureState(state) != AdsorbTranslateExecutor::TranslateState::Unknow;
}

// The floor view a dragged room lies in: the controller's current one, or (for a room outside
// the controller's views) the room's own.
FloorDisplayer* ViewOfRoom(AppController& c, RoomController* room) {
  if (!c.floorDisplayers().empty()) return c.currentDisplayer();
  return room ? room->floorDisplayer : nullptr;
}

// Every room element of `view` but `except`, as snapping groups with their hidden walls.
void AppendOtherRooms(FloorDisplayer* view, const RoomController* except, std::vector<AdsorbableGroupPtr>& out) {
  if (!view) return;
  for (const auto& other : view->roomControllers())
    if (other && other.get() != except) out.push_back(std::make_shared<AdsorbableGroup>(other->AsAdsorbableGroup(true)));
}

}  // namespace

float AppController::shouldAdsorbTolerance() {
  AppController* c = sharedInstance();
  return c ? c->ScreenSizeToWorld2D(WallShouldAdsorbMinDistancePixel) : WallShouldAdsorbMinDistancePixel * RealBuildingSizePerPixel;
}

std::unique_ptr<AdsorbTranslateExecutor> AppController::CreateDefaultAdsorbTranslateExecutor() {
  auto executor = std::make_unique<AdsorbTranslateExecutor>(shouldAdsorbTolerance());
  executor->showAdsorbingElementsAction = [this](const std::vector<AdsorbableElementPtr>& elements) { ShowAdsorbingLines(elements); };
  return executor;
}

void AppController::RoomElementDidPanned(BaseActionElement* actionElement, const FingerGesture& gesture, engine::Vector3 panDiff) {
  MoveRoomElement(actionElement, gesture.state, panDiff);
}

void AppController::MoveRoomElement(BaseActionElement* actionElement, FingerGestureState state, engine::Vector3 panDiff) {
  auto* room = dynamic_cast<RoomController*>(actionElement);
  if (!room) return;
  if (state == FingerGestureState::Began) panningRoom = engine::Ref<RoomController>(room);
  if (state == FingerGestureState::Ended) panningRoom = {};
  if (!_roomAdsorbExecutor) _roomAdsorbExecutor = CreateDefaultAdsorbTranslateExecutor();
  AdsorbTranslateExecutor& executor = *_roomAdsorbExecutor;
  // Read at every step: the tolerance follows the 2D zoom.
  executor.adsorbTolerance = shouldAdsorbTolerance();

  const engine::Ref<RoomController> roomRef(room);
  FloorDisplayer* view = ViewOfRoom(*this, room);
  const engine::Ref<FloorDisplayer> viewRef(view);
  executor.SetDataSourceDelegate([roomRef, viewRef] {
    AdsorbTranslateDataSource source;
    if (!roomRef) return source;
    source.selfAdsorbableGroup = std::make_shared<AdsorbableGroup>(roomRef->AsAdsorbableGroup(true));
    AppendOtherRooms(viewRef.get(), roomRef.get(), source.otherAdsorbableGroups);
    return source;
  });
  auto move = [roomRef](engine::Vector3 v) {
    if (roomRef) roomRef->Translate(v, false);
  };
  executor.awayAdsorbTranslateAction = move;
  executor.adsorbRemainTranslateAction = move;
  executor.doAdsorbTranslateAction = [move](engine::Vector3 v, const AdsorbingResult&) { move(v); };

  if (state == FingerGestureState::Began) {
    // A drag ended with a partial held-back sum must not carry it into the next drag.
    executor.ResetAdsorbCaculators();
    if (room->room()) room->room()->MakeRectangleSegments();
    room->CaculateAdsorbElementsMap();
    room->CaculateInRoomElements();
  }
  if (RunsEngine(state)) executor.UpdateTranslate(panDiff, TranslateStateByGestureState(state), false, false);
  // A room let go under the chrome or past the screen's edge is brought back where a finger can
  // reach it.
  if (state == FingerGestureState::Ended && roomRef && roomRef->gameObject().activeInHierarchy()) KeepRoomInView2D(*roomRef);
}

engine::Vector3 AppController::WallPanningAdsorbDelegate(RoomController* panRoomController,
                                                         const std::shared_ptr<LinearWallModel>& wall, engine::Vector3 panDiff,
                                                         FingerGestureState state) {
  if (!panRoomController || !wall) return panDiff;
  if (!_wallAdsorbExecutor) _wallAdsorbExecutor = CreateDefaultAdsorbTranslateExecutor();
  AdsorbTranslateExecutor& executor = *_wallAdsorbExecutor;
  executor.adsorbTolerance = shouldAdsorbTolerance();

  const engine::Ref<RoomController> roomRef(panRoomController);
  const engine::Ref<FloorDisplayer> viewRef(ViewOfRoom(*this, panRoomController));
  executor.SetDataSourceDelegate([roomRef, viewRef, wall] {
    AdsorbTranslateDataSource source;
    if (!roomRef) return source;
    source.selfAdsorbableGroup =
        std::make_shared<AdsorbableGroup>(std::vector<AdsorbableElementPtr>{std::make_shared<SegmentAdsorbElement>(wall->segment())});
    AppendOtherRooms(viewRef.get(), roomRef.get(), source.otherAdsorbableGroups);
    // The walls two places away along the own outline that run parallel (the far side of a notch).
    std::vector<AdsorbableElementPtr> twoAway;
    if (const auto& model = roomRef->room()) {
      const Line2 line = Line2::FromSegment(wall->segment());
      for (const auto& neighbour : model->TryFindNeighborWall(wall)) {
        for (const auto& far : model->TryFindNeighborWall(neighbour)) {
          if (!far || far == wall) continue;
          const Segment2 s = far->segment();
          // A zero-length piece has no line to snap to.
          if (s.length() <= RoomController::kTolerance) continue;
          if (MathUtils::LineIsParallel(Line2::FromSegment(s), line)) twoAway.push_back(std::make_shared<SegmentAdsorbElement>(s));
        }
      }
    }
    source.otherAdsorbableGroups.push_back(std::make_shared<AdsorbableGroup>(std::move(twoAway)));
    return source;
  });
  executor.awayAdsorbTranslateAction = [roomRef, wall](engine::Vector3 v) {
    if (!roomRef || v.magnitude() <= 0) return;
    roomRef->TranslateWallAtIndex(wall, roomRef->MinLimitedWallTranslate(wall, v));
  };
  tempDoAdsorbTranslates.clear();
  executor.doAdsorbTranslateAction = [this](engine::Vector3 v, const AdsorbingResult&) {
    if (v.magnitude() > 0) tempDoAdsorbTranslates.push_back(v);
  };
  engine::Vector3 step = panDiff;
  executor.adsorbRemainTranslateAction = [&step](engine::Vector3 v) { step = v; };

  if (state == FingerGestureState::Began) executor.ResetAdsorbCaculators();
  if (RunsEngine(state)) executor.UpdateTranslate(step, TranslateStateByGestureState(state), false, false);
  // The callbacks hold this step's locals: none may outlive it.
  executor.adsorbRemainTranslateAction = {};
  return tempDoAdsorbTranslates.empty() ? step : tempDoAdsorbTranslates.front();
}

}  // namespace quill
