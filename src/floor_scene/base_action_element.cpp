/*
 * Routes finger events and selector notices to an element's virtual hooks, and leaves relayout and
 * pull-back to Update. Selection runs in a loop: setIsSelected asks the finger selectors, their
 * notices raise the change event, and the listener added in Awake hands it to SelfSelectDidChange.
 * Registered elements hear taps and holds wherever they land, so each asks ElementUnder whether
 * the finger is its own, and a cache shared within the frame answers repeated questions.
 */
#include "floor_scene/base_action_element.h"

#include <vector>

#include "engine/touch/touch.h"
#include "services/zent_logger.h"

namespace quill {

using engine::Vector2;
using engine::Vector3;

// ---- ZentSelectableBehaviour

void ZentSelectableBehaviour::setIsSelected(bool value) {
  if (value == isSelected_) return;
  // Stored before the selectors are asked, so a listener that writes the same value again returns
  // at the check above.
  isSelected_ = value;
  engine::FingerSelectable* selectable = fingerSelectable();
  if (!selectable) return;
  // A counter, not a flag: a listener may write another element's selection, taking it from 1 to 2
  // and back to 1, and the outer call still counts as code.
  struct Writing {
    Writing() { ++writing_; }
    ~Writing() { --writing_; }
  } writing;
  if (value)
    TryToSelect();
  else
    selectable->Deselect();
}

void ZentSelectableBehaviour::TryToSelect() {
  engine::FingerSelectable* selectable = fingerSelectable();
  if (!selectable) return;
  const uint32_t layerBit = 1u << gameObject().layer();
  for (engine::FingerSelector* selector : engine::FingerSelector::Instances(scene()))
    if (selector->query.layerMask & layerBit) selector->Select(selectable);
}

void ZentSelectableBehaviour::OnSelected(engine::FingerSelectable&) {
  isSelected_ = true;
  selectChangeEvent_.Invoke(&gameObject(), true, writing_ == 0);
}

void ZentSelectableBehaviour::OnDeselected(engine::FingerSelectable&) {
  isSelected_ = false;
  selectChangeEvent_.Invoke(&gameObject(), false, writing_ == 0);
}

// ---- The shared screen query

namespace {

struct QueryEntry {
  const engine::Scene* scene;
  int64_t frame;
  Vector2 point;
  uint32_t mask;
  const engine::Camera* camera;
  engine::Ref<BaseActionElement> element;
  bool hit;
};

std::vector<QueryEntry>& QueryCache() {
  static std::vector<QueryEntry> cache;
  return cache;
}

int64_t& QueryCount() {
  static int64_t count = 0;
  return count;
}

}  // namespace

int64_t BaseActionElement::elementQueryCount() { return QueryCount(); }

BaseActionElement* BaseActionElement::ElementUnder(engine::Scene& scene, const engine::ScreenQuery& query,
                                                   Vector2 screenPoint) {
  const int64_t frame = scene.time().frameCount;
  const engine::Camera* camera = query.camera(scene);
  auto& cache = QueryCache();
  // The first entry speaks for all, since entries of another frame or scene are dropped before one
  // is added. Misses are kept too, so an empty point is not cast again.
  if (!cache.empty() && (cache.front().frame != frame || cache.front().scene != &scene)) cache.clear();
  for (const QueryEntry& e : cache)
    if (e.point == screenPoint && e.mask == query.layerMask && e.camera == camera)
      return e.hit ? e.element.get() : nullptr;
  ++QueryCount();
  BaseActionElement* element = query.Query<BaseActionElement>(scene, screenPoint);
  cache.push_back({&scene, frame, screenPoint, query.layerMask, camera, element, element != nullptr});
  return element;
}

// ---- BaseActionElement

BaseActionElement::BaseActionElement() { SetUpdateOrder(engine::update_order::kElements); }

engine::Rect BaseActionElement::GetRect() {
  // An area of (5, -5, 8, -8) gives a rectangle starting at (-8, -5), 16 wide and 10 high.
  const engine::Vector4 v = IPlanController::ValidAreaFloorRect;
  // (top z, bottom z, right x, left x)
  return engine::Rect{v.w, v.y, v.z - v.w, v.x - v.y};
}

bool BaseActionElement::IsOutsideValidArea(Vector3& correction) {
  const engine::Rect r = GetRect();
  const engine::Vector4 v = IPlanController::ValidAreaFloorRect;
  const float top = v.x, bottom = v.y, right = v.z, left = v.w;
  // Each term is zero inside its edge, otherwise the signed way back: with top 5, a yMax of 7
  // gives -2; with bottom -5, a yMin of -8 gives 3.
  correction.z = (r.yMax() > top ? top - r.yMax() : 0) + (r.yMin() < bottom ? bottom - r.yMin() : 0);
  correction.x = (r.xMax() > right ? right - r.xMax() : 0) + (r.xMin() < left ? left - r.xMin() : 0);
  correction.y = 0;
  return correction.x != 0 || correction.z != 0;
}

void BaseActionElement::CorrectPositionIfNeed(bool immediately) {
  if (!immediately) {
    needCorrectionPosition = true;
    return;
  }
  Vector3 correction;
  if (IsOutsideValidArea(correction)) CorrectPosition(correction);
}

void BaseActionElement::HandlePanGesture(const FingerGesture& gesture, Vector3 panDiff) {
  if (!panGestureHandleDelegate) return;
  // The delegate gets the pan first; the rectangle is then measured, and any overshoot goes
  // through the same delegate as a second pan. It is tested again because the first call may clear
  // it.
  panGestureHandleDelegate(this, gesture, panDiff);
  Vector3 correction;
  if (IsOutsideValidArea(correction) && panGestureHandleDelegate) panGestureHandleDelegate(this, gesture, correction);
}

void BaseActionElement::SetNeedUpdate(bool immediately) {
  needUpdate_ = true;
  if (immediately) LazyUpdate();
}

bool BaseActionElement::isSelected() const {
  const ZentSelectableBehaviour* s = selectable_.get();
  return s && s->isSelected();
}

void BaseActionElement::setIsSelected(bool value) {
  if (ZentSelectableBehaviour* s = selectable()) s->setIsSelected(value);
}

ZentSelectableBehaviour* BaseActionElement::selectable() {
  if (!selectable_) {
    engine::SceneObject& o = gameObject();
    if (!fingerSelectable_) {
      fingerSelectable_ = o.GetComponent<engine::FingerSelectable>();
      if (!fingerSelectable_) fingerSelectable_ = &o.AddComponent<engine::FingerSelectable>();
      // Applies a setCanSelect made before the component existed.
      fingerSelectable_->SetEnabled(canSelect_);
    }
    selectable_ = o.GetComponent<ZentSelectableBehaviour>();
    if (!selectable_) selectable_ = &o.AddComponent<ZentSelectableBehaviour>();
  }
  return selectable_.get();
}

void BaseActionElement::setCanSelect(bool value) {
  canSelect_ = value;
  if (engine::FingerSelectable* f = fingerSelectable_.get()) f->SetEnabled(value);
}

void BaseActionElement::HandleFingerTap(engine::Finger& finger) {
  BaseActionElement* hit = ElementUnder(scene(), screenQuery_, finger.screenPosition);
  // Tested before the finger count, so OnTouchOther also runs while several fingers are down; the
  // element's own tap needs exactly one.
  if (hit != this) {
    OnTouchOther(screenQuery_, finger);
    return;
  }
  if (engine::Touch::Of(scene()).fingerCount() != 1) return;
  ZentLogger::Log("SelfFingerTaped " + ToString());
  if (!OnChildClick(screenQuery_, finger)) SelfFingerTaped();
}

void BaseActionElement::HandleFingerOld(engine::Finger& finger) {
  BaseActionElement* hit = ElementUnder(scene(), screenQuery_, finger.screenPosition);
  if (hit != this) {
    OnTouchOther(screenQuery_, finger);
    return;
  }
  if (finger.swipeScreenDelta().magnitude() > kLongPressSlop || engine::Touch::Of(scene()).fingerCount() != 1) return;
  if (finger.snapshotDuration() < kLongPressSeconds) {
    // At 0.3 s the finger is put back to not held, so it is asked again until 0.5 s is reached.
    finger.held = false;
    return;
  }
  // Within the slop a finger can slide in from a neighbour, so its start point must hit this
  // element too.
  if (ElementUnder(scene(), screenQuery_, finger.startScreenPosition) != hit) return;
  ZentLogger::Log("SelfFingerLongPressed " + ToString());
  if (!OnChildLongPress(screenQuery_, finger)) SelfFingerLongPressed();
}

void BaseActionElement::SelectDidChange(engine::SceneObject* obj, bool isSelected) {
  if (obj == &gameObject()) SelfSelectDidChange(isSelected);
}

void BaseActionElement::Awake() {
  ZentSelectableBehaviour* s = selectable();
  selectListener_ = s->selectChangeEvent().Add([this](engine::SceneObject* obj, bool value, bool byFinger) {
    // Set before the hook runs, so SelfSelectDidChange can read how the change was made.
    if (obj == &gameObject()) lastSelectionByFinger_ = byFinger;
    SelectDidChange(obj, value);
  });
}

void BaseActionElement::RegisterFingerEvents(bool add) {
  engine::Touch& touch = engine::Touch::Of(scene());
  // Removing first keeps a repeated add from leaving two listeners; id 0 marks none.
  touch.fingerTap.Remove(tapListener_);
  touch.fingerHeld.Remove(heldListener_);
  tapListener_ = heldListener_ = 0;
  if (!add) return;
  tapListener_ = touch.fingerTap.Add([this](engine::Finger& f) { HandleFingerTap(f); });
  heldListener_ = touch.fingerHeld.Add([this](engine::Finger& f) { HandleFingerOld(f); });
}

void BaseActionElement::OnEnable() {
  if (shouldRegisterFingerEvents()) RegisterFingerEvents(true);
}

void BaseActionElement::OnDisable() {
  // Goes by the ids, since shouldRegisterFingerEvents may answer differently than it did on
  // enabling.
  if (tapListener_ || heldListener_) RegisterFingerEvents(false);
}

void BaseActionElement::OnDestroy() {
  // The listener captures this element, so it must leave the event before the element goes.
  if (ZentSelectableBehaviour* s = selectable_.get()) s->selectChangeEvent().Remove(selectListener_);
  selectListener_ = 0;
}

void BaseActionElement::Update() {
  // Layout comes before the position check, which then measures the new rectangle. The flag falls
  // after LazyUpdate, so a mark made inside it brings no further pass.
  if (needUpdate_) {
    LazyUpdate();
    needUpdate_ = false;
  }
  if (needCorrectionPosition) {
    Vector3 correction;
    if (IsOutsideValidArea(correction)) CorrectPosition(correction);
    needCorrectionPosition = false;
  }
}

}  // namespace quill
