// Furniture drags: the turn and scale handles, the move that snaps the piece's edges to the walls
// of its own room, and the room a piece belongs to (the smallest room holding its position).
#include <algorithm>
#include <cmath>

#include "app_controller/app_controller.h"
#include "app_controller/edit_dispatch_editor.h"
#include "engine/scene/camera.h"
#include "engine/scene/transform.h"
#include "engine/touch/finger.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/selection_frames.h"
#include "geometry/int_path.h"
#include "geometry/math_utils.h"
#include "model/decoration_model.h"
#include "model/room_model.h"

namespace quill {

namespace {

// A squared length: a pan step shorter than 1e-5 is treated as no movement and does not scale the
// piece.
constexpr float kEqualSqr = 1e-10f;

// With no floor views in the controller, the view is looked up among the element's parents. The
// result can be null, so callers test it before use.
FloorDisplayer* ViewOfElement(AppController& c, BaseActionElement* element) {
  if (!c.floorDisplayers().empty()) return c.currentDisplayer();
  return element ? element->gameObject().GetComponentInParent<FloorDisplayer>() : nullptr;
}

// False for gesture states that have no translate counterpart; the snapping executor is not
// stepped for them.
bool RunsEngine(FingerGestureState state) {
  return AppController::TranslateStateByGestureState(state) != AdsorbTranslateExecutor::TranslateState::Unknow;
}

// The world point of a screen point through the 2D camera at screen depth 0.
std::optional<engine::Vector3> WorldOf(engine::Camera* camera, engine::Vector2 screen) {
  if (!camera) return std::nullopt;
  return camera->ScreenToWorldPoint({screen.x, screen.y, 0});
}

// The unit vector of `v` turned by `rotation`; zero when not longer than 1e-5.
engine::Vector3 UnitOf(const engine::Quaternion& rotation, engine::Vector3 v) {
  const engine::Vector3 r = rotation * v;
  const float length = r.magnitude();
  return length > 1e-5f ? r / length : engine::Vector3();
}

}  // namespace

// Picks one of three paths by the element's zoomState: turn, scale or plain move. Scaling and
// moving both end in MoveDecorationElement, while turning returns without it, so a turn neither
// snaps to walls nor looks for a new room.
void AppController::DecorationElementDidPanned(BaseActionElement* actionElement, const FingerGesture& gesture,
                                               engine::Vector3 panDiff) {
  auto* element = dynamic_cast<DecorationElement*>(actionElement);
  if (!element || !element->decoration()) return;
  DecorationModel& model = *element->decoration();
  const FingerGestureState state = gesture.state;
  IPlanEditor* plan = CurrentFloor2DEditor();
  auto* menus = dynamic_cast<IEditDispatchEditor*>(plan);
  // Must run before zoomState is read below. It takes the point where the finger first touched,
  // since the finger may already have left the handle when the pan is recognised.
  if (state == FingerGestureState::Began && gesture.finger)
    if (auto p = WorldOf(camera2D(), gesture.finger->startScreenPosition)) element->UpdateOperateState({p->x, p->z});

  DecorationSelectBox* box = element->selectBox();
  if (element->zoomState == DecorationOperateState::Rotating) {
    engine::Vector3 c = element->transform().position();
    const auto* handle = box ? box->rotationHandler : nullptr;
    const auto f = gesture.finger ? WorldOf(camera2D(), gesture.finger->screenPosition) : std::nullopt;
    if (handle && f) {
      // The turn is measured from the handle's present direction to the finger's, both seen from
      // the centre, rather than summed from panDiff, so errors of single steps do not pile up.
      engine::Vector3 u = handle->transform().position() - c;
      engine::Vector3 v = *f - c;
      // Heights are dropped so that the angle is taken in the floor plane.
      u.y = v.y = 0;
      const float norms = u.magnitude() * v.magnitude();
      float theta = 0;
      // With the finger or handle on the centre there is no direction to measure, and theta stays
      // 0. The clamp keeps a cosine rounded past 1 from making acos return NaN.
      if (norms >= 1e-15f) {
        theta = std::acos(std::clamp(engine::Vector3::Dot(u, v) / norms, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
        // acos gives no sign, so the cross product supplies it. A handle towards +x and a finger
        // towards +z give a y of -1, hence a turn of -90 degrees.
        if (engine::Vector3::Cross(u, v).y < 0) theta = -theta;
      }
      model.rotationEuler.y += theta;
      model.NormalizeRotationEuler();
    }
    if (model.IsWithinAdsorbAngle(false)) {
      ShowAdsorbingLinesForRotation(c);
    } else {
      ClearAdsorbingLines();
    }
    element->UpdateForDecoration();
    // Guide lines go first, then the angle is checked with true instead of the false used during
    // the drag; a positive answer refreshes the element again.
    if (state == FingerGestureState::Ended) {
      ClearAdsorbingLines();
      if (model.IsWithinAdsorbAngle(true)) element->UpdateForDecoration();
      element->zoomState = DecorationOperateState::Non;
      if (menus) menus->ShowMenu(ToolMenuCategory::DecorationOperation);
      element->updateBackground();
    } else if (state == FingerGestureState::Began) {
      if (plan) plan->HidenMenu(ToolMenuCategory::DecorationOperation);
      element->updateBackground();
    }
    return;
  }

  if (element->zoomState == DecorationOperateState::EnLarging) {
    auto handlePosition = [box] {
      return box && box->enlargeHandler ? box->enlargeHandler->transform().position() : engine::Vector3();
    };
    // Taken before any scaling; the handle's shift from here to h1 is what the piece is moved by
    // afterwards. Without a box both read as zero and the piece stays put.
    const engine::Vector3 h0 = handlePosition();
    engine::BoxCollider* collider = element->boxCollider();
    if (panDiff.sqrMagnitude() >= kEqualSqr && collider && element->modelTransform) {
      const engine::Quaternion rotation = element->transform().rotation();
      // The piece's own side and front axes in the world, so a drag on a turned piece is split
      // along its sides and not along the world axes.
      const engine::Vector3 R = UnitOf(rotation, {1, 0, 0});
      const engine::Vector3 F = UnitOf(rotation, {0, 0, 1});
      const engine::Vector3 modelScale = element->modelTransform->localScale();
      const engine::Vector3 size = collider->size;
      // The scale at which the original collider height becomes 2: a height of 0.8 gives 2.5. A
      // collider without height gives 0.
      const float maxHeightScale = element->originCollider.y != 0 ? 2 / element->originCollider.y : 0;
      // A collider without size on an axis gives no scale on it (no division by zero).
      if (std::fabs(size.x) > 1e-6f)
        model.ZoomPoint(modelScale.x * engine::Vector3::Dot(panDiff, R) / size.x, true, maxHeightScale);
      // Turns a drag length into a change of scale. With a collider size of 2 at scale 1.5, a drag
      // of 0.4 along the front axis gives 1.5 * 0.4 / 2 = 0.3.
      if (std::fabs(size.z) > 1e-6f)
        model.ZoomPoint(modelScale.z * engine::Vector3::Dot(panDiff, F) / size.z, false, maxHeightScale);
    }
    // The size and then the box are refreshed before h1 is read, otherwise the handle would still
    // report its old place.
    element->UpdateScaleSize();
    if (box) box->updateBox();
    const engine::Vector3 h1 = handlePosition();
    MoveDecorationElement(element, state, h1 - h0);
    if (state == FingerGestureState::Ended && box) {
      box->UpdateOriginArrowPositionY();
      box->UpdateArrowImage();
    }
    return;
  }

  // Whatever state is left, including one from an earlier gesture, becomes a plain move.
  element->zoomState = DecorationOperateState::Panning;
  MoveDecorationElement(element, state, panDiff);
}

// Runs one step of a move through the snapping executor, then updates menus and the piece's room.
// The executor is kept between drags, so its tolerance, callbacks and tags are set again on every
// call, before UpdateTranslate can use them.
void AppController::MoveDecorationElement(DecorationElement* element, FingerGestureState state, engine::Vector3 panDiff) {
  if (!element || !element->decoration()) return;
  // The callbacks stay in the executor after this call. They share ownership of the model, but
  // hold the element and view through references that are tested before use.
  const std::shared_ptr<DecorationModel> model = element->decoration();
  if (state == FingerGestureState::Began) panningDecoration = engine::Ref<BaseActionElement>(element);
  if (state == FingerGestureState::Ended) panningDecoration = {};

  auto& slot = elementDrag_.decorationAdsorbExecutor;
  if (!slot) slot = CreateDefaultAdsorbTranslateExecutor();
  AdsorbTranslateExecutor& executor = *slot;
  executor.adsorbTolerance = shouldAdsorbTolerance();

  FloorDisplayer* view = ViewOfElement(*this, element);
  const engine::Ref<FloorDisplayer> viewRef(view);
  // Builds the snap targets when the executor asks for them, from the footprint as it is at that
  // moment.
  executor.SetDataSourceDelegate([model, viewRef] {
    AdsorbTranslateDataSource source;
    std::vector<AdsorbableElementPtr> own;
    for (const Segment2& s : model->display2DSegments) own.push_back(std::make_shared<SegmentAdsorbElement>(s));
    source.selfAdsorbableGroup = std::make_shared<AdsorbableGroup>(std::move(own));
    if (viewRef)
      for (const auto& room : viewRef->roomControllers())
        if (room) source.otherAdsorbableGroups.push_back(std::make_shared<AdsorbableGroup>(room->AsAdsorbableGroup(false)));
    return source;
  });
  const engine::Ref<DecorationElement> ref(element);
  // The footprint moves with the piece, so the next step's search sees it where it is.
  auto move = [ref](engine::Vector3 v) {
    if (!ref) return;
    ref->Translate(v);
    ref->translateSegments(v);
  };
  // Free movement and the remainder left over from a snap are applied whatever the piece's angle.
  executor.awayAdsorbTranslateAction = move;
  executor.adsorbRemainTranslateAction = move;
  // A piece not square to the axes within the snapping angle is never pulled onto a wall.
  executor.doAdsorbTranslateAction = [move, model](engine::Vector3 v, const AdsorbingResult&) {
    if (model->IsWithinAdsorbAngle(false)) move(v);
  };
  // Guide lines follow the same angle test as the snap, so none appear for a pull that is refused.
  executor.showAdsorbingElementsAction = [this, model](const std::vector<AdsorbableElementPtr>& elements) {
    if (model->IsWithinAdsorbAngle(false)) ShowAdsorbingLines(elements);
  };
  // Only the walls of the piece's own room are offered.
  executor.tags = {model->parentRoom};

  // Clears what the executor held back in an earlier drag, which would otherwise leak into this
  // one's first step.
  if (state == FingerGestureState::Began) executor.ResetAdsorbCaculators();
  // The last argument is true for a piece without a room, whose tag above is an empty name.
  if (RunsEngine(state))
    executor.UpdateTranslate(panDiff, TranslateStateByGestureState(state), false, model->parentRoom.empty());

  IPlanEditor* plan = CurrentFloor2DEditor();
  if (state == FingerGestureState::Began) {
    if (plan) plan->HidenMenu(ToolMenuCategory::DecorationOperation);
    element->updateBackground();
  } else if (state == FingerGestureState::Ended && element->isSelected() && !element->isHoldOnByMenu) {
    // The menu comes back only for a piece that is still selected and not held by the menu.
    element->zoomState = DecorationOperateState::Non;
    if (auto* menus = dynamic_cast<IEditDispatchEditor*>(plan)) menus->ShowMenu(ToolMenuCategory::DecorationOperation);
    element->updateBackground();
  }
  // Done after the move, and on every step rather than just at release, so the coloured room
  // follows the piece during the drag.
  if (ref) findFurnitureBelongRoom(element);
}

void AppController::findFurnitureBelongRoom(DecorationElement* element) {
  if (!element || !element->decoration()) return;
  FloorDisplayer* view = ViewOfElement(*this, element);
  if (!view) return;
  const engine::Vector3 position = element->decoration()->position;
  const std::vector<RoomController*> candidates = view->FindFurnitureToRoom({position.x, position.z});
  engine::Transform& t = element->gameObject().transform();
  // Outside all rooms the piece hangs directly under the floor view and is registered with no
  // room; no room is recoloured here.
  if (candidates.empty()) {
    t.SetParent(&view->gameObject().transform(), true);
    const engine::Vector3 world = t.position();
    t.SetPosition({world.x, t.localPosition().y, world.z});
    view->addSubitemInRoom(element, nullptr);
    return;
  }
  RoomController* result = candidates.front();
  IntPath resultPath = ToIntPath(result->FloorPoints());
  // The signed area depends on the winding of the outline, so its absolute value is compared.
  double resultArea = std::fabs(ClipperLib::Area(resultPath));
  for (RoomController* candidate : candidates) {
    const IntPath path = ToIntPath(candidate->FloorPoints());
    const double area = std::fabs(ClipperLib::Area(path));
    // A smaller room wins only if it overlaps the best one so far. For overlapping rooms of areas
    // 20, 6 and 12, the 6 replaces the 20 and the 12 is then refused. Equal areas keep the earlier
    // candidate.
    if (MathUtils::IsPolygonIntersect(path, resultPath) && resultArea > area) {
      result = candidate;
      resultPath = path;
      resultArea = area;
    }
  }
  result->isFurnitureSelected = true;
  result->UpdateFloorColor();
  result->UpdateWallColor();
  t.SetParent(&result->gameObject().transform(), true);
  view->addSubitemInRoom(element, result);
}

}  // namespace quill
