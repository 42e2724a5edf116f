/*
 * Keeps links in both directions between selectors and selectables: selection_ on one side,
 * holders_ on the other. A tap enters through HandleTap, which queries for a selectable and goes
 * on to Select or DeselectAll. Select and Deselect update both lists before they call Notify, so
 * listeners see the new state. Enabling a selector registers it with the scene's touch layer.
 */
#include "engine/touch/selection.h"

#include <algorithm>

#include "engine/touch/touch.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// FingerSelectable

bool FingerSelectable::isSelected() const {
  // A reference to a destroyed selector reads false, so leftover entries do not count as holders.
  return std::any_of(holders_.begin(), holders_.end(), [](const auto& h) { return static_cast<bool>(h); });
}

std::vector<FingerSelector*> FingerSelectable::selectors() const {
  std::vector<FingerSelector*> out;
  for (const auto& h : holders_)
    if (FingerSelector* s = h.get()) out.push_back(s);
  return out;
}

void FingerSelectable::Deselect() {
  // Walks a copy, because each Deselect erases from holders_. With two holders the first call
  // still leaves one, so only the second sends the notice.
  for (FingerSelector* s : selectors()) s->Deselect(this);
}

void FingerSelectable::OnDestroy() {
  // Erases the links directly, since going through Deselect would send notices from an object
  // being destroyed.
  for (FingerSelector* s : selectors()) std::erase_if(s->selection_, [this](const auto& r) { return !r || r.get() == this; });
  holders_.clear();
}

void FingerSelectable::Notify(bool isSelected) {
  // Behaviours are collected first: a notice may add or remove components.
  std::vector<Ref<SelectableBehaviour>> behaviours;
  for (const auto& c : gameObject().components())
    if (auto* b = dynamic_cast<SelectableBehaviour*>(c.get())) behaviours.emplace_back(b);
  // A listener may destroy this selectable, so it is checked again before each behaviour;
  // behaviours destroyed on the way are skipped.
  const Ref<FingerSelectable> self(this);
  (isSelected ? selected : deselected).Invoke(*this);
  for (const auto& ref : behaviours) {
    if (!self) return;
    if (SelectableBehaviour* b = ref.get()) isSelected ? b->OnSelected(*this) : b->OnDeselected(*this);
  }
}

// ---------------------------------------------------------------------------------------------
// FingerSelector

std::vector<FingerSelector*> FingerSelector::Instances(Scene& scene) { return Touch::Of(scene).selectors(); }

bool FingerSelector::IsSelected(const FingerSelectable* selectable) const {
  if (!selectable) return false;
  return std::any_of(selection_.begin(), selection_.end(), [&](const auto& r) { return r.get() == selectable; });
}

std::vector<FingerSelectable*> FingerSelector::selection() const {
  std::vector<FingerSelectable*> out;
  for (const auto& r : selection_)
    if (FingerSelectable* s = r.get()) out.push_back(s);
  return out;
}

bool FingerSelector::Select(FingerSelectable* selectable) {
  if (!selectable || !selectable->alive() || !selectable->enabled()) return false;
  if (IsSelected(selectable)) {
    // The links already exist, so only the notice is repeated and both lists stay as they are.
    if (reselect || selectable->reselect) selectable->Notify(true);
    return true;
  }
  // The old selection goes first, so its deselected notice comes before the new selected one.
  for (FingerSelectable* other : selection()) Deselect(other);
  const Ref<FingerSelectable> target(selectable);
  if (!target) return false;  // a deselected notice destroyed it
  selection_.push_back(target);
  // Must be read before this selector joins the holders, or it would never be true. A second
  // selector joining later sends no notice.
  const bool first = !selectable->isSelected();
  selectable->holders_.emplace_back(this);
  if (first) selectable->Notify(true);
  return true;
}

void FingerSelector::Deselect(FingerSelectable* selectable) {
  // Also covers null, which IsSelected reports as not held.
  if (!IsSelected(selectable)) return;
  std::erase_if(selection_, [&](const auto& r) { return !r || r.get() == selectable; });
  std::erase_if(selectable->holders_, [this](const auto& h) { return !h || h.get() == this; });
  // Other selectors may still hold it, in which case nothing is sent.
  if (!selectable->isSelected()) selectable->Notify(false);
}

void FingerSelector::DeselectAll() {
  for (FingerSelectable* s : selection()) Deselect(s);
  selection_.clear();
}

void FingerSelector::HandleTap(const Finger& finger) {
  if (finger.startedOverGui || finger.hover) return;
  FingerSelectable* hit = query.Query<FingerSelectable>(scene(), finger.screenPosition);
  // A disabled selectable counts as nothing hit, so the tap goes on to the deselect below.
  if (hit && hit->enabled()) {
    Select(hit);
    return;
  }
  if (deselectWithNothing) DeselectAll();
}

void FingerSelector::OnEnable() { Touch::Of(scene()).AddSelector(*this); }
void FingerSelector::OnDisable() { Touch::Of(scene()).RemoveSelector(*this); }

void FingerSelector::OnDestroy() {
  // The selectables lose this holder without a notice, even when it was their last one.
  for (FingerSelectable* s : selection()) std::erase_if(s->holders_, [this](const auto& h) { return !h || h.get() == this; });
  selection_.clear();
}

}  // namespace engine
