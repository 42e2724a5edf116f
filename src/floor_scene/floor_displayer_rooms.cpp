// The floor view's room elements: adding (new or from the pool), deleting (parked), finding, and
// the tap priority among overlapping rooms.
#include <algorithm>

#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/touch/touch.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/wall_element.h"
#include "geometry/common_helper.h"
#include "geometry/int_path.h"
#include "geometry/math_utils.h"
#include "model/decoration_model.h"
#include "model/device_model.h"
#include "model/linear_wall_model.h"
#include "model/opening_model.h"
#include "resources/resource_getter.h"
#include "services/zent_logger.h"

namespace quill {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {
// All room elements share one pool key, so AddRoom has to overwrite whatever the previous room
// left in an element.
constexpr const char* kRoomKey = "room";

// A room without a location yields an empty string. FindRoom and BindSceneObjWithRoom reject empty
// IDs up front, so such a room is never found by them.
std::string LocationIdOf(const RoomModel& room) {
  return room.associatedLocation() ? room.associatedLocation()->ID() : std::string();
}
}  // namespace

// Prepares an element, sets its callbacks, binds the room and lists both. A room that is already
// in the floor's list, as when a plan is shown again, isn't entered twice and doesn't raise
// roomCountChangedAction. Returns null only for a null room.
RoomController* FloorDisplayer::AddRoom(std::shared_ptr<RoomModel> room, bool needRefresh) {
  if (!room) return nullptr;
  // The lists are refilled by addModelToRoom as openings and furniture are added, so those must
  // come after their rooms; adding them earlier would lose their entries.
  room->openingModels.clear();
  room->decorationsModels.clear();

  // Three sources in turn: the pool, the template, and a bare object that gets its RoomController
  // below. A missing template therefore still gives a usable room element.
  SceneObject* object = CanGetStorageElement(kRoomKey) ? GetStorageElement(kRoomKey) : nullptr;
  if (!object) object = InstantiateTemplate(roomTemplate_, scene(), &gameObject());
  if (!object) {
    ZentLogger::LogError(std::string(TAG) + "no room template: a plain room element");
    object = &scene().CreateObject("Room", &gameObject());
  }
  object->SetName(room->name());
  object->transform().SetLocalPosition({});
  RoomController* element = object->GetComponent<RoomController>();
  if (!element) element = &object->AddComponent<RoomController>();

  element->wallPanningAdsorbDelegate = wallPanningAdsorbDelegate;
  // These callbacks capture this floor view and are all set again on each use, because a pooled
  // element still carries the ones from its last use. A null wall is passed on as a null object.
  element->wallSelectDidChangedDelegate = [this](RoomController*, WallElement* wall, bool isSelected) {
    if (elementSelectChangedAction) elementSelectChangedAction(wall ? &wall->gameObject() : nullptr, isSelected);
  };
  // Dragging a room changes which rooms overlap, so the priorities are renewed first and the outer
  // handler already sees the new ones.
  element->panGestureHandleDelegate = [this](BaseActionElement* e, const FingerGesture& g, Vector3 diff) {
    RefreshSelectPriority();
    if (panGestureHandleDelegate) panGestureHandleDelegate(e, g, diff);
  };
  element->wallDidPanDelegate = [this](RoomController*) {
    RefreshSelectPriority();
    RefreshFloorSizeHint();
  };
  // A pooled element was disconnected when parked: connect it to this floor only.
  roomSelectHandles_[element] =
      element->selectable()->selectChangeEvent().Add(
          [this](SceneObject* obj, bool isSelected, bool byFinger) { RoomDidClick(obj, isSelected, byFinger); });
  // Gives every wall of the room an entry, with an empty list where nothing sits on it. The keys
  // are plain pointers, valid only as long as the room keeps those walls.
  element->adsorbElementsProvider = [this](RoomController* controller) {
    RoomController::AdsorbElementsMap map;
    if (!controller || !controller->room()) return map;
    for (const auto& wall : controller->room()->linearWalls())
      if (wall) map[wall.get()] = AdsorbElementsToWall(*wall, *controller->room());
    return map;
  };
  element->inRoomElementsProvider = [this](RoomController* controller) {
    std::vector<std::shared_ptr<InteractableModel>> none;
    if (!floor || !controller || !controller->room()) return none;
    return InRoomElementModels(*floor, *controller->room());
  };
  element->toolMenuClickDelegate = [this](ToolMenu* menu, const ToolMenuItem& item) {
    if (toolMenuClickDelegate) toolMenuClickDelegate(menu, item);
  };
  // The room must be bound before the map is calculated: without a room the provider above returns
  // an empty map.
  element->setRoom(room);
  element->floorDisplayer = this;
  element->CaculateAdsorbElementsMap();
  roomControllers_.push_back(element);
  if (roomAddedAction) roomAddedAction(*element);

  if (floor && std::find(floor->rooms.begin(), floor->rooms.end(), room) == floor->rooms.end()) {
    floor->rooms.push_back(room);
    if (roomCountChangedAction) roomCountChangedAction();
  }
  // A caller that adds many rooms can pass false and refresh once at the end, since the priorities
  // compare every pair of rooms.
  if (needRefresh) {
    RefreshSelectPriority();
    RefreshFloorSizeHint();
  }
  return element;
}

// Builds a closed room from its corner points and adds it with a refresh. When pinned, it is moved
// before it is added, so the element is bound to the final place.
RoomController* FloorDisplayer::AddRoomByLocation(const std::vector<Vector2>& points, std::shared_ptr<LocationModel> location,
                                                  bool pinScreenCenter) {
  auto room = std::make_shared<RoomModel>(ConvertWallsByPoints(points), std::move(location));
  if (pinScreenCenter) {
    const Vector2 c = MathUtils::GetCenterPosition(room->FloorPoints());
    // The plan's y is the scene's z. A room centred at (2, 3) with the screen centre at (5, 0, 5)
    // moves by (3, 0, 2).
    room->Translate(CommonHelper::ProjectToPlaneVector3(WorldToModel(screenCenterInWorld()) - Vector3{c.x, 0, c.y}));
  }
  return AddRoom(room, true);
}

// Rooms keep their listener handles in a map of their own, apart from the other elements. AddRoom
// connects without removing an older listener, so this must run before a room is parked, or a
// reused element would report each click twice.
void FloorDisplayer::DisconnectRoom(RoomController* element) {
  const auto it = roomSelectHandles_.find(element);
  if (it == roomSelectHandles_.end()) return;
  if (ZentSelectableBehaviour* s = element->selectable()) s->selectChangeEvent().Remove(it->second);
  roomSelectHandles_.erase(it);
}

// Takes the room off the floor and parks its element, then its furniture and openings, and removes
// its device icons. A room without an element in this view is ignored, even if the floor lists it.
void FloorDisplayer::DeleteRoom(const std::shared_ptr<RoomModel>& roomToDelete) {
  // A copy: the caller's reference may be an entry of the floor's room list, which changes below.
  const std::shared_ptr<RoomModel> room = roomToDelete;
  if (!room) return;
  const auto it = std::find_if(roomControllers_.begin(), roomControllers_.end(),
                               [&](const engine::Ref<RoomController>& r) { return r && r->room() == room; });
  if (it == roomControllers_.end()) return;
  // The plain pointer is taken now because the list entry is erased below, while the object itself
  // lives on and goes to the pool.
  RoomController* element = it->get();
  const auto openings = room->openingModels;  // copies: deleting changes the room's lists
  const auto decorations = room->decorationsModels;
  roomControllers_.erase(it);
  // That very room leaves the floor, even when another room has the same name.
  if (floor) floor->RemoveRoom(room);
  element->clearSegment();
  // Reports the room as deselected before its object is parked, so that listeners don't hold on to
  // it. As it isn't a finger's selection, it isn't redirected to another room.
  RoomDidClick(&element->gameObject(), false, false);
  DisconnectRoom(element);
  StorageElement(kRoomKey, &element->gameObject());
  // Passing false parks the furniture for reuse instead of destroying it.
  for (const auto& decoration : decorations) DeleteDecoration(decoration, false);
  for (const auto& opening : openings) DeleteOpeningByModel(opening);
  // The room's icons go with it, scene lights included.
  const std::string location = LocationIdOf(*room);
  // Icons are matched by location ID. The loop runs over a copy because matches are erased from
  // deviceElements_ on the way.
  for (const auto& e : std::vector(deviceElements_)) {
    if (!e || !e->device() || e->device()->locationID() != location) continue;
    DisconnectSelection(e.get());
    e->DestoryDevice();
    std::erase_if(deviceElements_, [&](const engine::Ref<DeviceElement>& x) { return x.get() == e.get(); });
  }
  if (roomCountChangedAction) roomCountChangedAction();
  IPlanController* c = IPlanController::instance();
  if (IPlanEditor* editor = c ? c->CurrentFloor2DEditor() : nullptr) editor->HidenMenu(ToolMenuCategory::RoomOperation);
  RefreshFloorSizeHint();
}

// Returns the first room with this location ID; an empty ID finds nothing, although rooms without
// a location have an empty one too.
RoomController* FloorDisplayer::FindRoom(const std::string& locationID) const {
  if (locationID.empty()) return nullptr;
  for (const auto& r : roomControllers_)
    if (r && r->room() && LocationIdOf(*r->room()) == locationID) return r.get();
  return nullptr;
}

// Takes the first match in list order; select priority plays no part here. The point must be in
// the same model coordinates as the rooms' outlines.
RoomController* FloorDisplayer::FindClickedHighlightedRoom(Vector2 clickPoint) const {
  for (const auto& r : roomControllers_)
    if (r && r->IsFloorHighlighted() && MathUtils::IsInPolygon(clickPoint, r->FloorPoints())) return r.get();
  return nullptr;
}

// Returns all rooms under the point, several where rooms overlap, and leaves the choice and the
// highlighting to the caller. The old highlight is cleared even when no room is found, so dragging
// out of a room removes it.
std::vector<RoomController*> FloorDisplayer::FindFurnitureToRoom(Vector2 furniturePoint) {
  clearFurnitureSelectedRoom();
  std::vector<RoomController*> out;
  for (const auto& r : roomControllers_)
    if (r && MathUtils::IsInPolygon(furniturePoint, r->FloorPoints())) out.push_back(r.get());
  return out;
}

void FloorDisplayer::clearFurnitureSelectedRoom() {
  for (const auto& r : roomControllers_) {
    // Only a highlighted room has a colour to change back: every drag step of a door or a piece
    // of furniture clears, and repainting every room's walls each time costs a frame.
    if (!r || !r->isFurnitureSelected) continue;
    // The flag is reset before the colours are updated, so that the repaint no longer finds the
    // room marked.
    r->isFurnitureSelected = false;
    r->UpdateFloorColor();
    r->UpdateWallColor();
  }
}

// Makes one wall per point, each running to the next point, with the plan's y as z. No points give
// no walls.
WallList FloorDisplayer::ConvertWallsByPoints(const std::vector<Vector2>& points) {
  WallList walls;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    // The remainder closes the outline: with 4 points, the wall from point 3 runs back to point 0.
    const Vector2 a = points[i], b = points[(i + 1) % n];
    walls.push_back(std::make_shared<LinearWallModel>(Vector3{a.x, 0, a.y}, Vector3{b.x, 0, b.y}, false));
  }
  return walls;
}

// Gives each room the number of larger rooms it intersects, so that a small room lying in a big
// one can still be tapped: with areas 30 and 6 overlapping, the small one gets 1 and the big one
// 0. It has to be rerun whenever rooms are added, moved or reshaped.
void FloorDisplayer::RefreshSelectPriority() {
  const size_t n = roomControllers_.size();
  std::vector<IntPath> paths(n);
  std::vector<double> areas(n, 0);
  for (size_t i = 0; i < n; ++i) {
    // A null entry keeps an empty path and area 0 in its slot, so the indexes of the three lists
    // stay in step.
    if (!roomControllers_[i]) continue;
    paths[i] = ToIntPath(roomControllers_[i]->FloorPoints());
    // Clipper's area is negative for one of the two winding directions, and only the size matters
    // here.
    areas[i] = std::abs(ClipperLib::Area(paths[i]));
  }
  for (size_t a = 0; a < n; ++a) {
    if (!roomControllers_[a]) continue;
    int priority = 0;
    for (size_t b = 0; b < n; ++b) {
      // The comparison is strict, so two overlapping rooms of equal area don't raise each other's
      // priority.
      if (a == b || !roomControllers_[b] || !(areas[b] > areas[a])) continue;
      if (MathUtils::IsPolygonIntersect(paths[a], paths[b])) ++priority;
    }
    roomControllers_[a]->setSelectPriority(priority);
  }
}

// Handles every selection change of a room element. A finger's selection goes to the room with the
// highest priority under the finger; all other changes are passed on unchanged. Objects without a
// RoomController are ignored.
void FloorDisplayer::RoomDidClick(SceneObject* obj, bool isSelect, bool byFinger) {
  RoomController* origin = obj ? obj->GetComponent<RoomController>() : nullptr;
  if (!origin) return;
  // Only a finger's selection is redirected by where the finger is; an undo or a menu selects
  // exactly the room it names.
  RoomController* target = isSelect && byFinger ? FindPriorityRoom(origin) : origin;
  // The selection is handed over and this call reports nothing itself; otherwise listeners would
  // hear of the original room as selected although it no longer is.
  if (target && target != origin) {
    origin->setIsSelected(false);
    target->setIsSelected(true);
    return;
  }
  if (elementSelectChangedAction) elementSelectChangedAction(obj, isSelect);
}

// Casts the last gesture's screen point onto the ground plane y = 0 and picks the room with the
// highest priority there. Without a 2D camera or a hit on the plane, the original room stays.
RoomController* FloorDisplayer::FindPriorityRoom(RoomController* originRoomController) {
  engine::Camera* camera = GetCamera2D();
  if (!camera) return originRoomController;
  const engine::Ray ray = camera->ScreenPointToRay(engine::Touch::Of(scene()).lastGestureScreenCenter());
  // A ray that runs level with the ground never meets it, and the division below would blow up.
  if (std::abs(ray.direction.y) < 1e-6f) return originRoomController;
  // Solves origin.y + t * direction.y = 0: from height 10 with direction y = -1, t is 10.
  const float t = -ray.origin.y / ray.direction.y;
  const Vector3 hit = ray.origin + ray.direction * t;
  // The outlines are in model coordinates, so the world hit has to be converted before the test.
  const Vector2 point = WorldToModel(Vector2{hit.x, hit.z});
  RoomController* candidate = originRoomController;
  for (const auto& r : roomControllers_) {
    if (!r || !MathUtils::IsInPolygon(point, r->FloorPoints())) continue;
    // Only a strictly higher priority replaces the candidate, so on a tie the room that was
    // actually clicked wins.
    if (!candidate || r->SelectPriority() > candidate->SelectPriority()) candidate = r.get();
  }
  return candidate;
}

// Hangs the object under its room's transform, so that it moves along with the room. With an empty
// or unknown ID it keeps its present parent.
void FloorDisplayer::BindSceneObjWithRoom(engine::Transform* objTransform, const std::string& parentRoomId) {
  if (!objTransform || parentRoomId.empty()) return;
  for (const auto& r : roomControllers_)
    if (r && r->room() && LocationIdOf(*r->room()) == parentRoomId) objTransform->SetParent(&r->transform(), true);
}

// Collects the room's contents in the order furniture, openings, devices. The first two are found
// through parentRoom in the floor's lists, the devices through the room's own list.
std::vector<std::shared_ptr<InteractableModel>> FloorDisplayer::InRoomElementModels(const FloorModel& floor,
                                                                                    const RoomModel& room) {
  std::vector<std::shared_ptr<InteractableModel>> out;
  const std::string id = LocationIdOf(room);
  for (const auto& d : floor.decorations)
    if (d && d->parentRoom == id) out.push_back(d);
  for (const auto& o : floor.openings)
    if (o && o->parentRoom == id) out.push_back(o);
  for (const auto& device : room.GetDevices())
    if (device) out.push_back(device);
  return out;
}

// Finds the openings and furniture that lie along this wall and belong to this room. It returns
// the floor's model objects, matched to the room's lists by modelID.
std::vector<std::shared_ptr<InteractableModel>> FloorDisplayer::AdsorbElementsToWall(const LinearWallModel& wall,
                                                                                     const RoomModel& room) const {
  std::vector<std::shared_ptr<InteractableModel>> out;
  // Only what the room lists can go with its wall: a room whose lists are empty (as every room is
  // while a build adds it) has nothing to look for among the floor's items.
  if (!floor || (room.openingModels.empty() && room.decorationsModels.empty())) return out;
  const Segment2 wallSegment = wall.segment();
  auto listed = [](const auto& list, const std::string& modelID) {
    return std::any_of(list.begin(), list.end(), [&](const auto& m) { return m && m->modelID == modelID; });
  };
  // Position alone isn't enough: two neighbouring rooms can have walls on the same line, and the
  // listing decides whose opening it is.
  for (const auto& o : floor->openings)
    if (o && MathUtils::IsOpeningSegmentInCollinearSegment(o->segment(), wallSegment) && listed(room.openingModels, o->modelID))
      out.push_back(o);
  for (const auto& d : floor->decorations) {
    // Furniture without 2D segments has nothing that could lie on a wall.
    if (!d || d->display2DSegments.empty() || !listed(room.decorationsModels, d->modelID)) continue;
    for (const Segment2& s : d->display2DSegments)
      if (MathUtils::IsSegmentInCollinearSegment(s, wallSegment)) {
        out.push_back(d);
        // One matching segment is enough; going on could enter the same piece twice.
        break;
      }
  }
  return out;
}

}  // namespace quill
