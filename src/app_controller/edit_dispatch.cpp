// Element dispatch: the pan and selection handlers of the plan elements by their exact class, the
// room, door and window and furniture selection handlers, and the re-selection after a canvas swap.
#include <typeinfo>

#include "app_controller/app_controller.h"
#include "app_controller/edit_dispatch_editor.h"
#include "engine/scene/transform.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/opening_element.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/wall_element.h"

namespace quill {

namespace {

// Null when the current editor lacks this interface. The handlers below need it to show a menu,
// while hiding one works through the plain plan editor.
IEditDispatchEditor* DispatchEditor(AppController& c) {
  return dynamic_cast<IEditDispatchEditor*>(c.CurrentFloor2DEditor());
}

// Scans for the exact class, so an object of a derived class does not match its base's row. The
// returned pointer leads into the map and holds just as long as the map is not changed.
template <typename Handler>
const Handler* FindByKind(const AppController::ElementKindMap<Handler>& map, const std::type_info& kind) {
  for (const auto& [key, handler] : map)
    if (key == std::type_index(kind)) return &handler;
  return nullptr;
}

}  // namespace

// The table is built on first use and then kept.
const AppController::ElementKindMap<BaseActionElement::PanGestureHandleDelegate>& AppController::panHandlersMap() {
  if (!_panHandlersMap) {
    // Walls have no row: a wall's pan goes through its room element and the wall snapping callback.
    _panHandlersMap.emplace();
    // Wraps a member function so that it can be stored as a plain handler. The result captures
    // this controller, so the table must not outlive it or be handed to another one.
    auto bind = [this](void (AppController::*handler)(BaseActionElement*, const FingerGesture&, engine::Vector3)) {
      return [this, handler](BaseActionElement* e, const FingerGesture& g, engine::Vector3 d) { (this->*handler)(e, g, d); };
    };
    _panHandlersMap->emplace_back(typeid(RoomController), bind(&AppController::RoomElementDidPanned));
    _panHandlersMap->emplace_back(typeid(DeviceElement), bind(&AppController::DeviceElementDidPanned));
    _panHandlersMap->emplace_back(typeid(DecorationElement), bind(&AppController::DecorationElementDidPanned));
    _panHandlersMap->emplace_back(typeid(OpeningElement), bind(&AppController::OpeningElementDidPanned));
  }
  return *_panHandlersMap;
}

// Built on first use like the pan table, but walls do have a row here, because they are selected
// directly.
const AppController::ElementKindMap<AppController::ElementSelectChangedHandler>& AppController::elementSelectChangedActionMap() {
  if (!_elementSelectChangedActionMap) {
    _elementSelectChangedActionMap.emplace();
    auto bind = [this](void (AppController::*handler)(engine::SceneObject*, bool)) {
      return [this, handler](engine::SceneObject* obj, bool selected) { (this->*handler)(obj, selected); };
    };
    _elementSelectChangedActionMap->emplace_back(typeid(RoomController), bind(&AppController::RoomSelectDidChange));
    _elementSelectChangedActionMap->emplace_back(typeid(DeviceElement), bind(&AppController::DeviceElementSelectDidChange));
    _elementSelectChangedActionMap->emplace_back(typeid(WallElement), bind(&AppController::WallSelectDidChangedDelegate));
    _elementSelectChangedActionMap->emplace_back(typeid(DecorationElement), bind(&AppController::DecorationSelectDidChange));
    _elementSelectChangedActionMap->emplace_back(typeid(OpeningElement), bind(&AppController::OpeningElementSelectDidChange));
  }
  return *_elementSelectChangedActionMap;
}

void AppController::DispatchElementPan(BaseActionElement* actionElement, const FingerGesture& gesture, engine::Vector3 panDiff) {
  if (!actionElement) return;
  // typeid of a dereferenced pointer gives the object's real class, and would throw on null, hence
  // the check above. A class without a row is ignored silently.
  if (const auto* handler = FindByKind(panHandlersMap(), typeid(*actionElement))) (*handler)(actionElement, gesture, panDiff);
}

void AppController::DispatchElementSelectChanged(engine::SceneObject* obj, bool isSelected) {
  // The modification check takes the selection off and puts it back: not a user's change.
  if (!obj || checkingModification_) return;
  BaseActionElement* element = obj->GetComponentOfKind<BaseActionElement>();
  if (!element) return;
  // Looks up by the element's real class, not by BaseActionElement, through which it was found.
  if (const auto* handler = FindByKind(elementSelectChangedActionMap(), typeid(*element))) (*handler)(obj, isSelected);
}

void AppController::RoomSelectDidChange(engine::SceneObject* obj, bool isSelected) {
  // Cleared first, so a deselection, or an object without a RoomController, leaves no selected
  // room behind.
  selectedRoomController = {};
  IEditDispatchEditor* editor = DispatchEditor(*this);
  if (isSelected) {
    if (editor) editor->ShowFirstSelectRoomGuideIfNeed(false);
    selectedRoomController = engine::Ref<RoomController>(obj ? obj->GetComponent<RoomController>() : nullptr);
  }
  // The selected room is tracked for each edit target, but the room menu follows it just while the
  // floor itself is edited.
  if (_editTarget != EditTarget::Floor) return;
  if (selectedRoomController) {
    if (editor) editor->ShowMenu(ToolMenuCategory::RoomOperation);
  } else if (IPlanEditor* plan = CurrentFloor2DEditor()) {
    plan->HidenMenu(ToolMenuCategory::RoomOperation);
  }
}

void AppController::OpeningElementSelectDidChange(engine::SceneObject* obj, bool isSelected) {
  if (isSelected) {
    // Its room is found again now, so the menus read a current parent room.
    if (auto* element = obj ? obj->GetComponent<OpeningElement>() : nullptr) findOpeningBelongRoom(element);
    if (IEditDispatchEditor* editor = DispatchEditor(*this)) editor->ShowMenu(ToolMenuCategory::OpeningOperation);
  } else if (IPlanEditor* plan = CurrentFloor2DEditor()) {
    plan->HidenMenu(ToolMenuCategory::OpeningOperation);
  }
}

// Ignores the object it is given and asks the current view for its selected decoration.
// Deselecting clears the highlight of the furniture's room before the menu is hidden.
void AppController::DecorationSelectDidChange(engine::SceneObject*, bool isSelected) {
  if (isSelected) {
    // The room of the selected piece lights up now, not only after a drag.
    if (!floorDisplayers_.empty())
      if (FloorDisplayer* view = currentDisplayer())
        if (DecorationElement* element = view->selectedDecorationElement()) findFurnitureBelongRoom(element);
    if (IEditDispatchEditor* editor = DispatchEditor(*this)) editor->ShowMenu(ToolMenuCategory::DecorationOperation);
    return;
  }
  if (!floorDisplayers_.empty())
    if (FloorDisplayer* view = currentDisplayer()) view->clearFurnitureSelectedRoom();
  if (IPlanEditor* plan = CurrentFloor2DEditor()) plan->HidenMenu(ToolMenuCategory::DecorationOperation);
}

// Gesture states other than the three drag steps become Unknow.
AdsorbTranslateExecutor::TranslateState AppController::TranslateStateByGestureState(FingerGestureState state) {
  using S = AdsorbTranslateExecutor::TranslateState;
  switch (state) {
    case FingerGestureState::Began: return S::Began;
    case FingerGestureState::Executing: return S::Executing;
    case FingerGestureState::Ended: return S::Ended;
    default: return S::Unknow;
  }
}

// Puts the selection back on the room remembered in lastSelectedRoomController, but just while the
// floor is edited. If that room is gone, the room menu is hidden so that it does not stay open
// without a room.
void AppController::selectLastSelectedRoomController() {
  if (_editTarget != EditTarget::Floor) return;
  if (!lastSelectedRoomController) {
    if (IPlanEditor* plan = CurrentFloor2DEditor()) plan->HidenMenu(ToolMenuCategory::RoomOperation);
    return;
  }
  // Selected before the menu is shown, so the menu opens on a room that is already marked.
  lastSelectedRoomController->setIsSelected(true);
  if (IEditDispatchEditor* editor = DispatchEditor(*this)) editor->ShowMenu(ToolMenuCategory::RoomOperation);
}

void AppController::RotateAround(engine::Transform& transform, engine::Vector3 pivotPoint, engine::Vector3 axis, float angle) {
  const engine::Quaternion turn = engine::Quaternion::AngleAxis(angle, axis);
  // Turns the offset from the pivot and adds the pivot back: with pivot (1, 0, 0), position (3, 0,
  // 0) and 180 degrees about y, the offset (2, 0, 0) becomes (-2, 0, 0) and the result is (-1, 0,
  // 0). Pivot and axis are therefore in the parent's space, not the world's.
  transform.SetLocalPosition(pivotPoint + turn * (transform.localPosition() - pivotPoint));
  // The turn stands on the left so that it acts about the parent's axes, like the position above;
  // on the right it would turn about the object's own axes.
  transform.SetLocalRotation(turn * transform.localRotation());
}

}  // namespace quill
