// Door and window drags: the snap onto the walls on every step, the pushes off other openings at
// release, the room an opening belongs to, the resize by its end handles and the re-snap of every
// opening after walls were cut.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app_controller/app_controller.h"
#include "app_controller/edit_dispatch_editor.h"
#include "engine/scene/camera.h"
#include "engine/scene/transform.h"
#include "engine/touch/finger.h"
#include "engine/tween/routine.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/opening_element.h"
#include "floor_scene/room_controller.h"
#include "geometry/math_utils.h"
#include "model/linear_wall_model.h"
#include "model/opening_model.h"
#include "model/room_model.h"
#include "services/live_string_table.h"

namespace quill {

namespace {

// While every opening of a floor view is re-snapped in one pass, the rooms' walls stand still:
// their snap targets are made once for the pass instead of once per opening.
struct RoomGroupsOfPass {
  const FloorDisplayer* view = nullptr;
  std::vector<std::shared_ptr<AdsorbableGroup>> groups;
  // Each room's floor outline, in the view's room order: the rooms stay put while the openings
  // are snapped again, and each opening looks for the rooms on both of its sides.
  std::vector<std::pair<RoomController*, std::vector<engine::Vector2>>> floors;
};
const RoomGroupsOfPass* g_roomGroupsOfPass = nullptr;

constexpr float kEqualSqr = 1e-10f;
// How far the leading end of a pushed opening stops beyond the other's end.
constexpr float kPushClearance = 0.01f;
// How far an opening that could not be pushed clear is moved off its wall.
constexpr float kFallbackOffWall = 0.5f;
// Screen pixels within which a resized end is pulled onto the corner of its wall.
constexpr float kCornerFitPixels = 60;

bool SameVector(engine::Vector3 a, engine::Vector3 b) { return (a - b).sqrMagnitude() < kEqualSqr; }
bool SamePoint(engine::Vector2 a, engine::Vector2 b) { return (a - b).sqrMagnitude() < kEqualSqr; }
engine::Vector2 Flat(engine::Vector3 p) { return {p.x, p.z}; }
float Dist(engine::Vector3 a, engine::Vector3 b) { return MathUtils::DistanceWithoutYAxis(a, b); }

bool RunsEngine(FingerGestureState state) {
  return AppController::TranslateStateByGestureState(state) != AdsorbTranslateExecutor::TranslateState::Unknow;
}

// The floor view an element lies in: the controller's current one, or (for an element outside the
// controller's views) the one above it.
FloorDisplayer* ViewOfElement(AppController& c, BaseActionElement* element) {
  if (!c.floorDisplayers().empty()) return c.currentDisplayer();
  return element ? element->gameObject().GetComponentInParent<FloorDisplayer>() : nullptr;
}

// The signed angle in degrees from a to b, counter-clockwise positive ((x, z) as (x, y)).
float SignedAngle2D(engine::Vector2 a, engine::Vector2 b) {
  const float norms = a.magnitude() * b.magnitude();
  if (norms < 1e-15f) return 0;
  const float cosine = std::clamp(engine::Vector2::Dot(a, b) / norms, -1.0f, 1.0f);
  const float theta = std::acos(cosine) * engine::Mathf::Rad2Deg;
  return a.x * b.y - a.y * b.x >= 0 ? theta : -theta;
}

}  // namespace

void AppController::MoveOpeningElement(BaseActionElement* actionElement, FingerGestureState state, engine::Vector3 panDiff) {
  auto* element = dynamic_cast<OpeningElement*>(actionElement);
  if (!element || !element->opening()) return;
  const std::shared_ptr<OpeningModel> opening = element->opening();
  if (state == FingerGestureState::Began) panningOpening = engine::Ref<BaseActionElement>(element);
  if (state == FingerGestureState::Ended) panningOpening = {};

  auto& executorSlot = elementDrag_.openingAdsorbExecutor;
  // Doors and windows draw no guide lines: a plain executor without the show callback.
  if (!executorSlot) executorSlot = std::make_unique<AdsorbTranslateExecutor>(openingShouldAdsorbTolerance());
  AdsorbTranslateExecutor& executor = *executorSlot;
  executor.adsorbTolerance = openingShouldAdsorbTolerance();

  FloorDisplayer* view = ViewOfElement(*this, element);
  const engine::Ref<FloorDisplayer> viewRef(view);
  executor.SetDataSourceDelegate([opening, viewRef] {
    AdsorbTranslateDataSource source;
    std::vector<AdsorbableElementPtr> own;
    for (const Segment2& s : {opening->segment(), opening->perpendicularSegment()}) {
      auto e = std::make_shared<SegmentAdsorbElement>(s);
      e->shouldInPerpendicularRange = true;
      e->setShouldAdsorbToEndPoint(true);
      own.push_back(std::move(e));
    }
    source.selfAdsorbableGroup = std::make_shared<AdsorbableGroup>(std::move(own));
    if (viewRef && g_roomGroupsOfPass && g_roomGroupsOfPass->view == viewRef.get()) {
      source.otherAdsorbableGroups = g_roomGroupsOfPass->groups;
      return source;
    }
    if (viewRef)
      for (const auto& room : viewRef->roomControllers())
        if (room) source.otherAdsorbableGroups.push_back(std::make_shared<AdsorbableGroup>(room->AsAdsorbableGroup(false)));
    return source;
  });
  const engine::Ref<OpeningElement> ref(element);
  // Whether this step left the opening held in a wall (a stay or a snap) or free (pulled away, or
  // no wall near): -1 until a wall answers.
  ElementDragState& drag = elementDrag_;
  drag.openingStepInWall = -1;
  executor.awayAdsorbTranslateAction = [this, ref, opening](engine::Vector3 v) {
    elementDrag_.openingStepInWall = 0;
    if (ref) ref->setIsAdsorb(false);
    if (v.magnitude() > 0) opening->Translate(v);
  };
  executor.stayAdsorbTranslateAction = [this, opening](int side) {
    elementDrag_.openingStepInWall = 1;
    if (side == 1 || side == -1) opening->SetIsFlipCrossDirection(side == -1);
  };
  executor.adsorbRemainTranslateAction = [opening](engine::Vector3 v) { opening->Translate(v); };
  executor.doAdsorbTranslateAction = [this, ref, opening](engine::Vector3 v, const AdsorbingResult& result) {
    elementDrag_.openingStepInWall = 1;
    if (ref) ref->setIsAdsorb(true);
    // Whichever own segment matched, the opening's own direction is laid along the wall.
    if (const auto* matched = dynamic_cast<const SegmentAdsorbElement*>(result.matched.get())) {
      const engine::Vector3 d = opening->direction();
      const float theta = SignedAngle2D({d.x, d.z}, matched->segment().b - matched->segment().a);
      opening->Rotate({0, -theta, 0});
    }
    opening->Translate(v);
  };
  executor.showAdsorbingElementsAction = {};

  // A drag ended with a held-back sum must not carry it into the next one.
  if (state == FingerGestureState::Began) executor.ResetAdsorbCaculators();
  if (RunsEngine(state)) executor.UpdateTranslate(panDiff, TranslateStateByGestureState(state), true, false);
  // The snaps move the opening onto a wall (up to the tolerance away) without moving the finger:
  // left alone, each would stay behind as an offset from the finger for the rest of the drag. So
  // after every step the opening is put back under the point the finger's path has reached: a
  // free opening onto it, one held in a wall along the wall only.
  if (state == FingerGestureState::Began) {
    drag.openingFollowed = engine::Ref<BaseActionElement>(element);
    drag.openingFingerCentre = opening->center();
  } else if (state == FingerGestureState::Executing && drag.openingFollowed.get() == element) {
    drag.openingFingerCentre += engine::Vector3{panDiff.x, 0, panDiff.z};
    const engine::Vector3 c = opening->center();
    const engine::Vector3 off{drag.openingFingerCentre.x - c.x, 0, drag.openingFingerCentre.z - c.z};
    const engine::Vector3 d = opening->direction();
    // A finger that has gone the tolerance or more off the wall pulls the opening free, however
    // far the wall's snap had taken it towards the wall.
    const bool farOff = std::fabs(engine::Vector3::Dot(off, engine::Vector3{-d.z, 0, d.x})) >= executor.adsorbTolerance;
    if (drag.openingStepInWall != 1 || farOff) {
      if (drag.openingStepInWall == 1) {
        element->setIsAdsorb(false);
        executor.ResetAdsorbCaculators();
      }
      opening->Translate(off);
    } else {
      opening->Translate(d * engine::Vector3::Dot(off, d));
    }
  } else if (state == FingerGestureState::Ended && drag.openingFollowed.get() == element) {
    drag.openingFollowed = {};
  }

  IPlanEditor* plan = CurrentFloor2DEditor();
  if (state == FingerGestureState::Began) {
    element->isPanning = true;
    element->setIsSelected(true);
    if (plan) plan->HidenMenu(ToolMenuCategory::OpeningOperation);
  }
  if (state == FingerGestureState::Ended && ref) {
    const engine::Vector3 dropCentre = opening->center();
    if (!AvoidOpeningOverlap(element, std::nullopt, 0)) {
      opening->MoveTo(dropCentre);
      opening->Translate(MathUtils::GetVerticalDir(opening->direction()) * kFallbackOffWall);
      // Off its wall now: the release snap's wall-mask line must not stay.
      element->setIsAdsorb(false);
    }
    if (view)
      for (const auto& room : view->roomControllers())
        if (room) room->SetNeedUpdate(false);
    if (element->isPanning && element->isSelected()) {
      element->isPanning = false;
      if (auto* menus = dynamic_cast<IEditDispatchEditor*>(plan)) menus->ShowMenu(ToolMenuCategory::OpeningOperation);
    }
    // The side markers are read where this step left the opening, not where the last frame drew it.
    element->SetNeedUpdate(true);
    findOpeningBelongRoom(element);
  }
  if (ref) element->SetNeedUpdate(false);
}

std::vector<OpeningElement*> AppController::getOverlapOpenings(OpeningElement* panOpening) {
  std::vector<OpeningElement*> out;
  if (!panOpening || !panOpening->opening()) return out;
  FloorDisplayer* view = ViewOfElement(*this, panOpening);
  if (!view) return out;
  const OpeningModel& pan = *panOpening->opening();
  const engine::Vector3 d = pan.direction();
  const Segment2 segment = pan.segment();
  for (const auto& other : view->openingElements()) {
    if (!other || other.get() == panOpening || !other->opening()) continue;
    const engine::Vector3 od = other->opening()->direction();
    if ((d - od).sqrMagnitude() >= kEqualSqr && (d + od).sqrMagnitude() >= kEqualSqr) continue;
    if (MathUtils::TwoSegmentIsCollinearAndIntersect(segment, other->opening()->segment())) out.push_back(other.get());
  }
  return out;
}

AppController::OverlapType AppController::GetOverlapType(const OpeningElement& panOpening, const OpeningElement& overlapOpening) {
  if (!panOpening.opening() || !overlapOpening.opening()) return OverlapType::NonOverlap;
  const Segment2 other = overlapOpening.opening()->segment();
  const bool p = PointOnSegment(Flat(panOpening.opening()->start()), other);
  const bool q = PointOnSegment(Flat(panOpening.opening()->end()), other);
  if (p && q) return OverlapType::AllIn;
  if (p) return OverlapType::StartIn;
  if (q) return OverlapType::EndIn;
  return OverlapType::AllOut;
}

bool AppController::AvoidOpeningOverlap(OpeningElement* panOpening, std::optional<engine::Vector3> direction, int Count) {
  // At most three pushes; the call after the third answers false without looking.
  if (Count > 2) return false;
  if (!panOpening || !panOpening->opening()) return true;
  const std::vector<OpeningElement*> overlaps = getOverlapOpenings(panOpening);
  if (overlaps.empty()) return true;
  if (Count == 0)
    if (IPlanEditor* plan = CurrentFloor2DEditor()) plan->ShowtopToastUserGuideBubble(strings().Get()->openingOverlapToast);

  OpeningModel& pan = *panOpening->opening();
  const OpeningModel& other = *overlaps.front()->opening();
  const engine::Vector3 P = pan.start(), Q = pan.end(), d = pan.direction();
  const engine::Vector3 S = other.start(), E = other.end();
  engine::Vector3 push = d;
  bool same = false;
  switch (GetOverlapType(*panOpening, *overlaps.front())) {
    case OverlapType::StartIn:
      push = d;
      same = SamePoint(Flat(P), Flat(S)) || !PointOnSegment(Flat(S), pan.segment());
      break;
    case OverlapType::EndIn:
      push = -d;
      same = SamePoint(Flat(Q), Flat(E)) || PointOnSegment(Flat(S), pan.segment());
      break;
    case OverlapType::AllIn:
      same = SameVector(d, other.direction());
      push = (same ? Dist(P, S) < Dist(Q, E) : Dist(P, E) < Dist(Q, S)) ? -d : d;
      break;
    case OverlapType::AllOut:
    case OverlapType::NonOverlap:
      same = SameVector(d, other.direction());
      push = (same ? Dist(P, S) > Dist(Q, E) : Dist(P, E) > Dist(Q, S)) ? -d : d;
      break;
  }
  // The first push fixes the direction for the whole chain.
  const engine::Vector3 D = direction.value_or(push);
  const bool forward = SameVector(D, d);
  const float distance = same ? (forward ? Dist(P, E) : Dist(Q, S)) : (forward ? Dist(P, S) : Dist(Q, E));
  pan.Translate(D * (distance + kPushClearance));
  return AvoidOpeningOverlap(panOpening, D, Count + 1);
}

RoomController* AppController::findOpeningBelongRoomOfCurrentRooms(const std::vector<RoomController*>& side,
                                                                  const std::vector<RoomController*>& other) {
  const bool sideLonger = other.size() < side.size();
  const auto& longer = sideLonger ? side : other;
  const auto& shorter = sideLonger ? other : side;
  for (RoomController* room : longer)
    if (std::find(shorter.begin(), shorter.end(), room) == shorter.end()) return room;
  return side.empty() ? nullptr : side.front();
}

void AppController::findOpeningBelongRoom(OpeningElement* element) {
  if (!element || !element->opening()) return;
  FloorDisplayer* view = ViewOfElement(*this, element);
  if (!view) return;
  const RoomGroupsOfPass* pass = g_roomGroupsOfPass && g_roomGroupsOfPass->view == view ? g_roomGroupsOfPass : nullptr;
  auto roomsAt = [view, pass](engine::SceneObject* marker) {
    if (!marker) return std::vector<RoomController*>{};
    const engine::Vector2 at = Flat(view->WorldToModel(marker->transform().position()));
    if (!pass) return view->FindFurnitureToRoom(at);
    // As FindFurnitureToRoom, over the outlines taken once for the pass.
    view->clearFurnitureSelectedRoom();
    std::vector<RoomController*> out;
    for (const auto& [room, outline] : pass->floors)
      if (MathUtils::IsInPolygon(at, outline)) out.push_back(room);
    return out;
  };
  const std::vector<RoomController*> side = roomsAt(element->sideCanvasObject());
  const std::vector<RoomController*> otherSide = roomsAt(element->otherSideObject());
  RoomController* room = nullptr;
  if (side.size() + otherSide.size() >= 3 && !side.empty() && !otherSide.empty()) {
    room = findOpeningBelongRoomOfCurrentRooms(side, otherSide);
  } else if (!side.empty()) {
    room = side.front();
  } else if (!otherSide.empty()) {
    room = otherSide.front();
  }
  engine::Transform& t = element->gameObject().transform();
  t.SetParent(room ? &room->gameObject().transform() : &view->gameObject().transform(), true);
  view->addSubitemInRoom(element, room);
}

void AppController::DelayToAdsorbAllOpening() {
  const engine::Ref<AppController> self(this);
  engine::InvokeNextFrame(*this, [self] {
    if (!self) return;
    FloorDisplayer* view = self->floorDisplayers().empty() ? nullptr : self->currentDisplayer();
    if (!view) return;
    // Refs: an opening the re-snap of another deletes or parks reads null and is skipped.
    const std::vector<engine::Ref<OpeningElement>> openings = view->openingElements();
    RoomGroupsOfPass pass;
    pass.view = view;
    for (const auto& room : view->roomControllers()) {
      if (!room) continue;
      pass.groups.push_back(std::make_shared<AdsorbableGroup>(room->AsAdsorbableGroup(false)));
      pass.floors.emplace_back(room.get(), room->FloorPoints());
    }
    g_roomGroupsOfPass = &pass;
    struct EndOfPass {
      ~EndOfPass() { g_roomGroupsOfPass = nullptr; }
    } endOfPass;
    for (const auto& element : openings)
      if (element && !element->gameObject().destroyPending())
        self->MoveOpeningElement(element.get(), FingerGestureState::Ended, engine::Vector3());
  });
}

void AppController::OpeningElementDidPanned(BaseActionElement* actionElement, const FingerGesture& gesture, engine::Vector3 panDiff) {
  auto* element = dynamic_cast<OpeningElement*>(actionElement);
  if (!element || !element->opening()) return;
  if (gesture.state == FingerGestureState::Began) {
    element->zoomState = OpeningZoomState::Non;
    FloorDisplayer* view = ViewOfElement(*this, element);
    if (engine::Camera* camera = camera2D(); camera && gesture.finger && view) {
      const engine::Vector2 s = gesture.finger->startScreenPosition;
      element->UpdateZoomState(Flat(view->WorldToModel(camera->ScreenToWorldPoint({s.x, s.y, 0}))));
    }
  }
  if (element->zoomState == OpeningZoomState::Non) {
    MoveOpeningElement(element, gesture.state, panDiff);
    return;
  }
  OpeningModel& opening = *element->opening();
  const bool startMoves = element->zoomState == OpeningZoomState::ZoomingStartPoint;
  const engine::Vector3 d = opening.direction();
  // An opening off the world axes resizes by the drag along the axis it runs closest to.
  engine::Vector3 drag = panDiff;
  if (std::fabs(d.x) > 1e-5f && std::fabs(d.z) > 1e-5f)
    drag = std::fabs(d.x) > std::fabs(d.z) ? engine::Vector3{panDiff.x, 0, 0} : engine::Vector3{0, 0, panDiff.z};
  const float r = engine::Vector3::Dot(drag, d);
  if (panDiff.sqrMagnitude() >= kEqualSqr) {
    if (startMoves) {
      opening.ZoomStartPoint(-r);
    } else {
      opening.ZoomEndPoint(r);
    }
  }
  if (gesture.state == FingerGestureState::Ended) {
    const engine::Vector3 fixed = startMoves ? opening.end() : opening.start();
    const std::vector<OpeningElement*> overlaps = getOverlapOpenings(element);
    if (!overlaps.empty()) {
      float m = std::numeric_limits<float>::max();
      for (OpeningElement* o : overlaps) m = std::min({m, Dist(fixed, o->opening()->start()), Dist(fixed, o->opening()->end())});
      if (startMoves) {
        opening.SetWidthFromEndPoint(m - kPushClearance);
      } else {
        opening.SetWidthFromStartPoint(m - kPushClearance);
      }
    }
    RoomController* room = nullptr;
    if (FloorDisplayer* view = ViewOfElement(*this, element); view && !opening.parentRoom.empty())
      for (const auto& r : view->roomControllers())
        if (r && r->room() && r->room()->associatedLocation() && r->room()->associatedLocation()->ID() == opening.parentRoom) {
          room = r.get();
          break;
        }
    if (room) {
      const engine::Vector2 F = Flat(fixed);
      const engine::Vector2 M = Flat(startMoves ? opening.start() : opening.end());
      const float reach = ScreenSizeToWorld2D(kCornerFitPixels);
      for (const auto& wall : room->room()->walls()) {
        if (!wall) continue;
        const Segment2 ws{Flat(wall->start()), Flat(wall->end())};
        if (!PointOnSegment(F, ws)) continue;
        engine::Vector2 T;
        if (PointOnSegment(ws.a, opening.segment())) {
          T = ws.a;
        } else if (PointOnSegment(ws.b, opening.segment())) {
          T = ws.b;
        } else {
          break;
        }
        if (engine::Vector2::Distance(T, M) < reach) opening.AbsorbPaningPoint(T, startMoves);
      }
    }
    element->zoomState = OpeningZoomState::Non;
  }
  element->SetNeedUpdate(false);
}

}  // namespace quill
