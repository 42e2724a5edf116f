/*
 * Finds runs of walls that a drag has made mergeable, shows one suggestion for them and carries
 * out the answer. A drag step calls CheckNeedToMergeWalls, which only sets the flag and asks for a
 * layout; GetMergeWallAlert then captures the walls and builds or reuses the alert. A button press
 * reaches HandleButton, which works on a copy of that capture and leaves a room refresh for a
 * later Update. The alert and its holder, mergingWall_, are shared by the whole manager, so one
 * wall at a time can own the suggestion.
 */
#include "floor_scene/merge_walls.h"

#include <algorithm>

#include "floor_scene/room_controller.h"
#include "floor_scene/wall_element.h"
#include "geometry/math_utils.h"
#include "floor_scene/zent_2d_alert.h"
#include "services/global_localization.h"
#include "services/live_string_table.h"
#include "store/al_data_context.h"
#include "ui/ui_controller.h"
#include "ui/ui_rect_extensions.h"

namespace quill {

using engine::Vector3;

WallList Zent2DAlertManager::FindWallsToMerge(const RoomModel& room, const std::shared_ptr<LinearWallModel>& wall) {
  WallList result{wall};
  if (!wall) return result;
  auto listed = [&](const std::shared_ptr<LinearWallModel>& w) {
    return std::find(result.begin(), result.end(), w) != result.end();
  };
  // Each accepted neighbour adds its pair outward from the dragged wall. With N and M after T the
  // list is [T, N, M]; a pair N', M' on the start side then makes it [M', N', T, N, M].
  for (const auto& n : room.TryFindNeighborWall(wall)) {
    if (!n || n->segment().length() >= kCollapsedLength) continue;
    for (const auto& m : room.TryFindNeighborWall(n)) {
      if (!m || m == wall) continue;
      if (!MathUtils::LineIsParallel(n->line2(), m->line2())) continue;
      // A short outline can reach the same wall from both sides: a chain never holds a wall
      // twice, so that side does not count.
      if (listed(n) || listed(m)) continue;
      // The neighbour follows the wall when it starts where the wall ends. The limit is a squared
      // distance, so 1e-10 means the points lie within 0.00001 of each other.
      if ((n->start() - wall->end()).sqrMagnitude() < 1e-10f) {
        result.push_back(n);
        result.push_back(m);
      } else {
        // N goes to the front first and M in front of it, which keeps outline order; swapping the
        // two inserts would put M next to the dragged wall.
        result.insert(result.begin(), n);
        result.insert(result.begin(), m);
      }
    }
  }
  return result;
}

// Without an element or a wall the list is empty, and without a room it holds just the wall.
// Neither count is 3 or 5, so CheckNeedToMergeWalls reads both as nothing to merge.
WallList Zent2DAlertManager::FindWallsToMerge(WallElement* wallElement) const {
  if (!wallElement || !wallElement->wall()) return {};
  RoomController* room = wallElement->gameObject().GetComponentInParent<RoomController>();
  if (!room || !room->room()) return {wallElement->wall()};
  return FindWallsToMerge(*room->room(), wallElement->wall());
}

void Zent2DAlertManager::CheckNeedToMergeWalls(WallElement* wallElement) {
  if (!wallElement || !wallElement->wall()) return;
  const size_t count = FindWallsToMerge(wallElement).size();
  // Pairs are added whole: 3 means one end of the wall has collapsed onto a parallel wall, 5 means
  // both ends have.
  const bool merging = count == 3 || count == 5;
  // Drag steps that leave the answer unchanged stop here, so a layout is requested only when the
  // flag flips.
  if (merging == wallElement->wall()->isMerging()) return;
  wallElement->wall()->setIsMerging(merging);
  wallElement->SetNeedUpdate(false);
  if (WallElement* holder = mergingWall_.get(); holder && holder != wallElement) ReleaseMergeWallAlert(holder);
}

namespace {

// One placement of the alert, chosen by the wall's perpendicular v in the alert's x-y plane.
struct Side {
  Vector3 v;
  PivotPresets pivot;
  engine::RectEdge edge;
  Vector3 offset;
};

}  // namespace

// The capture is refreshed on every call with a wall, even when the call ends in null, while the
// alert object is built once and kept until it is released.
Zent2DAlertWithButtons* Zent2DAlertManager::GetMergeWallAlert(WallElement* wallElement) {
  if (!wallElement || !wallElement->wall()) return nullptr;
  capture_.wallElement = wallElement;
  capture_.roomController = wallElement->gameObject().GetComponentInParent<RoomController>();
  capture_.wallsToMerge = FindWallsToMerge(wallElement);
  if (!alert_) {
    const engine::TemplateBuilder* builder = FindPlanTemplate("Zent2DAlertWithButtons");
    engine::SceneObject* o = builder ? (*builder)(scene(), &gameObject()) : nullptr;
    alert_ = o ? o->GetComponent<Zent2DAlertWithButtons>() : nullptr;
    if (Zent2DAlertWithButtons* alert = alert_.get()) {
      alert->SetWidth(360);
      const IUiController* ui = IUiController::instance();
      const auto texts = ui ? ui->strings().Get() : nullptr;
      const GlobalLocalization fallback;
      const GlobalLocalization& t = texts ? *texts : fallback;
      if (alert->title) alert->title->SetText(t.mergeWallHint);
      // Merge comes first and cancel second, in step with kMergeButtonID 0 and kCancelButtonID 1.
      alert->SetButtons({t.merge, t.cancel});
    }
  }
  Zent2DAlertWithButtons* alert = alert_.get();
  if (alert) {
    const std::shared_ptr<LinearWallModel>& wall = wallElement->wall();
    Vector3 d = wall->end() - wall->start();
    // A wall without length gets a zero direction instead of a division by zero; it then matches
    // no side and takes the fallback below.
    d = d.magnitude() > 1e-5f ? d / d.magnitude() : Vector3();
    // The plan's z becomes the alert's y. A wall running along +x has d = (1, 0, 0) and v = (0,
    // -1, 0), which picks the Bottom entry; one along +z gives (1, 0, 0) and picks Right.
    const Vector3 v{d.z, -d.x, 0};
    static const Side sides[] = {
        {{0, 1, 0}, PivotPresets::TopCenter, engine::RectEdge::Top, {0, 0, -48}},
        {{0, -1, 0}, PivotPresets::BottomCenter, engine::RectEdge::Bottom, {0, 0, 48}},
        {{1, 0, 0}, PivotPresets::MiddleRight, engine::RectEdge::Right, {-48, 0, 0}},
        {{-1, 0, 0}, PivotPresets::MiddleLeft, engine::RectEdge::Left, {48, 0, 0}},
    };
    const Side* side = nullptr;
    for (const Side& s : sides)
      if ((s.v - v).sqrMagnitude() < 1e-10f) {
        side = &s;
        break;
      }
    // Only walls along an axis find a side. A slanted wall gets the top arrow and no offset.
    if (side) {
      if (engine::RectTransform* content = alert->rootRect()) UiRectExtensions::SetPivotPresets(*content, side->pivot);
      alert->EnableShowArrowAtContentEdge(side->edge);
      alert->SetPositionOffset(side->offset);
    } else {
      alert->EnableShowArrowAtContentEdge(engine::RectEdge::Top);
      alert->SetPositionOffset({});
    }
  }
  capture_.isWallSelected = wallElement->isSelected();
  if (alert) alert->clickDelegate = [this](int id) { HandleButton(id); };
  if (WallElement* holder = mergingWall_.get(); holder && holder != wallElement) {
    ReleaseMergeWallAlert(holder);
    // The release took the suggestion down: this wall asks again at its next layout, which
    // nothing else would ask for.
    wallElement->SetNeedUpdate(false);
    return nullptr;
  }
  mergingWall_ = wallElement;
  return alert;
}

void Zent2DAlertManager::DestoryCurrentMergeWallAlert() {
  // The reference is cleared before the object is destroyed, so currentAlert() no longer hands it
  // out while it goes away.
  Zent2DAlertWithButtons* alert = alert_.get();
  alert_.reset();
  if (alert) engine::DestroyUniversal(&alert->gameObject());
}

void Zent2DAlertManager::ReleaseMergeWallAlert(WallElement* wallElement) {
  if (wallElement && wallElement == mergingWall_.get()) {
    if (wallElement->wall()) wallElement->wall()->setIsMerging(false);
    wallElement->SetNeedUpdate(false);
    mergingWall_.reset();
    DestoryCurrentMergeWallAlert();
  }
  // An alert left without a holder is taken down too, whichever wall was passed in, null included.
  if (!mergingWall_ && alert_) DestoryCurrentMergeWallAlert();
}

void Zent2DAlertManager::HandleButton(int id) {
  // A copy is needed because capture_ is overwritten by the next GetMergeWallAlert, while the
  // delayed work below still has to refer to the wall that was answered.
  const MergeWallCapture captured = capture_;
  auto action = [this, id, captured] {
    RoomController* room = captured.roomController.get();
    WallElement* wall = captured.wallElement.get();
    // Any other id, and a merge whose room or wall is gone, ends in a release.
    if (id == kMergeButtonID && room && wall && room->room())
      room->room()->MergeWalls(captured.wallsToMerge, captured.isWallSelected);
    else
      ReleaseMergeWallAlert(wall);
  };
  if (dataContext)
    dataContext->StashEditCommandBlock(action, TraceEditType::Other);
  else
    action();
  // The refresh is queued for both answers. The room becomes selected only if the wall was not
  // selected when the suggestion was set up.
  delayed_.push_back({scene().time().frameCount, [captured] {
    RoomController* room = captured.roomController.get();
    if (!room) return;
    if (!captured.isWallSelected) room->setIsSelected(true);
    room->SetNeedUpdate(false);
  }});
}

void Zent2DAlertManager::Update() {
  // Work queued in an earlier frame runs now; work queued in this frame waits for the next.
  const int64_t frame = scene().time().frameCount;
  // Due work is moved out of the queue before it runs, so an action may queue more work without
  // disturbing the loop over delayed_. An entry from frame 10 stays through frame 10 and runs in
  // frame 11.
  std::vector<Delayed> due;
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    if (it->frame < frame) {
      due.push_back(std::move(*it));
      it = delayed_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& d : due) d.action();
}

}  // namespace quill
