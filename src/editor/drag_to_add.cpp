/*
 * Turns a press on a pick-menu item into a room, opening, piece of furniture or device on the
 * current floor. DraggableItem reads the pointer events, carries the floating icon and reports
 * menu crossings to its listener, which it holds weakly. DragItemListene keeps the item and the
 * last floor point, converts finger positions into steps and leaves creation, moving and removal
 * to one subclass per kind. SetDataSurce must run before a drag, since it fills the item map and
 * calls InitParams. A drag then goes through OnStartDrag, OnIconExitMenu, OnDrag and either
 * OnEndDrag or OnForceCancel.
 */
#include "editor/drag_to_add.h"

#include "app_controller/app_controller.h"
#include "engine/base/format.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/recycling_list.h"
#include "engine/widgets/scroll_rect.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/opening_element.h"
#include "floor_scene/room_controller.h"
#include "model/decoration_model.h"
#include "model/device_model.h"
#include "model/floor_model.h"
#include "model/location_model.h"
#include "model/opening_model.h"
#include "model/room_model.h"
#include "model/shaped_room_builder.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "services/global_settings.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/color_extension.h"
#include "ui/scene_object_extensions.h"

namespace quill {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// ---- DraggableItem ------------------------------------------------------------------------------

void DraggableItem::Init(std::string id, std::weak_ptr<IDragListener> listener) {
  _id = std::move(id);
  _dragListener = std::move(listener);
}

// Walks from the parent to the root and keeps the nearest scroll rect and the nearest recycling
// list, which may sit on different ancestors. Either may stay null; SetListsEnabled and the log in
// OnDrag allow for that.
void DraggableItem::Start() {
  if (AppController* c = AppController::sharedInstance()) _parentTransform = engine::Ref<SceneObject>(c->CurrentCanvas());
  for (SceneObject* o = gameObject().parent(); o; o = o->parent()) {
    if (!_scrollRect)
      if (auto* s = o->GetComponent<engine::ScrollRect>()) _scrollRect = engine::Ref<engine::Component>(s);
    if (!_listView2)
      if (auto* l = o->GetComponent<engine::RecyclingListView>()) _listView2 = engine::Ref<engine::Component>(l);
  }
}

// Corners 0 and 2 are diagonal opposites, taken as the minimum and the maximum, so the result
// holds for a rectangle that is not rotated.
engine::Rect DraggableItem::GetScreenRect(SceneObject& rect) {
  const auto corners = engine::UseRect(rect).WorldCorners();
  return engine::Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}

// Touching edges do not count: an icon spanning x 0 to 10 beside a menu spanning 10 to 20 fails on
// 10 < 10 and is reported as outside.
bool DraggableItem::CheckForOverlap(const engine::Rect& i, const engine::Rect& m) {
  return i.yMin() < m.yMax() && m.xMin() < i.xMax() && i.xMin() < m.xMax() && m.yMin() < i.yMax();
}

// The half-open test means an empty rectangle contains no point, not even its own corner.
bool DraggableItem::PointInMenu(Vector2 p, const engine::Rect& m) {
  return m.xMin() <= p.x && p.x < m.xMax() && m.yMin() <= p.y && p.y < m.yMax();
}

// A second press during a drag is ignored, so it cannot restart the timer or move the recorded
// press point of the item already in the air.
void DraggableItem::OnPointerDown(engine::PointerEventData& data) {
  if (_isDragging) return;
  _pointDown = data.position;
  _lastPosition = data.position;
  _isPressStart = true;
  _pressTime = 0;
  _isIgnoreTouchEvent = false;
}

// Only counts while a press is pending, and ends that state before acting, so one press is
// recognised as long at most once.
void DraggableItem::FixedUpdate() {
  if (!_isPressStart) return;
  _pressTime += gameObject().scene().time().fixedDeltaTime;
  // The tolerance absorbs rounding of the summed ticks: a total of 0.19995 plus 0.0001 gives
  // 0.20005, which is no longer below 0.2, so the drag starts on this tick and not one later.
  if (_pressTime + kPressTimeTolerance < PRESS_MIN_TIME) return;
  _isPressStart = false;
  _pressTime = 0;
  _isIgnoreTouchEvent = false;
  // The action runs before the listener and the ID are read, because it may be what sets them
  // through Init.
  if (OnItemPressedAction) OnItemPressedAction();
  auto l = listener();
  // The icon starts at the press point, not at the last position. When the item is refused,
  // neither the press nor a drag remains, so later moves and the release do nothing.
  if (l && l->CheckItemAvailable(_id, true)) StartDrag(_pointDown);
}

void DraggableItem::OnBeginDrag(engine::PointerEventData& data) { OnDrag(data); }

// Decides between three cases: a press still pending, a drag under way, and a gesture already
// given away or refused, which is ignored here.
void DraggableItem::OnDrag(engine::PointerEventData& data) {
  _lastPosition = data.position;
  if (_isPressStart) {
    // The limit applies to the movement of one event, not to the distance from the press point:
    // ten events of 2 pixels each keep the press alive, while a single one of 4 ends it.
    if (data.delta.magnitude() <= PRESS_MAX_MOVE) return;
    // A quick move before the press time is a scroll of the list.
    _isPressStart = false;
    _pressTime = 0;
    // Makes the release that closes this scroll pass through OnPointerUp without being taken for a
    // tap.
    _isIgnoreTouchEvent = true;
    ZentLogger::Log(std::string(TAG) + "ParentOnBeginDrag:_listView2: " + (_listView2 ? _listView2->gameObject().name() : "null") +
                    ", _scrollRect: " + (_scrollRect ? _scrollRect->gameObject().name() : "null"));
    engine::HandDragToParent(data, gameObject());
    return;
  }
  if (_isDragging) MoveDrag(data.position);
}

// The drop is settled in OnPointerUp, which also ends a drag whose finger never moved after the
// hold.
void DraggableItem::OnEndDrag(engine::PointerEventData&) {}

// Sorts the release into the end of a handed-over scroll, a tap, a hold that was refused, or a
// drop.
void DraggableItem::OnPointerUp(engine::PointerEventData& data) {
  if (_isIgnoreTouchEvent) {
    _isIgnoreTouchEvent = false;
    return;
  }
  // Read before the flag is cleared, since it is what tells a tap from a hold that was already
  // handled in FixedUpdate.
  const bool wasPressing = _isPressStart;
  _isPressStart = false;
  _pressTime = 0;
  if (!_isDragging) {
    if (!wasPressing) return;
    if (OnItemPressedAction) OnItemPressedAction();
    auto l = listener();
    // A tap at the limit is refused without an alert; only the long press asks for one.
    if (l && l->CheckItemAvailable(_id, false)) l->OnIconClickMenu(_id);
    return;
  }
  auto l = listener();
  // A drag admitted at the press is not checked again: its element already counts on the floor.
  if (l) l->OnEndDrag(_id, data.position, _isOverlapsWithMenu);
  // Runs even if the listener has expired, otherwise the lists would stay disabled and the icon
  // would remain on the canvas.
  FinishDrag();
}

// Both menu flags start as true, so the first move found outside is a change and triggers the exit
// report.
void DraggableItem::StartDrag(Vector2 p) {
  _isDragging = true;
  _isPointInMenu = true;
  _isOverlapsWithMenu = true;
  if (dragStateChanged) dragStateChanged(this);
  // Second attempt at the canvas, for the case that Start ran while no controller existed.
  if (!_parentTransform)
    if (AppController* c = AppController::sharedInstance()) _parentTransform = engine::Ref<SceneObject>(c->CurrentCanvas());
  auto l = listener();
  _dragObj = engine::Ref<SceneObject>(l ? l->OnStartDrag(_id, p, _parentTransform.get()) : nullptr);
  SetListsEnabled(false);
  SceneObject* icon = _dragObj.get();
  // With no icon the drag still counts as under way: MoveDrag returns early, and the release or a
  // cancel tells the listener and enables the lists again.
  if (!icon) {
    ZentLogger::LogError("dragObj couldn't be null");
    return;
  }
  auto* floatIcon = icon->GetComponent<DragFloatIcon>();
  // The effective area can be smaller than the visible icon; without one the whole icon is
  // measured against the menu.
  _effectiveRect = floatIcon && floatIcon->EffectiveRect ? floatIcon->EffectiveRect : _dragObj;
  icon->transform().SetPosition({p.x, p.y, 0});
}

// Uses two different borders. Leaving is judged by the icon's effective area, returning by the
// finger itself. With an area 120 high centred on the finger and a menu whose top is at 200, the
// exit comes at finger height 260 (200 < 200 is false), but the return only below 200. The gap
// keeps the real element from flickering at the edge.
void DraggableItem::MoveDrag(Vector2 p) {
  SceneObject* icon = _dragObj.get();
  // Without a floating icon nothing follows the finger.
  if (!icon || !_effectiveRect) return;
  icon->transform().SetPosition({p.x, p.y, 0});
  // The icon's area at full size: shrunk away outside the menu it must still find the menu again.
  const engine::Vector3 scale = icon->transform().localScale();
  icon->transform().SetLocalScale({1, 1, 1});
  const engine::Rect iconRect = GetScreenRect(*_effectiveRect);
  icon->transform().SetLocalScale(scale);
  SceneObject* menuObject = MenuTransform.get();
  const engine::Rect menuRect = menuObject ? GetScreenRect(*menuObject) : engine::Rect{};
  // With no menu object both tests are false, so the first move already counts as an exit and the
  // finger can never re-enter.
  const bool overlaps = menuObject && CheckForOverlap(iconRect, menuRect);
  const bool inMenu = menuObject && PointInMenu(p, menuRect);
  auto l = listener();
  if (!l) return;
  // Reported before any crossing, so on the event that leaves the menu the listener ignores this
  // call and creates the element afterwards, while on the event that returns it still takes one
  // last step before hiding it.
  l->OnDrag(_id, p, overlaps);
  if (inMenu && !_isPointInMenu) l->OnModelEnterMenu(_id);
  _isPointInMenu = inMenu;
  // Only a change of the overlap is reported. Between two changes the listener hears plain OnDrag
  // calls.
  if (overlaps != _isOverlapsWithMenu) {
    _isOverlapsWithMenu = overlaps;
    if (overlaps) {
      l->OnIconEnterMenu(_id);
      if (AutoHiddenIcon && _dragObj) _dragObj->transform().SetLocalScale({1, 1, 1});
    } else {
      l->OnIconExitMenu(_id, p);
      if (AutoHiddenIcon && _dragObj) _dragObj->transform().SetLocalScale({0, 0, 0});
    }
  }
}

// Does not tell the listener anything; callers report the drop or the cancel first, while the icon
// and the state still exist.
void DraggableItem::FinishDrag() {
  _isDragging = false;
  SetListsEnabled(true);
  if (SceneObject* icon = _dragObj.get()) SceneObjectExtensions::DestroyUniversal(icon);
  _dragObj = {};
  _effectiveRect = {};
  // Comes last, so whatever the menu does in response finds the handle idle and its icon released.
  if (dragStateChanged) dragStateChanged(nullptr);
}

// Keeps the surrounding lists from reacting while an item is in the air. Each StartDrag disables
// them and FinishDrag enables them again.
void DraggableItem::SetListsEnabled(bool enabled) {
  if (engine::Component* s = _scrollRect.get()) s->SetEnabled(enabled);
  if (engine::Component* l = _listView2.get()) l->SetEnabled(enabled);
}

// Can be called repeatedly: after the first call no press or drag is left, and the release that
// follows does nothing.
void DraggableItem::CancelDrag() {
  _isPressStart = false;
  _pressTime = 0;
  _isIgnoreTouchEvent = false;
  if (!_isDragging) return;
  if (auto l = listener()) l->OnForceCancel(_id);
  FinishDrag();
}

// A handle switched off in mid-drag might not get its release, so the drag is cancelled here and
// leaves no icon or element behind.
void DraggableItem::OnDisable() { CancelDrag(); }

// ---- DragItemListene ----------------------------------------------------------------------------

namespace {

AppController* Controller() { return AppController::sharedInstance(); }

std::shared_ptr<FloorModel> CurrentFloor() {
  AppController* c = Controller();
  return c ? c->abstractLayer.currentFloorModel() : nullptr;
}

// Accepts null, so callers can pass an element reference that has already been emptied.
void ShowElement(BaseActionElement* e, bool show) {
  if (e) e->gameObject().SetActive(show);
}

}  // namespace

// The list is tested for emptiness before the current displayer is requested; callers must handle
// null.
FloorDisplayer* DragItemListene::View() {
  AppController* c = Controller();
  if (!c || c->floorDisplayers().empty()) return nullptr;
  return c->currentDisplayer();
}

// Rebuilds the ID map from the menu rows, skipping rows of other types and empty entries. It may
// run during a drag, because the dragged item is held separately.
void DragItemListene::SetDataSurce(const BaseCollectionViewDataSource& dataSource) {
  if (!_hasInitParams) {
    _hasInitParams = true;
    // InitParams is pure virtual here and cannot be called from this class's constructor, so the
    // first fill does it, before TAG is used in a log line.
    InitParams();
  }
  subItemMap.clear();
  for (const auto& item : dataSource.Items()) {
    const auto* row = dynamic_cast<const PickMenuRowItem*>(item.get());
    if (!row) continue;
    for (const auto& sub : row->subItems) {
      if (!sub) continue;
      const std::string id = sub->GetId();
      // An item without an ID could not be told apart from others of its sort in the map, so it is
      // left out and cannot be dragged.
      if (id.empty()) {
        ZentLogger::LogError(engine::Format("{0} Can`t get item ID: {1}", TAG, sub->name));
        continue;
      }
      subItemMap.emplace(id, sub);  // the first one wins
    }
  }
}

std::shared_ptr<BasePickMenuRowSubItem> DragItemListene::Find(const std::string& id) const {
  // A drag keeps its own item: a refill meanwhile must not lose its drop or cancel.
  if (draggingItem_ && id == draggingId_) return draggingItem_;
  auto it = subItemMap.find(id);
  return it == subItemMap.end() ? nullptr : it->second;
}

// Without a camera the pixel coordinates serve as x and z. The height is always replaced by
// realObjHeight, so two points differ only in x and z and a step between them has a height of 0.
Vector3 DragItemListene::ConvertPosition2dTo3d(Vector2 pos2d) const {
  AppController* c = Controller();
  engine::Camera* camera = c ? c->camera2D() : nullptr;
  Vector3 p = camera ? camera->ScreenToWorldPoint({pos2d.x, pos2d.y, 0}) : Vector3{pos2d.x, 0, pos2d.y};
  // Items are placed by their models: the floor's model point under the finger.
  if (const FloorDisplayer* view = View()) p = view->WorldToModel(p);
  p.y = realObjHeight;
  return p;
}

void DragItemListene::showPickMenuClickToast() {
  if (steps.showClickToast) steps.showClickToast();
}

// The limit belongs to the kind and not to the single item, so the ID is unused. Without a
// controller or a building there is nothing to count and the item is allowed.
bool DragItemListene::CheckItemAvailable(const std::string&, bool needShowAlert) {
  AppController* c = Controller();
  if (!c || !c->abstractLayer.buildingModel()) return true;
  std::string title;
  if (!AtLimit(title)) return true;
  if (needShowAlert && steps.alert) steps.alert(title);
  return false;
}

// Returns the icon, which the handle then owns and destroys, or null if the item, the template or
// the parent is missing.
SceneObject* DragItemListene::OnStartDrag(const std::string& id, Vector2, SceneObject* parent) {
  auto item = Find(id);
  if (!item) return nullptr;
  _isOutOffMenu = false;
  // Stored before the template is looked up, so the drag's end can still find its item when no
  // icon could be made.
  draggingItem_ = item;
  draggingId_ = id;
  // Looked up on first use and kept for later drags, so dragTemplateName must be set by then.
  if (!_dragTemplate) _dragTemplate = ResourceGetter::LoadTemplate(dragTemplateName);
  if (!_dragTemplate || !parent) return nullptr;
  SceneObject* copy = (*_dragTemplate)(parent->scene(), parent);
  if (!copy) return nullptr;
  copy->SetActive(true);
  OnDragObjectCreate(*copy, *item);
  if (dragBeginDelegate) dragBeginDelegate();
  return copy;
}

void DragItemListene::OnIconExitMenu(const std::string& id, Vector2 pos2d) {
  auto item = Find(id);
  if (!item) return;
  _isOutOffMenu = true;
  // Must precede CreateRealObj, which places the element at this point. It is also the base from
  // which the next OnDrag measures its step.
  dragPosition3d = ConvertPosition2dTo3d(pos2d);
  CreateRealObj(*item);
  OnMoveEvent(FingerGestureState::Began, Vector3{});
}

// Passes on the difference to the previous floor point: from (1, 0, 2) to (1.5, 0, 2) the step is
// (0.5, 0, 0). Inside the menu nothing is moved and the stored point is left alone.
void DragItemListene::OnDrag(const std::string& id, Vector2 pos2d, bool) {
  if (!Find(id) || !_isOutOffMenu) return;
  const Vector3 p = ConvertPosition2dTo3d(pos2d);
  const Vector3 step = p - dragPosition3d;
  dragPosition3d = p;
  OnMoveEvent(FingerGestureState::Executing, step);
}

void DragItemListene::OnModelEnterMenu(const std::string& id) {
  if (!Find(id) || !_isOutOffMenu) return;
  // Cleared first, so further moves over the menu no longer reach the hidden element and a release
  // there becomes a cancel.
  _isOutOffMenu = false;
  OnDragBackToMenu();
}

// Whether this is a drop depends on _isOutOffMenu, not on the overlap passed in: an icon that
// touches the menu again while the finger is still outside is dropped on the floor.
void DragItemListene::OnEndDrag(const std::string& id, Vector2 pos2d, bool) {
  auto item = Find(id);
  if (!item) return;
  if (_isOutOffMenu) {
    const Vector3 p = ConvertPosition2dTo3d(pos2d);
    const Vector3 step = p - dragPosition3d;
    dragPosition3d = p;
    OnMoveEvent(FingerGestureState::Ended, step);
  } else {
    // Also reached when the icon never left the menu; then there is no element or open record and
    // the cancel changes nothing.
    OnCancelDrag(*item);
  }
  _isOutOffMenu = false;
  draggingItem_.reset();
  draggingId_.clear();
}

void DragItemListene::OnForceCancel(const std::string& id) {
  auto item = Find(id);
  if (item) {
    ZentLogger::Log(TAG + "drag ended as a cancel: " + id);
    // The element's own drag step ends before it goes.
    if (_isOutOffMenu) OnDragBackToMenu();
    OnCancelDrag(*item);
  }
  _isOutOffMenu = false;
  draggingItem_.reset();
  draggingId_.clear();
}

void DragItemListene::OnIconClickMenu(const std::string& id) {
  if (Find(id)) showPickMenuClickToast();
}

void DragItemListene::OpenRecord() {
  AppController* c = Controller();
  if (!c) return;
  c->abstractLayer.StashEditCommandImplicitly(TraceEditType::Other);
  // Asks whether a record is really open instead of assuming it, so RecordStep and DropRecord only
  // touch a record that exists.
  recordOpen_ = c->abstractLayer.hasOpenEditCommand();
}

// Closes the record as one undo step. The command manager is fetched just for the log line, and
// only if there is a current floor.
void DragItemListene::RecordStep() {
  AppController* c = Controller();
  if (c && recordOpen_) {
    c->abstractLayer.PragmaticImplicitlyStash();
    const auto manager = c->abstractLayer.currentFloorModel() ? c->abstractLayer.currentStashCommandManager() : nullptr;
    ZentLogger::Log(TAG + "dropped, undo " + std::to_string(manager ? manager->undoStep() : 0));
  }
  recordOpen_ = false;
}

// Callers delete the element first, so that its creation and its removal both fall within the
// record that is thrown away here.
void DragItemListene::DropRecord() {
  AppController* c = Controller();
  if (c && recordOpen_) c->abstractLayer.ClearImplicitlyStash();
  recordOpen_ = false;
}

// Only the verdict is used; the correction the element computes is discarded, because a drop
// outside is removed and not pushed back.
bool DragItemListene::OutsideValidArea(BaseActionElement& element) {
  Vector3 correction;
  return element.IsOutsideValidArea(correction);
}

// ---- Rooms --------------------------------------------------------------------------------------

void DragRoomListener::InitParams() {
  TAG = "DragRoom: ";
  dragTemplateName = "DragRoom";
}

BaseActionElement* DragRoomListener::realElement() const { return _dragObjectIn3D.get(); }

// The limit itself is the highest permitted count: were it 20, a floor with 19 rooms could take
// another and one with 20 could not. The title is written only when the result is true.
bool DragRoomListener::AtLimit(std::string& title) const {
  auto floor = CurrentFloor();
  if (!floor || static_cast<int>(floor->rooms.size()) < GlobalSettings::roomMaxCountLimit) return false;
  title = LiveStringTable::Instance().Get()->roomReachMaxCountLimitTip;
  return true;
}

void DragRoomListener::OnDragObjectCreate(SceneObject& dragObj, const BasePickMenuRowSubItem& item) {
  if (auto* text = dragObj.GetComponentInChildren<engine::Text>(true)) text->SetText(item.name);
}

// Creates the room at the first exit of a drag and reuses the hidden one at later exits.
void DragRoomListener::CreateRealObj(const BasePickMenuRowSubItem& item) {
  const auto* roomItem = dynamic_cast<const PickRoomMenuRowSubItem*>(&item);
  FloorDisplayer* view = View();
  if (!roomItem || !view) return;
  if (!_dragObjectIn3D) {
    // Opened before the room is added, so the addition is part of the record.
    OpenRecord();
    const auto shape = ShapedRoomBuilder::GetRoomByShape(RoomShape::rectangle);
    RoomController* room = shape ? view->AddRoomByLocation(shape->points(), roomItem->locationModel, false) : nullptr;
    if (!room) {
      DropRecord();
      return;
    }
    _dragObjectIn3D = engine::Ref<RoomController>(room);
    room->setIsSelected(true);
  }
  RoomController* room = _dragObjectIn3D.get();
  // Translate takes an offset, so the distance from the room's centre to the finger is needed:
  // centre (2, 0, 3) and finger (5, 0, 1) give (3, 0, -2). The height is zeroed so that the room
  // keeps its level.
  Vector3 delta = dragPosition3d - room->room()->center();
  delta.y = 0;
  room->Translate(delta, false);
  if (steps.moveRoom) steps.moveRoom(room, FingerGestureState::Began, Vector3{});
  // Shown after the move, so a room returning from the menu does not appear at its old place
  // first.
  ShowElement(room, true);
}

void DragRoomListener::OnMoveEvent(FingerGestureState state, Vector3 diff) {
  RoomController* room = _dragObjectIn3D.get();
  if (!room) return;
  if (steps.moveRoom) steps.moveRoom(room, state, diff);
  if (state != FingerGestureState::Ended) return;
  // Checked after the last step, so it judges the place where the room finally came to rest.
  if (OutsideValidArea(*room)) {
    if (FloorDisplayer* view = View()) view->DeleteRoom(room->room());
    _dragObjectIn3D = {};
    DropRecord();
    return;
  }
  if (steps.refillRoomOpening) steps.refillRoomOpening();
  // Emptied before the end action, so realElement() is already null when that action runs. The
  // record is closed after it.
  _dragObjectIn3D = {};
  if (endDelegate) endDelegate();
  RecordStep();
}

// Serves both a release over the menu and a forced cancel; with an empty reference and no open
// record it does nothing.
void DragRoomListener::OnCancelDrag(const BasePickMenuRowSubItem&) {
  if (RoomController* room = _dragObjectIn3D.get())
    if (FloorDisplayer* view = View()) view->DeleteRoom(room->room());
  _dragObjectIn3D = {};
  DropRecord();
}

void DragRoomListener::OnDragBackToMenu() {
  RoomController* room = _dragObjectIn3D.get();
  if (!room) return;
  // Calls the controller step directly: going through OnMoveEvent with Ended would be treated as a
  // drop and would finish or delete the room.
  if (steps.moveRoom) steps.moveRoom(room, FingerGestureState::Ended, Vector3{});
  // Hidden, not gone: its record stays open for the next exit or the cancel.
  ShowElement(room, false);
}

// ---- Doors and windows --------------------------------------------------------------------------

void DragOpeningListener::InitParams() {
  TAG = "DragOpening: ";
  dragTemplateName = "DragOpening";
}

BaseActionElement* DragOpeningListener::realElement() const { return _dragObjectIn3D.get(); }

// Same rule as for rooms, counted over the floor's openings, doors and windows together.
bool DragOpeningListener::AtLimit(std::string& title) const {
  auto floor = CurrentFloor();
  if (!floor || static_cast<int>(floor->openings.size()) < GlobalSettings::openingsMaxCountLimit) return false;
  title = LiveStringTable::Instance().Get()->openingReachMaxCountLimitTip;
  return true;
}

namespace {
// Does nothing when the template has no icon component or no image in it.
void SetFloatIconImage(SceneObject& dragObj, const std::string& imageName) {
  auto* icon = dragObj.GetComponent<DragFloatIcon>();
  if (icon && icon->iconImage) icon->iconImage->SetSprite(ResourceManager::sharedInstance().GetIconSpriteWithName(imageName));
}
}  // namespace

void DragOpeningListener::OnDragObjectCreate(SceneObject& dragObj, const BasePickMenuRowSubItem& item) {
  if (const auto* o = dynamic_cast<const PickOpeningMenuRowSubItem*>(&item)) SetFloatIconImage(dragObj, o->itemImageName);
}

void DragOpeningListener::CreateRealObj(const BasePickMenuRowSubItem& item) {
  const auto* openingItem = dynamic_cast<const PickOpeningMenuRowSubItem*>(&item);
  FloorDisplayer* view = View();
  if (!openingItem || !openingItem->openingModel || !view) return;
  if (!_dragObjectIn3D) {
    OpenRecord();
    // A copy goes onto the floor, so the menu's own model is not the one being moved and the item
    // can be dragged again.
    OpeningElement* element = view->AddOpening(openingItem->openingModel->Copy(), false);
    if (!element) {
      DropRecord();
      return;
    }
    _dragObjectIn3D = engine::Ref<OpeningElement>(element);
  }
  OpeningElement* element = _dragObjectIn3D.get();
  // Placed by absolute position, unlike a room, and before the element is shown.
  element->opening()->MoveTo(dragPosition3d);
  ShowElement(element, true);
  element->SetNeedUpdate(true);
  if (steps.moveOpening) steps.moveOpening(element, FingerGestureState::Began, Vector3{});
}

// Follows the room's sequence: last step, validity check, then either deletion with the record
// dropped, or the end action with the record closed.
void DragOpeningListener::OnMoveEvent(FingerGestureState state, Vector3 diff) {
  OpeningElement* element = _dragObjectIn3D.get();
  if (!element) return;
  if (steps.moveOpening) steps.moveOpening(element, state, diff);
  if (state != FingerGestureState::Ended) return;
  if (OutsideValidArea(*element)) {
    if (FloorDisplayer* view = View()) view->DeleteOpening(element);
    _dragObjectIn3D = {};
    DropRecord();
    return;
  }
  _dragObjectIn3D = {};
  if (endDelegate) endDelegate();
  RecordStep();
}

void DragOpeningListener::OnCancelDrag(const BasePickMenuRowSubItem&) {
  if (OpeningElement* element = _dragObjectIn3D.get())
    if (FloorDisplayer* view = View()) view->DeleteOpening(element);
  _dragObjectIn3D = {};
  DropRecord();
}

// Only hides the element; its record stays open, and the next exit places and shows it again.
void DragOpeningListener::OnDragBackToMenu() { ShowElement(_dragObjectIn3D.get(), false); }

// ---- Furniture ----------------------------------------------------------------------------------

void DragDecorationListener::InitParams() {
  TAG = "DragDecoration: ";
  dragTemplateName = "DragDecoration";
}

BaseActionElement* DragDecorationListener::realElement() const { return _dragObjectIn3D.get(); }

bool DragDecorationListener::AtLimit(std::string& title) const {
  auto floor = CurrentFloor();
  if (!floor || static_cast<int>(floor->decorations.size()) < GlobalSettings::decorationMaxCountLimit) return false;
  title = LiveStringTable::Instance().Get()->decorationReachMaxCountLimitTip;
  return true;
}

void DragDecorationListener::OnDragObjectCreate(SceneObject& dragObj, const BasePickMenuRowSubItem& item) {
  if (const auto* d = dynamic_cast<const PickDecorationMenuRowSubItem*>(&item)) SetFloatIconImage(dragObj, d->itemImageName);
}

void DragDecorationListener::CreateRealObj(const BasePickMenuRowSubItem& item) {
  const auto* decorationItem = dynamic_cast<const PickDecorationMenuRowSubItem*>(&item);
  FloorDisplayer* view = View();
  if (!decorationItem || !decorationItem->decorationModel || !view) return;
  if (!_dragObjectIn3D) {
    OpenRecord();
    DecorationElement* element = view->AddDecoration(decorationItem->decorationModel->Copy(), false, false, false);
    if (!element) {
      DropRecord();
      return;
    }
    _dragObjectIn3D = engine::Ref<DecorationElement>(element);
    element->setIsSelected(true);
    // Marks the element as held by the menu until the drop clears it in OnMoveEvent.
    element->isHoldOnByMenu = true;
  }
  DecorationElement* element = _dragObjectIn3D.get();
  // Furniture is set at height 0 by writing its model; SetNeedUpdate then asks the element to
  // follow the model.
  element->decoration()->position = {dragPosition3d.x, 0, dragPosition3d.z};
  element->SetNeedUpdate(true);
  if (steps.moveDecoration) steps.moveDecoration(element, FingerGestureState::Began, Vector3{});
  ShowElement(element, true);
}

void DragDecorationListener::OnMoveEvent(FingerGestureState state, Vector3 diff) {
  DecorationElement* element = _dragObjectIn3D.get();
  if (!element) return;
  // Cleared before the final step, so the controller handles that step with the element no longer
  // held by the menu.
  if (state == FingerGestureState::Ended) element->isHoldOnByMenu = false;
  if (steps.moveDecoration) steps.moveDecoration(element, state, diff);
  if (state != FingerGestureState::Ended) return;
  FloorDisplayer* view = View();
  if (OutsideValidArea(*element)) {
    if (view) view->DeleteDecoration(element->decoration(), true);
    _dragObjectIn3D = {};
    DropRecord();
    return;
  }
  // Done only for a valid drop and after the last step, when the model's parent room is read for
  // the place where the furniture landed.
  if (view) view->BindSceneObjWithRoom(&element->transform(), element->decoration()->parentRoom);
  _dragObjectIn3D = {};
  if (endDelegate) endDelegate();
  RecordStep();
}

void DragDecorationListener::OnCancelDrag(const BasePickMenuRowSubItem&) {
  if (DecorationElement* element = _dragObjectIn3D.get())
    if (FloorDisplayer* view = View()) view->DeleteDecoration(element->decoration(), true);
  _dragObjectIn3D = {};
  DropRecord();
}

// Ends the controller's step without a drop, as for rooms, then hides the furniture until the next
// exit.
void DragDecorationListener::OnDragBackToMenu() {
  DecorationElement* element = _dragObjectIn3D.get();
  if (!element) return;
  if (steps.moveDecoration) steps.moveDecoration(element, FingerGestureState::Ended, Vector3{});
  ShowElement(element, false);
}

// ---- Devices ------------------------------------------------------------------------------------

void DragDeviceListener::InitParams() {
  TAG = "DragDevice: ";
  dragTemplateName = "DragDevice";
  // Used for each converted finger point and for the element's transform, so a dragged device
  // stays at 1.6 and its steps are level.
  realObjHeight = 1.6f;
}

BaseActionElement* DragDeviceListener::realElement() const { return _dragObjectIn3D.get(); }

// Fills both the picture and the label from the device record; a missing nickname gives an empty
// label.
void DragDeviceListener::OnDragObjectCreate(SceneObject& dragObj, const BasePickMenuRowSubItem& item) {
  const auto* d = dynamic_cast<const PickDeviceMenuRowSubItem*>(&item);
  if (!d || !d->deviceModel) return;
  const NativeDevice& record = d->deviceModel->deviceInfo();
  auto* icon = dragObj.GetComponent<DragFloatIcon>();
  if (icon && icon->iconImage) {
    const auto path = record.GetStatusIconPath(DeviceState::ON);
    icon->iconImage->SetSprite(ResourceManager::sharedInstance().GetDeviceIcon(
        path ? std::optional<std::string>(path->string()) : std::nullopt, record.iconTag));
  }
  if (auto* text = dragObj.GetComponentInChildren<engine::Text>(true)) text->SetText(record.nickName.value_or(""));
}

// Opens no undo record, unlike the other kinds. The device's own element is reused on a later
// exit, and its position is set each time.
void DragDeviceListener::CreateRealObj(const BasePickMenuRowSubItem& item) {
  const auto* d = dynamic_cast<const PickDeviceMenuRowSubItem*>(&item);
  FloorDisplayer* view = View();
  if (!d || !d->deviceModel || !view) return;
  DeviceElement* element = _dragObjectIn3D.get();
  // The element is kept only if it belongs to the item being dragged, compared by device ID.
  if (!element || !element->device() || element->device()->deviceID() != d->deviceID) {
    element = nullptr;
    // Looks for an element already on the floor for this device before making one, so the device
    // is not shown twice.
    for (const auto& ref : view->deviceElements())
      if (DeviceElement* e = ref.get(); e && e->device() == d->deviceModel) {
        ZentLogger::LogError("CreateDrageDevice, already exist:" + d->deviceModel->ToString());
        element = e;
        break;
      }
    if (!element) element = view->CreateDeviceSceneObj(d->deviceModel);
    if (!element) return;
    _dragObjectIn3D = engine::Ref<DeviceElement>(element);
    element->isHoldOnByMenu = true;
  }
  // The centre takes the plan coordinates x and z, while the transform takes all three with the
  // fixed height.
  element->SetCenter({dragPosition3d.x, dragPosition3d.z});
  element->transform().SetPosition({dragPosition3d.x, realObjHeight, dragPosition3d.z});
  ShowElement(element, true);
}

// Leaves the element reference in place even at the end, because the fate of the device is decided
// in OnAddResult, which needs it to recognise its own drop.
void DragDeviceListener::OnMoveEvent(FingerGestureState state, Vector3 diff) {
  DeviceElement* element = _dragObjectIn3D.get();
  if (!element) return;
  if (steps.moveDevice) steps.moveDevice(element, diff, state);
  if (state == FingerGestureState::Ended && endDelegate) endDelegate();
}

// Completes a device drop. With a room and a positive result the device joins the floor; with a
// negative one its element is destroyed. Both need the device's ID to be in the item map.
void DragDeviceListener::OnAddResult(RoomModel* newRoom, DeviceElement* deviceElement, bool isAdded) {
  DeviceElement* ours = _dragObjectIn3D.get();
  if (ours && deviceElement == ours) {
    ours->isHoldOnByMenu = false;
    const auto& device = ours->device();
    if (device && subItemMap.count(device->deviceID())) {
      if (isAdded && newRoom) {
        if (FloorDisplayer* view = View()) view->AddDeviceElement(ours);
        FloorDisplayer::AddDeviceModel(device, *newRoom);
        // Refills after the element and the model have been added, so the editor's refill runs
        // with the device already in its room.
        if (steps.refillDevices) steps.refillDevices();
      } else if (!isAdded) {
        ours->DestoryDevice();
      }
    }
  }
  // A second report for the same drop finds nothing.
  _dragObjectIn3D = {};
}

// Removes the element directly, as there is no undo record to discard.
void DragDeviceListener::OnCancelDrag(const BasePickMenuRowSubItem&) {
  if (DeviceElement* element = _dragObjectIn3D.get()) {
    element->isHoldOnByMenu = false;
    element->DestoryDevice();
  }
  _dragObjectIn3D = {};
}

void DragDeviceListener::OnDragBackToMenu() { ShowElement(_dragObjectIn3D.get(), false); }

// ---- Floating icons -----------------------------------------------------------------------------

namespace {

// Builds one template function for all four icons. The name and the two switches are captured by
// value, since the function is called long after this one has returned.
engine::TemplateBuilder FloatIconBuilder(const std::string& name, bool withText, bool withIcon) {
  return [name, withText, withIcon](engine::Scene& scene, SceneObject* parent) -> SceneObject* {
    SceneObject& root = scene.CreateObject(name, parent);
    engine::RectTransform& r = engine::UseRect(root);
    r.SetAnchors({0, 0}, {0, 0});
    // With the pivot in the middle, setting the icon's position to the finger's centres it there.
    r.SetPivot({0.5f, 0.5f});
    r.SetSizeDelta({168, 168});
    auto& bg = root.AddComponent<engine::Image>();
    // The icon lies under the finger, so it must not catch pointer events meant for what is below.
    bg.raycastTarget = false;
    bg.SetCornerRadius(36);
    bg.SetColor(ColorExtension::ColorWithRGBA(0x0088E3, 0.9f));
    auto& icon = root.AddComponent<DragFloatIcon>();
    SceneObject& effective = scene.CreateObject("EffectiveRect", &root);
    engine::RectTransform& e = engine::UseRect(effective);
    e.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // The measured area is smaller than the 168 background by (168 - 120) / 2 = 24 on each side,
    // so the icon counts as out of the menu while its rim still covers the edge.
    e.SetSizeDelta({120, 120});
    icon.EffectiveRect = engine::Ref<SceneObject>(&effective);
    if (withIcon) {
      SceneObject& image = scene.CreateObject("Icon", &root);
      engine::RectTransform& ir = engine::UseRect(image);
      ir.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      ir.SetSizeDelta({96, 96});
      // Raised by 16 when a label shares the icon, to leave room below.
      ir.SetAnchoredPosition({0, withText ? 16.0f : 0.0f});
      auto& img = image.AddComponent<engine::Image>();
      img.raycastTarget = false;
      icon.iconImage = engine::Ref<engine::Image>(&img);
    }
    if (withText) {
      SceneObject& label = scene.CreateObject("Name", &root);
      engine::RectTransform& lr = engine::UseRect(label);
      // Beside a picture the label takes the lowest 35 percent, 0.35 * 168 = 58.8 high; alone it
      // fills the whole height. The width is 168 - 16 = 152.
      lr.SetAnchors({0, 0}, {1, withIcon ? 0.35f : 1.0f});
      lr.SetSizeDelta({-16, 0});
      auto& text = label.AddComponent<engine::Text>();
      text.richText = false;  // a device's nickname or a room's name is shown as written
      text.SetFontSize(30);
      text.alignment = engine::TextAnchor::MiddleCenter;
      text.SetColor(engine::Color{1, 1, 1, 1});
    }
    return &root;
  };
}

}  // namespace

// The names must equal the dragTemplateName values set in each InitParams, as OnStartDrag looks
// the icons up by them. Rooms show only a name, openings and furniture only a picture, devices
// both.
void RegisterDragToAddTemplates(engine::TemplateRegistry& registry) {
  registry.Register("DragRoom", FloatIconBuilder("DragRoom", true, false));
  registry.Register("DragOpening", FloatIconBuilder("DragOpening", false, true));
  registry.Register("DragDecoration", FloatIconBuilder("DragDecoration", false, true));
  registry.Register("DragDevice", FloatIconBuilder("DragDevice", true, true));
}

}  // namespace quill
