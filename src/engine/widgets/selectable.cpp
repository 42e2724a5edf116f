/*
 * Turns pointer and selection events into a visual state, and builds buttons, grouped toggles and
 * sliders on top of it. Event handlers only change flags or the pointer count and then call
 * RefreshState, which derives the state through Compute and shows it through DoStateTransition.
 * Toggle and Slider funnel their value changes through a Set method that updates the visuals
 * before raising the event. Toggles register with their group while enabled, and the group
 * switches the others off when one goes on.
 */
#include "engine/widgets/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/widgets/canvas.h"
#include "engine/widgets/ui_system.h"

namespace engine {

Color ColorBlock::ColorFor(SelectionState state) const {
  Color c = normalColor;
  switch (state) {
    case SelectionState::Normal: c = normalColor; break;
    case SelectionState::Highlighted: c = highlightedColor; break;
    case SelectionState::Pressed: c = pressedColor; break;
    case SelectionState::Selected: c = selectedColor; break;
    case SelectionState::Disabled: c = disabledColor; break;
  }
  return c * colorMultiplier;
}

// ---- Selectable --------------------------------------------------------------------------------

bool Selectable::IsInteractable() const { return interactable_ && GroupsInteractable(gameObject()); }

// Turning it on recomputes the state, which may still be Disabled because of a canvas group.
// Turning it off sets flags and state before the deselection, so the OnDeselect that follows finds
// Disabled already in place and starts no second transition.
void Selectable::SetInteractable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  if (value) {
    RefreshState();
    return;
  }
  isPointerDown_ = hasSelection_ = false;
  state_ = SelectionState::Disabled;
  if (isActiveAndEnabled()) DoStateTransition(state_, true);
  if (UiSystem::Of(scene()).selected() == &gameObject()) UiSystem::Of(scene()).SetSelected(nullptr);
}

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return gameObject().GetComponentOfKind<Graphic>();
}

// The order of the tests is the priority: a pressed control that is also selected and hovered
// shows Pressed.
SelectionState Selectable::Compute() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (isPointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointersInside_ > 0) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

// An instant refresh shows the state even when it has not changed, which OnEnable relies on. While
// inactive, the state is recorded but not shown.
void Selectable::RefreshState(bool instant) {
  const SelectionState next = Compute();
  if (next == state_ && !instant) return;
  state_ = next;
  if (isActiveAndEnabled()) DoStateTransition(state_, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (transition != SelectableTransition::ColorTint) return;
  if (Graphic* g = target()) g->CrossFadeTint(colors.ColorFor(state), colors.fadeDuration, instant);
}

void Selectable::Select() {
  if (IsInteractable()) UiSystem::Of(scene()).SetSelected(&gameObject());
}

void Selectable::OnEnable() { RefreshState(true); }

// Forgets presses, hovers and selection, whose closing events may not reach a disabled component.
// Normal is set directly because Compute could answer Disabled; OnEnable computes the real state
// again.
void Selectable::OnDisable() {
  pointersInside_ = 0;
  isPointerDown_ = hasSelection_ = false;
  state_ = SelectionState::Normal;
  DoStateTransition(state_, true);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  // A count, not a flag: with two fingers inside, one leaving must not end the highlight.
  ++pointersInside_;
  RefreshState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  // OnDisable resets the count while a pointer may still be inside, so a later exit can find it at
  // 0.
  pointersInside_ = std::max(0, pointersInside_ - 1);
  RefreshState();
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  isPointerDown_ = true;
  RefreshState();
}

// Clears the press without asking IsInteractable, so a control disabled by a group in mid-press
// does not stay pressed.
void Selectable::OnPointerUp(PointerEventData&) {
  isPointerDown_ = false;
  RefreshState();
}

void Selectable::OnSelect() {
  if (!IsInteractable()) return;
  hasSelection_ = true;
  RefreshState();
}

void Selectable::OnDeselect() {
  hasSelection_ = false;
  RefreshState();
}

// ---- Button ------------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// ---- Toggle ------------------------------------------------------------------------------------

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) g->Register(*this);
  ShowGraphic();
}

// Leaving the group while disabled means this toggle no longer counts as the one that is on.
void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.get()) g->Unregister(*this);
  Selectable::OnDisable();
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get()) old->Unregister(*this);
  group_ = group;
  if (group && isActiveAndEnabled()) {
    group->Register(*this);
    if (isOn_) group->NotifyToggleOn(*this);
  }
}

// The value is stored before the group is told, and the group switches the others off before this
// toggle raises its own event. Listeners therefore hear the old toggle's false first and the new
// one's true after it.
void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  ToggleGroup* g = group_.get();
  if (g && !value && !g->allowSwitchOff && isActiveAndEnabled()) {
    // The group needs one toggle on: this one may only go off when another is on.
    bool otherOn = false;
    for (Toggle* t : g->toggles()) otherOn = otherOn || (t != this && t->isOn_);
    if (!otherOn) return;
  }
  isOn_ = value;
  if (g && value && isActiveAndEnabled()) g->NotifyToggleOn(*this, notify);
  ShowGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

// Builds a fresh list without the refs that give null, so callers can walk it while listeners join
// or leave the group.
std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (const auto& t : toggles_)
    if (Toggle* p = t.get()) out.push_back(p);
  return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn()) out.push_back(t);
  return out;
}

// Lifts the rule for the loop, because Set would otherwise refuse to switch off the last toggle
// that is on.
void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool keep = allowSwitchOff;
  allowSwitchOff = true;
  for (Toggle* t : toggles()) t->Set(false, notify);
  allowSwitchOff = keep;
}

// Writes the flag directly instead of going through Set, and so repeats its graphic update and
// event here. Without notify the others go off silently too.
void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  for (Toggle* t : toggles()) {
    if (t == &toggle || !t->isOn_) continue;
    t->isOn_ = false;
    t->ShowGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::Register(Toggle& t) {
  for (const auto& r : toggles_)
    if (r.get() == &t) return;
  toggles_.emplace_back(&t);
}

// Also drops refs that have become null.
void ToggleGroup::Unregister(Toggle& t) {
  std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == &t; });
}

// ---- Slider ------------------------------------------------------------------------------------

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed range works: from 10 to 0, the value 5 gives
  // -5 / -10 = 0.5.
  if (maxValue == minValue) return 0;
  return Mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::Set(float v, bool notify) {
  // Sorting the ends lets minValue lie above maxValue.
  const float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

// Only the anchors along the slide axis change. At t = 0.25 the fill spans 0 to 0.25 and the
// handle sits at 0.25; reversed, the fill spans 0.75 to 1 and the handle sits at 0.75.
void Slider::UpdateVisuals() {
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int i = horizontal ? 0 : 1;
  const float t = normalizedValue();
  if (SceneObject* fill = fillRect.get()) {
    RectTransform& r = UseRect(*fill);
    Vector2 mn = r.anchorMin(), mx = r.anchorMax();
    mn[i] = reversed ? 1 - t : 0;
    mx[i] = reversed ? 1 : t;
    r.SetAnchors(mn, mx);
  }
  if (SceneObject* handle = handleRect.get()) {
    RectTransform& r = UseRect(*handle);
    Vector2 mn = r.anchorMin(), mx = r.anchorMax();
    mn[i] = mx[i] = reversed ? 1 - t : t;
    r.SetAnchors(mn, mx);
  }
}

void Slider::FollowPointer(Vector2 screen) {
  // The handle's parent is the track the handle slides in; without a handle, this rectangle.
  RectTransform* track = &UseRect(gameObject());
  if (SceneObject* h = handleRect.get(); h && h->parent() && AsRect(*h->parent())) track = AsRect(*h->parent());
  Vector2 local;
  if (!ScreenToLocalPoint(*track, screen, local)) return;
  const Rect r = track->rect();
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const float span = horizontal ? r.width : r.height;
  if (span <= 0) return;
  // Positions beyond the track clamp to its ends. With xMin -50 and width 200, a local x of 0
  // gives 0.25, or 0.75 when reversed.
  float t = Mathf::Clamp01(((horizontal ? local.x : local.y) - (horizontal ? r.xMin() : r.yMin())) / span);
  if (reversed) t = 1 - t;
  SetNormalizedValue(t);
}

// The value jumps to the pointer at the press, without waiting for the drag threshold.
void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (IsInteractable()) FollowPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
  if (IsInteractable()) FollowPointer(data.position);
}

}  // namespace engine
