// Selectables: the state machine behind buttons, toggles, sliders and input fields.
//
// The state follows the pointer and the selection: Disabled when not interactable (its own flag
// or a canvas group above), else Pressed while a pointer is down on it, else Selected while it is
// the UI layer's selected object, else Highlighted while a pointer is over it, else Normal. Every
// state change calls DoStateTransition, which by default fades the target graphic's tint to the
// state's colour; derived classes may override it (calling the base or not).
#pragma once

#include <vector>

#include "engine/base/events.h"
#include "engine/scene/ref.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/ui_events.h"

namespace engine {

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

struct ColorBlock {
  Color normalColor = Color::white;
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;

  Color ColorFor(SelectionState state) const;
};

enum class SelectableTransition { None, ColorTint };

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  Selectable() { SetTicks(false); }

  bool interactable() const { return interactable_; }
  // Leaving interactable deselects it and shows Disabled at once.
  void SetInteractable(bool value);
  // Its own flag and the canvas groups above.
  bool IsInteractable() const;

  SelectableTransition transition = SelectableTransition::ColorTint;
  ColorBlock colors;
  // The graphic tinted by the colour transition; null: the graphic on the same object, if any.
  Ref<Graphic> targetGraphic;
  Graphic* target() const;

  SelectionState currentSelectionState() const { return state_; }
  // Makes it the UI layer's selected object.
  void Select();
  // Recomputes the state (after an outside change such as a canvas group's interactable flag).
  void RefreshState(bool instant = false);

  void OnPointerEnter(PointerEventData&) override;
  void OnPointerExit(PointerEventData&) override;
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;
  void OnSelect() override;
  void OnDeselect() override;
  bool AcceptsSelection() const override { return IsInteractable(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Shows `state`; `instant` skips the fade.
  virtual void DoStateTransition(SelectionState state, bool instant);

  int pointersInside_ = 0;
  bool isPointerDown_ = false;
  bool hasSelection_ = false;

 private:
  SelectionState Compute() const;
  bool interactable_ = true;
  SelectionState state_ = SelectionState::Normal;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;
  void OnPointerClick(PointerEventData&) override;
  // Clicks it from code (ignored when not active or not interactable).
  void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the value changes. In a group that does not allow switching off,
  // turning the last toggle on off is refused.
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  Event<bool> onValueChanged;
  // Shown while on (enabled while on, disabled while off); may be null.
  Ref<Graphic> graphic;

  ToggleGroup* group() const { return group_.get(); }
  // Joins `group` (null leaves the current one); a toggle that is on turns the others off.
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData&) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void ShowGraphic();
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

// At most one toggle on (exactly one unless switching off is allowed).
class ToggleGroup : public Component {
 public:
  ToggleGroup() { SetTicks(false); }
  bool allowSwitchOff = false;
  // Active toggles of the group, in the order they joined.
  std::vector<Toggle*> toggles() const;
  std::vector<Toggle*> ActiveToggles() const;
  bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
  // Turns every toggle off (switch-off rule ignored).
  void SetAllTogglesOff(bool notify = true);
  // Turns the others off when `toggle` turned on.
  void NotifyToggleOn(Toggle& toggle, bool notify = true);

 private:
  friend class Toggle;
  void Register(Toggle& t);
  void Unregister(Toggle& t);
  std::vector<Ref<Toggle>> toggles_;
};

class Slider : public Selectable, public IBeginDragHandler, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  Direction direction = Direction::LeftToRight;
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  // Stretched from the left (or bottom) to the value; may be null.
  Ref<SceneObject> fillRect;
  // Anchored at the value; may be null.
  Ref<SceneObject> handleRect;

  float value() const { return value_; }
  // Clamped (and rounded for whole numbers); raises onValueChanged on change.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }
  Event<float> onValueChanged;

  void OnPointerDown(PointerEventData&) override;
  void OnBeginDrag(PointerEventData&) override {}
  void OnDrag(PointerEventData&) override;

 private:
  void Set(float v, bool notify);
  void FollowPointer(Vector2 screen);
  void UpdateVisuals();
  float value_ = 0;
};

}  // namespace engine
