// Drag-to-add from the pick menu: the press-and-drag handle inside each item (DraggableItem), the
// floating icon's component (DragFloatIcon) and the listeners that turn the handle's reports into
// elements on the current floor (DragItemListene and one listener per content kind).
//
// A press held 0.2 s (on the scene's fixed tick) picks the item up as a floating icon; a single
// move of more than 3 pixels before that hands the gesture to the list. While the icon overlaps
// the menu nothing is created; when it leaves, the real element is made under the finger and
// every move is one step of the controller's drag of that kind. Releasing outside the menu drops
// it (one undo step for rooms, openings and furniture); releasing over the menu removes it.
//
// The implicit undo record a creation opens stays open while the element exists (also while the
// finger is back over the menu), so that however often the finger leaves and re-enters, the drop
// is one undo step and a cancel leaves none.
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app_controller/pick_menu_items.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/ui_events.h"
#include "floor_scene/plan_interfaces.h"

namespace quill {

class BaseActionElement;
class DecorationElement;
class DeviceElement;
class OpeningElement;
class RoomController;
class RoomModel;

class DraggableItem final : public engine::Component,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler,
                            public engine::IBeginDragHandler,
                            public engine::IDragHandler,
                            public engine::IEndDragHandler {
 public:
  class IDragListener {
   public:
    virtual ~IDragListener() = default;
    virtual bool CheckItemAvailable(const std::string& id, bool needShowAlert) = 0;
    virtual engine::SceneObject* OnStartDrag(const std::string& id, engine::Vector2 pos2d, engine::SceneObject* parent) = 0;
    virtual void OnDrag(const std::string& id, engine::Vector2 pos2d, bool isInMenu) = 0;
    virtual void OnEndDrag(const std::string& id, engine::Vector2 pos2d, bool isInMenu) = 0;
    virtual void OnIconExitMenu(const std::string& id, engine::Vector2 pos2d) = 0;
    virtual void OnIconClickMenu(const std::string& id) = 0;
    virtual void OnIconEnterMenu(const std::string& id) = 0;
    virtual void OnModelEnterMenu(const std::string& id) = 0;
    // Ends the drag of `id` as a cancel: the element made for it goes, and no undo step stays.
    virtual void OnForceCancel(const std::string& id) = 0;
  };

  static constexpr const char* TAG = "DrageableItem: ";
  static constexpr float PRESS_MIN_TIME = 0.2f;
  static constexpr float PRESS_MAX_MOVE = 3;
  // Ticks add up in float: the press counts as long once within this of the time.
  static constexpr float kPressTimeTolerance = 1e-4f;

  DraggableItem() = default;

  engine::Ref<engine::SceneObject> dragTemplate;
  // The area that counts as the menu.
  engine::Ref<engine::SceneObject> MenuTransform;
  bool AutoHiddenIcon = true;
  // Runs when a press is recognised or released as a tap; the row binds the handle there.
  std::function<void()> OnItemPressedAction;
  // The menu told of the drag's start and end (to freeze its reloads meanwhile).
  std::function<void(DraggableItem* handle)> dragStateChanged;

  void Init(std::string id, std::weak_ptr<IDragListener> listener);
  const std::string& ID() const { return _id; }
  void RestMenuRect(engine::SceneObject* transform) { MenuTransform = engine::Ref<engine::SceneObject>(transform); }
  void RestDragIcon(engine::SceneObject* icon) {
    if (icon) dragTemplate = engine::Ref<engine::SceneObject>(icon);
  }

  // A rectangle's corners in screen pixels (screen-space canvas) as (x, y, width, height).
  static engine::Rect GetScreenRect(engine::SceneObject& rect);
  // Strict overlap of two screen rectangles.
  static bool CheckForOverlap(const engine::Rect& icon, const engine::Rect& menu);
  // Left and bottom edges are inside, right and top edges outside.
  static bool PointInMenu(engine::Vector2 p, const engine::Rect& menu);

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

  // Ends a drag under way as a cancel, or forgets a press; nothing when idle.
  void CancelDrag();

  bool isPressStart() const { return _isPressStart; }
  bool isDragging() const { return _isDragging; }
  bool isIgnoreTouchEvent() const { return _isIgnoreTouchEvent; }
  float pressTime() const { return _pressTime; }
  engine::SceneObject* dragObj() const { return _dragObj.get(); }
  bool isOverlapsWithMenu() const { return _isOverlapsWithMenu; }

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  void StartDrag(engine::Vector2 p);
  void MoveDrag(engine::Vector2 p);
  void FinishDrag();
  void SetListsEnabled(bool enabled);
  std::shared_ptr<IDragListener> listener() const { return _dragListener.lock(); }

  engine::Ref<engine::SceneObject> _effectiveRect;
  engine::Ref<engine::SceneObject> _dragObj;
  engine::Ref<engine::SceneObject> _parentTransform;
  std::weak_ptr<IDragListener> _dragListener;
  std::string _id;
  engine::Ref<engine::Component> _scrollRect;
  engine::Ref<engine::Component> _listView2;
  bool _isOverlapsWithMenu = true;
  bool _isPointInMenu = true;
  engine::Vector2 _pointDown;
  engine::Vector2 _lastPosition;
  bool _isPressStart = false;
  bool _isDragging = false;
  float _pressTime = 0;
  bool _isIgnoreTouchEvent = false;
};

// The floating icon's parts.
class DragFloatIcon final : public engine::Component {
 public:
  DragFloatIcon() { SetTicks(false); }
  engine::Ref<engine::SceneObject> EffectiveRect;
  engine::Ref<engine::Image> iconImage;
};

// The controller's drag steps the listeners drive, wired once by the editor.
struct DragToAddSteps {
  std::function<void(BaseActionElement*, FingerGestureState, engine::Vector3)> moveRoom;
  std::function<void(BaseActionElement*, FingerGestureState, engine::Vector3)> moveOpening;
  std::function<void(DecorationElement*, FingerGestureState, engine::Vector3)> moveDecoration;
  // (device, step, state): a device from the menu has no room of origin.
  std::function<void(DeviceElement*, engine::Vector3, FingerGestureState)> moveDevice;
  // The current editor's tap hint.
  std::function<void()> showClickToast;
  // A host alert with a title and an empty message.
  std::function<void(const std::string& title)> alert;
  // The current editor refills after a drop.
  std::function<void()> refillRoomOpening;
  std::function<void()> refillDevices;
};

class DragItemListene : public DraggableItem::IDragListener {
 public:
  std::string TAG = "DragItem: ";
  std::map<std::string, std::shared_ptr<BasePickMenuRowSubItem>> subItemMap;
  engine::Vector3 dragPosition3d;
  std::string dragTemplateName;
  float realObjHeight = 0;
  std::function<void()> dragBeginDelegate;
  // The end action (the room, furniture guides).
  std::function<void()> endDelegate;
  DragToAddSteps steps;

  void SetDataSurce(const BaseCollectionViewDataSource& dataSource);
  engine::Vector3 ConvertPosition2dTo3d(engine::Vector2 pos2d) const;
  void showPickMenuClickToast();

  bool CheckItemAvailable(const std::string& id, bool needShowAlert) override;
  engine::SceneObject* OnStartDrag(const std::string& id, engine::Vector2 pos2d, engine::SceneObject* parent) override;
  void OnDrag(const std::string& id, engine::Vector2 pos2d, bool isInMenu) override;
  void OnEndDrag(const std::string& id, engine::Vector2 pos2d, bool isInMenu) override;
  void OnIconExitMenu(const std::string& id, engine::Vector2 pos2d) override;
  void OnIconClickMenu(const std::string& id) override;
  void OnIconEnterMenu(const std::string& id) override {}
  void OnModelEnterMenu(const std::string& id) override;
  void OnForceCancel(const std::string& id) override;

  // The item being dragged (kept across refills) and whether the finger is outside the menu.
  const std::shared_ptr<BasePickMenuRowSubItem>& draggingItem() const { return draggingItem_; }
  bool isOutOffMenu() const { return _isOutOffMenu; }
  // The real element of the current drag, or null.
  virtual BaseActionElement* realElement() const = 0;

 protected:
  virtual void InitParams() = 0;
  // The floor's count has reached the kind's limit (the alert title in `title`).
  virtual bool AtLimit(std::string& title) const { return false; }
  virtual void OnDragObjectCreate(engine::SceneObject& dragObj, const BasePickMenuRowSubItem& item) = 0;
  virtual void OnMoveEvent(FingerGestureState state, engine::Vector3 diff) = 0;
  virtual void OnCancelDrag(const BasePickMenuRowSubItem& item) = 0;
  virtual void CreateRealObj(const BasePickMenuRowSubItem& item) = 0;
  virtual void OnDragBackToMenu() = 0;
  // Rooms, openings and furniture: the implicit undo record of the element's creation.
  void OpenRecord();
  void RecordStep();
  void DropRecord();
  // Whether the element just dropped left the valid floor area.
  static bool OutsideValidArea(BaseActionElement& element);
  static FloorDisplayer* View();

  bool _isOutOffMenu = false;
  bool _hasInitParams = false;
  bool recordOpen_ = false;

 private:
  std::shared_ptr<BasePickMenuRowSubItem> Find(const std::string& id) const;
  std::shared_ptr<engine::SceneObject> unused_;
  const engine::TemplateBuilder* _dragTemplate = nullptr;
  std::shared_ptr<BasePickMenuRowSubItem> draggingItem_;
  std::string draggingId_;
};

class DragRoomListener final : public DragItemListene {
 public:
  engine::Ref<RoomController> _dragObjectIn3D;
  BaseActionElement* realElement() const override;

 protected:
  void InitParams() override;
  bool AtLimit(std::string& title) const override;
  void OnDragObjectCreate(engine::SceneObject& dragObj, const BasePickMenuRowSubItem& item) override;
  void OnMoveEvent(FingerGestureState state, engine::Vector3 diff) override;
  void OnCancelDrag(const BasePickMenuRowSubItem& item) override;
  void CreateRealObj(const BasePickMenuRowSubItem& item) override;
  void OnDragBackToMenu() override;
};

class DragOpeningListener final : public DragItemListene {
 public:
  engine::Ref<OpeningElement> _dragObjectIn3D;
  BaseActionElement* realElement() const override;

 protected:
  void InitParams() override;
  bool AtLimit(std::string& title) const override;
  void OnDragObjectCreate(engine::SceneObject& dragObj, const BasePickMenuRowSubItem& item) override;
  void OnMoveEvent(FingerGestureState state, engine::Vector3 diff) override;
  void OnCancelDrag(const BasePickMenuRowSubItem& item) override;
  void CreateRealObj(const BasePickMenuRowSubItem& item) override;
  void OnDragBackToMenu() override;
};

class DragDecorationListener final : public DragItemListene {
 public:
  engine::Ref<DecorationElement> _dragObjectIn3D;
  BaseActionElement* realElement() const override;

 protected:
  void InitParams() override;
  bool AtLimit(std::string& title) const override;
  void OnDragObjectCreate(engine::SceneObject& dragObj, const BasePickMenuRowSubItem& item) override;
  void OnMoveEvent(FingerGestureState state, engine::Vector3 diff) override;
  void OnCancelDrag(const BasePickMenuRowSubItem& item) override;
  void CreateRealObj(const BasePickMenuRowSubItem& item) override;
  void OnDragBackToMenu() override;
};

class DragDeviceListener final : public DragItemListene {
 public:
  engine::Ref<DeviceElement> _dragObjectIn3D;
  BaseActionElement* realElement() const override;
  // The controller's outcome of a device drop (ours or another drag's).
  void OnAddResult(RoomModel* newRoom, DeviceElement* deviceElement, bool isAdded);

 protected:
  void InitParams() override;
  void OnDragObjectCreate(engine::SceneObject& dragObj, const BasePickMenuRowSubItem& item) override;
  void OnMoveEvent(FingerGestureState state, engine::Vector3 diff) override;
  void OnCancelDrag(const BasePickMenuRowSubItem& item) override;
  void CreateRealObj(const BasePickMenuRowSubItem& item) override;
  void OnDragBackToMenu() override;
};

// The floating-icon templates.
void RegisterDragToAddTemplates(engine::TemplateRegistry& registry);

}  // namespace quill
