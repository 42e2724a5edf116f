// Wall taps: the wall menu for a wall of the highlighted room; for a wall of another room lying
// on one line with walls of neighbouring rooms, the offer to break through the shared stretch (cut
// at once on pending wall lists, then adopted or dropped by the host alert's answer, as one undo
// step).
#include "app_controller/app_controller.h"
#include "app_controller/edit_dispatch_editor.h"
#include "engine/base/format.h"
#include "engine/base/main_thread_queue.h"
#include "engine/scene/scene.h"
#include "engine/touch/touch.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/wall_element.h"
#include "geometry/math_utils.h"
#include "model/linear_wall_model.h"
#include "model/room_model.h"
#include "services/global_localization.h"
#include "services/zent_logger.h"

namespace quill {

namespace {

// The culture's list separator of the joined room names.
constexpr const char* kListSeparator = ",";
// A common stretch this long or shorter selects the room instead of breaking through.
constexpr float kMinBreakThroughLength = 0.3f;

// Once the controller holds any floor view, the current one is returned even when the room belongs
// to another; the room's own view serves only while that list is empty. The result can be null.
FloorDisplayer* ViewOfRoom(AppController& c, RoomController* room) {
  if (!c.floorDisplayers().empty()) return c.currentDisplayer();
  return room ? room->floorDisplayer : nullptr;
}

std::vector<RoomController*> RoomsOf(FloorDisplayer& view) {
  std::vector<RoomController*> rooms;
  for (const auto& r : view.roomControllers())
    if (r) rooms.push_back(r.get());
  return rooms;
}

// Looks for the element by identity in the wall lists of the view's rooms, and only when no list
// holds it falls back to the scene hierarchy, which may give null too.
RoomController* RoomOfWall(FloorDisplayer& view, const WallElement& wall) {
  for (const auto& r : view.roomControllers()) {
    if (!r) continue;
    for (const auto& w : r->WallElements())
      if (w.get() == &wall) return r.get();
  }
  return wall.gameObject().GetComponentInParent<RoomController>();
}

}  // namespace

// Runs for both selecting and deselecting. A selected wall with gestures enabled gets the wall
// menu; any other selected wall either starts a break-through or selects its room; a deselected
// wall refreshes wall status and hides the menu.
void AppController::WallSelectDidChangedDelegate(engine::SceneObject* obj, bool isSelected) {
  WallElement* wallElement = obj ? obj->GetComponent<WallElement>() : nullptr;
  if (!wallElement || !wallElement->wall()) return;
  RoomController* candidate = wallElement->gameObject().GetComponentInParent<RoomController>();
  FloorDisplayer* view = ViewOfRoom(*this, candidate);
  if (!view) return;
  const std::shared_ptr<LinearWallModel> wall = wallElement->wall();
  // PreBreakThroughCollinearWalls sets singleSelected before it selects a piece, so a selection
  // change reported for such a piece ends here instead of opening a menu or starting another cut.
  if (wall->singleSelected) return;
  RoomController* room = RoomOfWall(*view, *wallElement);
  if (!room || !room->room()) return;
  // The delayed menu task below compares against this field, so a deselect in the meantime cancels
  // the menu.
  selectedWallElement = isSelected ? engine::Ref<WallElement>(wallElement) : engine::Ref<WallElement>();
  // The mask is first taken off in every case; only the menu branch puts it back on.
  view->changeDoorMaskToWall(*wall, *room->room(), false);
  IEditDispatchEditor* editor = dynamic_cast<IEditDispatchEditor*>(CurrentFloor2DEditor());
  engine::Camera* camera = camera2D();
  const engine::Vector2 touchPoint = engine::Touch::Of(scene()).lastGestureScreenCenter();

  if (isSelected && wall->isGestureEnable()) {
    if (editor) editor->ShowSelectWallGuideIfNeed(false);
    view->changeDoorMaskToWall(*wall, *room->room(), true);
    const engine::Ref<AppController> self(this);
    const engine::Ref<WallElement> tapped(wallElement);
    engine::MainThreadQueue::Instance().Enqueue(
        [self, tapped] {
          // The wall may be gone or deselected by the time the menu would open.
          if (!self || !tapped || !tapped->isSelected() || self->selectedWallElement.get() != tapped.get()) return;
          if (IPlanEditor* plan = self->CurrentFloor2DEditor()) plan->HidenMenu(ToolMenuCategory::RoomOperation);
          if (auto* menus = dynamic_cast<IEditDispatchEditor*>(self->CurrentFloor2DEditor())) {
            menus->ShowMenu(ToolMenuCategory::WallOperation);
            menus->RefreshWallOperationMenu(tapped->wall());
          }
        },
        kWallMenuDelaySeconds);
    room->UpdateWallStatus();
    // Forgets the room of the last deselect, so that a later deselect does not refresh a room left
    // over from before this selection.
    _lastRoomOfDeselectWallElement = {};
    return;
  }

  if (isSelected) {
    std::vector<ClickedWallResult> results;
    if (camera) {
      for (ClickedWallResult& r : CommonHelper::FindClickedCollinearWallsInRooms(wall->segment(), touchPoint, RoomsOf(*view), *camera)) {
        // The zero-length pieces a cut leaves have no direction and no share of a stretch.
        if (r.matchedWall && r.inRoom && r.inRoomController && r.matchedWall->segment().length() > RoomController::kTolerance)
          results.push_back(std::move(r));
      }
    }
    // An empty result list also counts as nothing visible, so without a camera or a match the tap
    // selects the room.
    const bool anyVisible = std::any_of(results.begin(), results.end(), [](const ClickedWallResult& r) { return !r.matchedWall->isHidden(); });
    if (!anyVisible) {
      room->setIsSelected(true);
    } else {
      Segment2 stretch{};
      if (results.size() >= 2) {
        stretch = results[0].matchedWall->segment();
        // Narrows the stretch wall by wall to what all of them share. Walls covering 0 to 4, 1 to
        // 6 and 2 to 5 on one line give 1 to 4, then 2 to 4: length 2, above the 0.3 limit, so the
        // break-through is offered.
        for (size_t i = 1; i < results.size(); ++i) {
          Segment2 overlap;
          if (!MathUtils::GetIntersectSegment2(results[i].matchedWall->segment(), stretch, overlap)) return;
          stretch = overlap;
        }
      }
      if (stretch.length() > kMinBreakThroughLength) {
        // While an alert is open its undo step and pending lists are still unanswered: a second
        // break-through would replace the one and strand the other.
        if (!isShowingBreakThroughWallsAlert) {
          wallElement->setIsSelected(false);
          // The stash has to be opened before the cut: the alert's answer later either keeps it as
          // the undo step or clears it.
          abstractLayer.StashEditCommandImplicitly(TraceEditType::Other);
          PreBreakThroughCollinearWalls(results, stretch);
          ShowBreakThroughCollinearWallsAlert(results, stretch);
        } else {
          wallElement->setIsSelected(false);
        }
      } else {
        room->setIsSelected(true);
      }
    }
    room->UpdateWallStatus();
    _lastRoomOfDeselectWallElement = {};
    return;
  }

  const bool wallUnderTouch =
      camera && !CommonHelper::FindClickedWallsInRooms(touchPoint, RoomsOf(*view), *camera, false).empty();
  // With no wall under the finger the room is refreshed at once. With a wall there, only the room
  // of the previous deselect is refreshed, and only if it is a different one.
  if (!wallUnderTouch) {
    room->UpdateWallStatus();
  } else if (_lastRoomOfDeselectWallElement && _lastRoomOfDeselectWallElement.get() != room) {
    _lastRoomOfDeselectWallElement->UpdateWallStatus();
  }
  if (IPlanEditor* plan = CurrentFloor2DEditor()) plan->HidenMenu(ToolMenuCategory::WallOperation);
  _lastRoomOfDeselectWallElement = engine::Ref<RoomController>(room);
}

// Cuts every matched wall at the ends of the shared stretch, on the rooms' pending lists, and
// marks the piece that covers the stretch as selected. Positions are ratios of the wall's length
// counted from its own start `a`.
void AppController::PreBreakThroughCollinearWalls(const std::vector<ClickedWallResult>& results, const Segment2& stretch) {
  if (results.size() < 2) return;
  for (const ClickedWallResult& r : results) {
    if (!r.matchedWall || !r.inRoom) continue;
    const Segment2 s = r.matchedWall->segment();
    const float length = s.length();
    if (length <= 0) continue;
    // Walls on one line may run in opposite directions, so the stretch's ends are ordered along
    // each wall. For a stretch 2 to 5 on a wall running 10 to 0 the dot product is negative: the
    // near end is 5, the far end 2, and the ratios are 0.5 and 0.8, still ascending.
    const bool same = engine::Vector2::Dot(stretch.a - stretch.b, s.a - s.b) > 0;
    const engine::Vector2 nearEnd = same ? stretch.a : stretch.b;
    const engine::Vector2 farEnd = same ? stretch.b : stretch.a;
    std::vector<float> ratios;
    size_t markIndex = 0;
    const float ratio1 = (nearEnd - s.a).magnitude() / length;
    // No cut is made where the stretch begins at the wall's start; the wanted piece is then the
    // first, index 0. After a cut it is index 2 rather than 1, which fits the zero-length piece a
    // cut leaves between its two sides.
    if (ratio1 * length > 0) {
      ratios.push_back(ratio1);
      markIndex = 2;
    }
    const float ratio2 = (farEnd - s.a).magnitude() / length;
    if ((1 - ratio2) * length > 0) ratios.push_back(ratio2);
    if (!ratios.empty()) {
      r.inRoom->PreBreakLinearWallModel(r.matchedWall, &ratios, true, [markIndex](const WallList& pieces) {
        if (markIndex < pieces.size() && pieces[markIndex]) {
          pieces[markIndex]->singleSelected = true;
          pieces[markIndex]->setIsSelected(true);
        }
      });
    } else {
      // The stretch covers the whole wall: nothing to cut, so the wall itself carries the marks
      // until ConfirmBreakThrough removes them.
      r.matchedWall->singleSelected = true;
      r.matchedWall->setIsSelected(true);
    }
    if (r.inRoomController) r.inRoomController->SetNeedUpdate(true);
  }
  // Doors and windows on the cut walls snap again to the pieces (one pass covers every room).
  DelayToAdsorbAllOpening();
}

void AppController::ShowBreakThroughCollinearWallsAlert(const std::vector<ClickedWallResult>& results, const Segment2&) {
  if (isShowingBreakThroughWallsAlert) return;
  isShowingBreakThroughWallsAlert = true;
  const auto table = strings().Get();
  std::string joined;
  std::string last;
  const size_t n = results.size();
  for (size_t i = 0; i < n; ++i) {
    const std::string name = results[i].inRoom ? results[i].inRoom->name() : std::string();
    // The last name goes into its own placeholder. Rooms A, B and C give "A,B" and "C"; two rooms
    // give "A" and "B" without a separator.
    if (i + 1 == n) {
      last = name;
    } else {
      joined += name;
      if (i + 2 < n) joined += kListSeparator;
    }
  }
  // The host's table may carry a broken placeholder: the formatter then keeps the text as it is.
  const std::string title = engine::Format(table->breakThroughWall, joined, last);

  // The answer applies only to the rooms still shown: a reload in between leaves it nothing to do.
  std::vector<engine::Ref<RoomController>> rooms;
  for (const auto& r : results) rooms.emplace_back(r.inRoomController);
  const engine::Ref<AppController> self(this);
  // The results are captured by copy because the answer can come long after this function has
  // returned. The refs tell whether each room controller still exists and still shows the same
  // room model.
  auto answer = [self, results, rooms](bool isConfirm) {
    if (!self) return;
    bool stale = false;
    for (size_t i = 0; i < results.size(); ++i)
      if (!rooms[i] || rooms[i]->room() != results[i].inRoom) stale = true;
    if (stale) {
      ZentLogger::LogError("BreakThrough answer after its rooms were rebuilt; nothing changed");
      self->abstractLayer.ClearImplicitlyStash();
    } else {
      // The pending lists are settled first, and only then is the undo step kept or cleared.
      self->ConfirmBreakThrough(results, isConfirm);
      if (isConfirm) {
        self->abstractLayer.PragmaticImplicitlyStash();
      } else {
        self->abstractLayer.ClearImplicitlyStash();
      }
    }
    // Cleared last; until then a further tap on such a stretch only deselects its wall.
    self->isShowingBreakThroughWallsAlert = false;
  };
  std::shared_ptr<MultiPlatformApi::AlertApi> alerts = MultiPlatformApiFactory::GetAlertApi();
  if (!alerts) {
    ZentLogger::LogError("BreakThrough: no alert service; the cut is dropped");
    // Takes the same path as a press on Cancel, so the pending cut, the stash and the showing flag
    // are all released.
    answer(false);
    return;
  }
  alerts->ShowAlertMessage(title, "",
                           {NativeAlert::AlertButton(table->breakThroughWallConfirm, [answer] { answer(true); }, IOSButtonStyle::Default),
                            NativeAlert::AlertButton(table->cancel, [answer] { answer(false); }, IOSButtonStyle::Cancel)});
}

// Adopts or drops each room's pending wall list. Either way the marks on the matched walls are
// removed and the rooms are asked to update.
void AppController::ConfirmBreakThrough(const std::vector<ClickedWallResult>& results, bool isConfirm) {
  if (results.size() < 2) return;
  if (auto events = MultiPlatformApiFactory::GetEngineBaseEventApi())
    events->ZentFIRAnalyticsQuill("3D_Dashboard", "edit_room_click", {{"btn", "get_through"}, {"data", static_cast<int>(results.size())}});
  for (const ClickedWallResult& r : results) {
    if (r.inRoom) {
      if (isConfirm) {
        r.inRoom->ConfirmPreBreakLinearWallModel();
      } else {
        r.inRoom->CancelPreBreakLinearWallModel();
      }
    }
    if (r.matchedWall) {
      r.matchedWall->singleSelected = false;
      r.matchedWall->setIsSelected(false);
    }
    if (r.inRoomController) r.inRoomController->SetNeedUpdate(true);
  }
  // Both answers settle which walls the rooms have, so the openings must snap again.
  DelayToAdsorbAllOpening();
}

}  // namespace quill
