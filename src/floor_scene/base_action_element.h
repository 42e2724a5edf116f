// The base of every interactive thing on the floor plan (rooms, walls, doors and windows,
// furniture, placed devices): selection through the touch layer's finger selectors, the tap and
// long-press rules for fingers on the element itself, pan forwarding with a pull-back into the
// valid floor area, and a relayout at most once per frame.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/base/events.h"
#include "engine/scene/math.h"
#include "engine/scene/scene_object.h"
#include "engine/touch/selection.h"
#include "engine/touch/screen_query.h"
#include "floor_scene/plan_interfaces.h"

namespace quill {

class BaseActionElement;

// The element's selection state and its one event per change. Hears the notices of the
// FingerSelectable on its object (also while the object is inactive: a parked element can still
// be deselected).
class ZentSelectableBehaviour final : public engine::SelectableBehaviour {
 public:
  // (the element's scene object, isSelected, byFinger): byFinger is true when a finger selector
  // made the change (a tap), false when code wrote isSelected.
  using ZentSelectChangeEvent = engine::Event<engine::SceneObject*, bool, bool>;

  bool isSelected() const { return isSelected_; }
  // Equal to the stored value: nothing. Otherwise stores it; then, with a finger-selectable on the
  // object, selects through every matching finger selector (true) or deselects from every
  // selector holding it (false); the notices raise the event.
  void setIsSelected(bool value);
  // Every finger selector of the scene whose query mask holds this object's layer selects it.
  void TryToSelect();

  ZentSelectChangeEvent& selectChangeEvent() { return selectChangeEvent_; }

 protected:
  void OnSelected(engine::FingerSelectable& selectable) override;
  void OnDeselected(engine::FingerSelectable& selectable) override;
  void OnDestroy() override { selectChangeEvent_.Clear(); }

 private:
  bool isSelected_ = false;
  // Inside some element's setIsSelected: the notices then come from code, not from a finger (also
  // for another element a selector lets go of).
  static inline int writing_ = 0;
  ZentSelectChangeEvent selectChangeEvent_;
};

// Marks a child object of an element as a touch target of its own: `parent` is the element's
// object, `targe` the child the touch means.
class TouchTarget final : public engine::Component {
 public:
  TouchTarget() { SetTicks(false); }
  engine::Ref<engine::SceneObject> parent;
  engine::Ref<engine::SceneObject> targe;
};

class BaseActionElement : public engine::Component {
 public:
  using PanGestureHandleDelegate =
      std::function<void(BaseActionElement* actionElement, const FingerGesture& gesture, engine::Vector3 panDiff)>;
  using SelectedDidChangeDelegate = std::function<void(BaseActionElement* actionElement, bool isSelected)>;

  // Below this many seconds down a held finger is asked again next frame.
  static constexpr float kLongPressSeconds = 0.5f;
  // Pixels a finger may move from its start and still long-press.
  static constexpr float kLongPressSlop = 5;

  BaseActionElement();
  ~BaseActionElement() override = default;

  // ---- Overridable behaviour
  virtual bool CanHandlePanGesture() { return true; }
  // On the floor plane: x = x, y = z. The base: the valid area itself.
  virtual engine::Rect GetRect();
  virtual void CorrectPositionIfNeed(bool immediately);
  virtual void CorrectPosition(engine::Vector3 correction) {}
  virtual void HandlePanGesture(const FingerGesture& gesture, engine::Vector3 panDiff);
  virtual bool shouldRegisterFingerEvents() const { return false; }
  virtual void OnTouchOther(const engine::ScreenQuery& query, engine::Finger& finger) {}
  virtual bool OnChildClick(const engine::ScreenQuery& query, engine::Finger& finger) { return false; }
  virtual bool OnChildLongPress(const engine::ScreenQuery& query, engine::Finger& finger) { return false; }
  virtual void LazyUpdate() {}
  virtual void SelfFingerTaped() {}
  virtual void SelfFingerLongPressed() {}
  virtual void SelfSelectDidChange(bool isSelected) {}

  // ---- Operations
  bool needUpdate() const { return needUpdate_; }
  bool needCorrectionPosition = false;
  // Marks a relayout for the next frame; with `immediately` also lays out now (the mark stays).
  void SetNeedUpdate(bool immediately);
  void LazyCheckPosition() { needCorrectionPosition = true; }

  bool isSelected() const;
  void setIsSelected(bool value);
  // Made on first read together with the finger-selectable component.
  ZentSelectableBehaviour* selectable();
  engine::FingerSelectable* fingerSelectable() const { return fingerSelectable_.get(); }

  bool canSelect() const { return canSelect_; }
  void setCanSelect(bool value);

  // True when GetRect() leaves the valid floor area; `correction` brings it back (y = 0).
  bool IsOutsideValidArea(engine::Vector3& correction);

  // The touch layer's tap and held handlers (registered while active for elements that ask).
  void HandleFingerTap(engine::Finger& finger);
  void HandleFingerOld(engine::Finger& finger);
  // Listener of the own selection event.
  void SelectDidChange(engine::SceneObject* obj, bool isSelected);
  // Whether the last selection change came from a finger.
  bool lastSelectionByFinger() const { return lastSelectionByFinger_; }

  const engine::ScreenQuery& screenQuery() const { return screenQuery_; }

  // The element under `screenPoint` through the main camera: one ray cast per point and frame,
  // shared by every element asking in that frame.
  static BaseActionElement* ElementUnder(engine::Scene& scene, const engine::ScreenQuery& query,
                                         engine::Vector2 screenPoint);
  // Ray casts ElementUnder made since the program started (for tests).
  static int64_t elementQueryCount();

  PanGestureHandleDelegate panGestureHandleDelegate;
  SelectedDidChangeDelegate selectedDidChangeDelegate;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void RegisterFingerEvents(bool add);

  bool needUpdate_ = false;
  bool canSelect_ = true;
  engine::Ref<engine::FingerSelectable> fingerSelectable_;
  engine::Ref<ZentSelectableBehaviour> selectable_;
  engine::ScreenQuery screenQuery_;
  ZentSelectableBehaviour::ZentSelectChangeEvent::Id selectListener_ = 0;
  bool lastSelectionByFinger_ = false;
  engine::Event<engine::Finger&>::Id tapListener_ = 0;
  engine::Event<engine::Finger&>::Id heldListener_ = 0;
};

}  // namespace quill
