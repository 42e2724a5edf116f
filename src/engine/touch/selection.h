// Selection by finger: selectables, behaviours that hear their notices, and finger selectors.
//
// A FingerSelector selects the FingerSelectable under a tapped finger (its screen query, with its
// layer mask, found on the hit object or its nearest ancestor) and holds at most one at a time.
// A selectable is selected while at least one selector holds it. It sends the selected notice
// when it becomes selected, and again when a selector re-selects it (the selector's or the
// selectable's `reselect` flag); it sends the deselected notice when the last selector lets it
// go. Notices go to the selectable's `selected` / `deselected` events and to every
// SelectableBehaviour on its object, active or not: a hidden (parked) object still hears them.
//
// Destroying a selector or a selectable drops its links without notices.
#pragma once

#include <vector>

#include "engine/base/events.h"
#include "engine/scene/scene_object.h"
#include "engine/touch/finger.h"
#include "engine/touch/screen_query.h"

namespace engine {

class FingerSelector;

class FingerSelectable : public Component {
 public:
  FingerSelectable() { SetTicks(false); }

  // A selector selecting this one again while it holds it sends the selected notice again.
  bool reselect = false;

  // Held by at least one selector.
  bool isSelected() const;
  // The selectors holding it, in the order they selected it.
  std::vector<FingerSelector*> selectors() const;
  // Deselects it from every selector that holds it (one deselected notice). Nothing when none
  // does.
  void Deselect();

  Event<FingerSelectable&> selected;
  Event<FingerSelectable&> deselected;

 protected:
  void OnDestroy() override;

 private:
  friend class FingerSelector;
  void Notify(bool isSelected);

  std::vector<Ref<FingerSelector>> holders_;
};

// Base of components that hear the notices of the FingerSelectable on their object.
class SelectableBehaviour : public Component {
 public:
  SelectableBehaviour() { SetTicks(false); }
  // The selectable on this object, or null.
  FingerSelectable* fingerSelectable() const { return gameObject().GetComponent<FingerSelectable>(); }

 protected:
  friend class FingerSelectable;
  virtual void OnSelected(FingerSelectable& selectable) {}
  virtual void OnDeselected(FingerSelectable& selectable) {}
};

class FingerSelector : public Component {
 public:
  FingerSelector() { SetTicks(false); }

  // The tap query: layer mask and camera (the main camera unless set).
  ScreenQuery query;
  // A tap that finds no enabled selectable deselects everything this selector holds.
  bool deselectWithNothing = true;
  // Tapping the selectable this selector already holds sends the selected notice again.
  bool reselect = false;

  // Active and enabled selectors of `scene`, in the order they became so.
  static std::vector<FingerSelector*> Instances(Scene& scene);

  // Selects `selectable`, first letting go of the one held before. Null, destroyed or disabled
  // selectables are refused (false). Selecting the one already held re-selects it when either
  // reselect flag is set and otherwise does nothing (true).
  bool Select(FingerSelectable* selectable);
  // Lets go of `selectable`; nothing when it is not held here.
  void Deselect(FingerSelectable* selectable);
  void DeselectAll();
  bool IsSelected(const FingerSelectable* selectable) const;
  // The held selectables (at most one), without destroyed ones.
  std::vector<FingerSelectable*> selection() const;

  // A tap of `finger`: select what is under it, or deselect when nothing is (deselectWithNothing).
  // Fingers that started over the UI are ignored. Called by the touch layer.
  void HandleTap(const Finger& finger);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class FingerSelectable;
  std::vector<Ref<FingerSelectable>> selection_;
};

}  // namespace engine
