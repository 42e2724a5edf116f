/*
 * Keeps a room's cycle of walls and the edits made to it, with a stored list and, during a
 * break-through preview, a pending list beside it. PreBreakLinearWallModel starts the pending
 * list, linearWalls() then hands it to the geometry queries, and confirming adopts it while
 * cancelling drops it. Area, floor polygon and bounds come from the walls' start points and
 * neighbours from list order, so an edit must keep each wall ending where the next one starts. The
 * rectangle split is cached and reset by Translate, TranslateWall and Rotate.
 */
#include "model/room_model.h"

#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "geometry/common_helper.h"
#include "geometry/int_path.h"

namespace quill {

namespace {

ptrdiff_t IndexOf(const WallList& list, const std::shared_ptr<LinearWallModel>& wall) {
  if (!wall) return -1;
  const auto it = std::find(list.begin(), list.end(), wall);
  return it == list.end() ? -1 : it - list.begin();
}

// The quarter turn about c: (x, y, z) -> (c.x - (z - c.z), c.y, c.z + (x - c.x)).
Vector3 TurnQuarter(Vector3 p, Vector3 c) { return {c.x - (p.z - c.z), c.y, c.z + (p.x - c.x)}; }

}  // namespace

RoomModel::RoomModel(WallList walls, std::shared_ptr<LocationModel> associatedLocation)
    : associatedLocation_(std::move(associatedLocation)) {
  // Null entries are dropped because Copy, RoomPoints and the edits dereference walls without a
  // check.
  linearWalls_.reserve(walls.size());
  for (auto& wall : walls)
    if (wall) linearWalls_.push_back(std::move(wall));
}

std::string RoomModel::name() const { return associatedLocation_ ? associatedLocation_->name() : std::string(); }

bool RoomModel::Equals(const RoomModel& other) const {
  // The locations are compared through the shared_ptr overload in location_model.h, by content and
  // not by address. A missing location and an empty one both give the name "", yet they differ
  // here.
  return name() == other.name() && associatedLocation_ == other.associatedLocation_;
}

size_t RoomModel::GetHashCode() const {
  const size_t h = std::hash<std::string>{}(name());
  return h ^ ((associatedLocation_ ? associatedLocation_->GetHashCode() : 0) + 0x9e3779b97f4a7c15ULL + (h << 6));
}

std::string RoomModel::ToString() const { return fmt::format("{0}-{1}", name(), "Zent.DashBoard.RoomModel"); }

std::shared_ptr<RoomModel> RoomModel::Copy() const {
  WallList walls;
  walls.reserve(linearWalls().size());
  // Reads the current outline, so a copy made during a preview has the pending walls as its stored
  // list and no preview of its own.
  for (const auto& wall : linearWalls()) walls.push_back(wall->Copy());
  auto copy = std::make_shared<RoomModel>(std::move(walls), associatedLocation_ ? associatedLocation_->Copy() : nullptr);
  copy->flags = flags;
  copy->type_ = type_;
  return copy;
}

std::shared_ptr<RoomModel> RoomModel::CopyForNewFloor(const std::string& newName) const {
  auto copy = Copy();
  // newName must not be empty, or the LocationModel constructor throws. The fresh ID keeps the new
  // room from sharing the source room's location.
  copy->associatedLocation_ =
      std::make_shared<LocationModel>(newName, LocationModel::GenerateCustomCreateLocationID());
  return copy;
}

void RoomModel::setLinearWalls(WallList walls) {
  // Runs before the list is moved from, as `walls` may hold nothing afterwards.
  for (const auto& wall : walls)
    if (wall) wall->setIsHidden(type_ == RoomType::Outdoor);
  if (preBreakLinearWalls_) *preBreakLinearWalls_ = std::move(walls);
  else linearWalls_ = std::move(walls);
}

std::vector<std::shared_ptr<IWallSegment>> RoomModel::walls() const {
  return {linearWalls().begin(), linearWalls().end()};
}

std::vector<Segment2> RoomModel::linearWallSegments() const {
  std::vector<Segment2> segments;
  segments.reserve(linearWalls().size());
  for (const auto& wall : linearWalls()) segments.push_back(wall->segment());
  return segments;
}

std::vector<Vector3> RoomModel::RoomPoints(bool getClockwise) const {
  std::vector<Vector3> points;
  points.reserve(linearWalls().size());
  // Start points alone give each corner once, since a wall's end is the next wall's start.
  for (const auto& wall : linearWalls()) points.push_back(wall->start());
  if (getClockwise) return MathUtils::GetClockwise(points, MathUtils::PlanType::XZ);
  return points;
}

engine::Bounds RoomModel::GetBounds() const {
  const std::vector<Vector3> points = RoomPoints(true);
  if (points.empty()) return {};
  Vector3 lo = points.front();
  Vector3 hi = points.front();
  for (const Vector3& p : points) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  return engine::Bounds::FromMinMax(lo, hi);
}

bool RoomModel::isOverlap(const RoomModel& other) const {
  const engine::Bounds a = GetBounds();
  const engine::Bounds b = other.GetBounds();
  const Vector3 amin = a.min(), amax = a.max(), bmin = b.min(), bmax = b.max();
  // Closed ranges: boxes spanning x 0 to 2 and 2 to 4 overlap when y and z do too. A room without
  // walls counts as a point at the origin.
  return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y && amin.z <= bmax.z &&
         amax.z >= bmin.z;
}

float RoomModel::PolygonArea() const {
  return MathUtils::PolygonArea(CommonHelper::ConvertVector3To2(RoomPoints(true)));
}

std::vector<Vector2> RoomModel::FloorPoints() {
  floorPointsOutput_.clear();
  const IntPaths paths = OffsetPolygon(ToIntPath(CommonHelper::ConvertVector3To2(RoomPoints(true))), 0);
  // Any other count returns an empty result and leaves floorPointsOutput_ cleared; on success the
  // caller gets a copy of that member.
  if (paths.size() != 1) return {};
  for (const IntPoint& p : paths.front()) floorPointsOutput_.push_back(FromIntPoint(p));
  return floorPointsOutput_;
}

void RoomModel::MakeRectangleSegments() {
  rectangleSegments_ = MathUtils::SplitRoomIntoRectangles(linearWallSegments());
}

const std::vector<RectangleSegments>& RoomModel::rectangleSegments() {
  // An empty split is tried again on each call. The returned reference points into the cache, so a
  // later rebuild, move or setRectangleSegments invalidates it.
  if (!rectangleSegments_ || rectangleSegments_->empty()) MakeRectangleSegments();
  return *rectangleSegments_;
}

int RoomModel::GetMaxDisplayDeviceNum(float deviceIconSize) {
  // Rebuilt without looking at the cache, which wall changes such as MergeWalls or setLinearWalls
  // do not clear. This also replaces a split given through setRectangleSegments.
  MakeRectangleSegments();
  int count = 0;
  for (const RectangleSegments& rectangle : *rectangleSegments_)
    count += MathUtils::MaxDisplayDevicesCount(rectangle, deviceIconSize / 2);
  return count;
}

std::shared_ptr<LinearWallModel> RoomModel::TryFindPreWall(const std::shared_ptr<LinearWallModel>& wall) const {
  const WallList& list = linearWalls();
  const ptrdiff_t i = IndexOf(list, wall);
  if (i < 0) return nullptr;
  const size_t n = list.size();
  // Adding n before the modulo keeps the index from going below zero: with 4 walls, wall 0 has
  // wall 3 before it.
  const auto& pre = list[(i + n - 1) % n];
  return pre == wall ? nullptr : pre;
}

std::shared_ptr<LinearWallModel> RoomModel::TryFindNextWall(const std::shared_ptr<LinearWallModel>& wall) const {
  const WallList& list = linearWalls();
  const ptrdiff_t i = IndexOf(list, wall);
  if (i < 0) return nullptr;
  const auto& next = list[(i + 1) % list.size()];
  return next == wall ? nullptr : next;
}

WallList RoomModel::TryFindNeighborWall(const std::shared_ptr<LinearWallModel>& wall) const {
  WallList result;
  if (auto pre = TryFindPreWall(wall)) result.push_back(std::move(pre));
  if (auto next = TryFindNextWall(wall))
    if (result.empty() || result.front() != next) result.push_back(std::move(next));
  return result;
}

std::shared_ptr<LinearWallModel> RoomModel::TryFindShortestNeighborWall(
    const std::shared_ptr<LinearWallModel>& wall) const {
  std::shared_ptr<LinearWallModel> shortest;
  float best = 0;
  for (const auto& neighbour : TryFindNeighborWall(wall)) {
    const float length = Vector3::Distance(neighbour->start(), neighbour->end());
    // The strict comparison keeps the previous wall on a tie, because TryFindNeighborWall lists it
    // first.
    if (!shortest || length < best) {
      shortest = neighbour;
      best = length;
    }
  }
  return shortest;
}

void RoomModel::AddDevice(const std::shared_ptr<DeviceModel>& device) {
  if (!device) return;
  // Checked before the device is touched, so a refused duplicate keeps its old location ID.
  for (const auto& placed : deviceModels)
    if (placed && (placed->deviceID() == device->deviceID() || placed->Equals(*device))) return;
  device->ChangeAssociatedLocationID(associatedLocation_ ? associatedLocation_->ID() : std::string());
  deviceModels.push_back(device);
}

void RoomModel::Translate(Vector3 delta) {
  for (const auto& wall : linearWalls()) wall->Translate(delta);
  rectangleSegments_.reset();
}

void RoomModel::TranslateWall(const std::shared_ptr<LinearWallModel>& wall, Vector3 delta) {
  const WallList& list = linearWalls();
  const ptrdiff_t i = IndexOf(list, wall);
  if (i < 0) return;
  const size_t n = list.size();
  wall->Translate(delta);
  const size_t p = (i + n - 1) % n;
  // The previous wall's end and the next wall's start follow the moved wall, which keeps the cycle
  // closed; their far ends stay. With 4 walls and i = 0 these are walls 3 and 1. The index checks
  // stop a lone wall from being moved again as its own neighbour; with two walls, both ends of the
  // other one move.
  if (p != static_cast<size_t>(i)) list[p]->TranslateEndPoint(delta);
  const size_t q = (i + 1) % n;
  if (q != static_cast<size_t>(i)) list[q]->TranslateStartPoint(delta);
  rectangleSegments_.reset();
}

void RoomModel::setType(RoomType type) {
  type_ = type;
  // Goes through the stored list only, but walls that a pending list still shares with it change
  // as well.
  for (const auto& wall : linearWalls_) wall->setIsHidden(type == RoomType::Outdoor);
}

void RoomModel::BreakIn(WallList& list, const std::shared_ptr<LinearWallModel>& linear,
                        const std::vector<float>* breakRations, bool insertWallAtBreakpoint,
                        const BreakToWallsAction& breakToWallsAction) {
  const ptrdiff_t i = IndexOf(list, linear);
  if (i < 0) return;
  // The pieces are made first and then take the wall's index, so order round the outline holds:
  // breaking B of [A, B, C] into two gives [A, B1, B2, C]. `linear` is not read after the erase,
  // so it may refer to an element of the list itself.
  WallList pieces = linear->BreakWallsAtBreakpoint(insertWallAtBreakpoint, breakRations);
  list.erase(list.begin() + i);
  list.insert(list.begin() + i, pieces.begin(), pieces.end());
  // Called last, when the list already holds the pieces.
  if (breakToWallsAction) breakToWallsAction(pieces);
}

void RoomModel::BreakLinearWallModel(const std::shared_ptr<LinearWallModel>& linear,
                                     const std::vector<float>* breakRations, bool insertWallAtBreakpoint,
                                     const BreakToWallsAction& breakToWallsAction) {
  BreakIn(linearWalls_, linear, breakRations, insertWallAtBreakpoint, breakToWallsAction);
}

void RoomModel::PreBreakLinearWallModel(const std::shared_ptr<LinearWallModel>& linear,
                                        const std::vector<float>* breakRations, bool insertWallAtBreakpoint,
                                        const BreakToWallsAction& breakToWallsAction) {
  // Copies the pointers, not the walls: an unbroken wall is the same object in both lists, and a
  // change to it shows in both. Later breaks build on the same pending list.
  if (!preBreakLinearWalls_) preBreakLinearWalls_ = linearWalls_;
  BreakIn(*preBreakLinearWalls_, linear, breakRations, insertWallAtBreakpoint, breakToWallsAction);
}

void RoomModel::ConfirmPreBreakLinearWallModel() {
  if (preBreakLinearWalls_) {
    linearWalls_ = std::move(*preBreakLinearWalls_);
    preBreakLinearWalls_.reset();
  }
  // Also runs when nothing was pending, so marks set on stored walls are handled too.
  for (const auto& wall : linearWalls_) {
    if (!wall->singleSelected) continue;
    wall->singleSelected = false;
    wall->setIsSelected(false);
    wall->setIsHidden(true);
  }
}

void RoomModel::CancelPreBreakLinearWallModel() {
  // Unbroken walls are shared with the pending list, so marks set on them during the preview would
  // outlast it.
  for (const auto& wall : linearWalls_) wall->singleSelected = false;
  preBreakLinearWalls_.reset();
}

void RoomModel::MergeWalls(const WallList& wallsToMerge, bool needSelectWall) {
  const size_t n = wallsToMerge.size();
  if (n != 3 && n != 5) {
    engine::LogError(fmt::format("Merge Wall: count of walls to union error: {0}", n));
    return;
  }
  // The walls would be looked up in the pending list but changed in the stored one.
  if (preBreakLinearWalls_) {
    engine::LogError("Merge Wall: refused while a break-through preview is pending");
    return;
  }
  bool longWallsHidden = true;
  // All walls are checked before anything changes, so a failure part way leaves the outline as it
  // was.
  for (size_t k = 0; k < n; ++k) {
    const auto& wall = wallsToMerge[k];
    if (IndexOf(linearWalls_, wall) < 0) {
      engine::LogError(fmt::format("Merge Wall: missing target walls to union {0}:{1}",
                                   wall ? PointListText(wall->points()) : std::string("null"), -1));
      return;
    }
    // Positions 0, 2 and 4 are the long walls; the short ones between them do not affect whether
    // the result is hidden.
    if (k % 2 == 0 && !wall->isHidden()) longWallsHidden = false;
  }
  auto merged = std::make_shared<LinearWallModel>(wallsToMerge.front()->start(), wallsToMerge.back()->end(),
                                                  longWallsHidden);
  if (needSelectWall) {
    merged->setIsSelected(true);
    merged->setIsGestureEnable(true);
  }
  // Inserted while the first wall is still there to give the position: merging A, b, C in [P, A,
  // b, C, Q] gives [P, M, A, b, C, Q], then [P, M, Q]. Each erase looks its wall up again because
  // indexes shift, which also handles a run that wraps past the end of the list.
  linearWalls_.insert(linearWalls_.begin() + IndexOf(linearWalls_, wallsToMerge.front()), merged);
  for (const auto& wall : wallsToMerge) {
    const ptrdiff_t i = IndexOf(linearWalls_, wall);
    if (i >= 0) linearWalls_.erase(linearWalls_.begin() + i);  // a wall listed twice is removed once
  }
}

void RoomModel::Rotate() {
  // Fixed before any wall turns, since center() follows the walls; walls, furniture and devices
  // must all turn about this one point. With c = (2, 0, 1), the point (4, 0, 1) goes to (2, 0, 3).
  const Vector3 c = center();
  for (const auto& wall : linearWalls_)
    for (Vector3& p : wall->points()) p = TurnQuarter(p, c);
  rectangleSegments_.reset();
  for (const auto& item : decorationsModels) {
    if (!item) continue;
    item->position = TurnQuarter(item->position, c);
    // Moving the position does not turn the item itself, so its own quarter turn is made
    // separately.
    item->RotateLeft90();
  }
  for (const auto& device : deviceModels) {
    if (!device) continue;
    const Vector2 d = device->center();
    // The same turn as TurnQuarter on floor coordinates, where d.y holds world z.
    device->setCenter({c.x - (d.y - c.z), c.z + (d.x - c.x)});
  }
}

}  // namespace quill
