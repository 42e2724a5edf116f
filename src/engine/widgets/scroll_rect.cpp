/*
 * Moves a content rectangle inside a view rectangle, by pointer drags, by velocity and by
 * normalized position. Drags place the content directly; LateUpdate runs the spring back and the
 * inertia while no drag is on, and samples the velocity during one. Both ask CalculateOffset how
 * far the content leaves the view uncovered, and both finish in SetContentAnchoredPosition. Bounds
 * are compared in the view's local space. OnDrag has an effect only after OnBeginDrag has recorded
 * the two start positions it adds to.
 */
#include "engine/widgets/scroll_rect.h"

#include <cmath>

#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"

namespace engine {

namespace {

// The resistance to a pull past an end: it grows with the pull, stays below viewSize and keeps the
// pull's sign. With viewSize 100, a pull of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring toward `target` (the usual smooth-damp step).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float result = target + (change + temp) * exp;
  // A step that passes the target lands on it with zero velocity, so the spring does not swing.
  if ((target - current > 0) == (result > target)) {
    result = target;
    velocity = dt > 0 ? (result - target) / dt : 0;
  }
  return result;
}

}  // namespace

ScrollRect::ScrollRect() = default;

RectTransform* ScrollRect::contentRect() const {
  SceneObject* c = content.get();
  return c ? AsRect(*c) : nullptr;
}

RectTransform& ScrollRect::viewRect() const {
  if (SceneObject* v = viewport.get()) return UseRect(*v);
  return UseRect(gameObject());
}

ScrollRect::Bounds2 ScrollRect::ViewBounds() const {
  const Rect r = viewRect().rect();
  return {r.min(), r.max()};
}

ScrollRect::Bounds2 ScrollRect::ContentBounds() const {
  RectTransform* c = contentRect();
  if (!c) return {};
  RectTransform& view = viewRect();
  Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
  for (const Vector3& w : c->WorldCorners()) {
    // The corners pass through world space, so scaled or rotated content still gets an upright box
    // in view units.
    const Vector2 p = ToVector2(view.InverseTransformPoint(w));
    lo = Vector2::Min(lo, p);
    hi = Vector2::Max(hi, p);
  }
  return {lo, hi};
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted || !contentRect()) return offset;
  const Bounds2 view = ViewBounds();
  Bounds2 b = ContentBounds();
  // Content smaller than the view behaves as if it were as large, around its pivot.
  const Vector2 pivot = contentRect()->pivot();
  for (int i = 0; i < 2; ++i) {
    // A view 100 wide over content 60 wide has an excess of 40; with pivot 0.25 the box grows by
    // 10 at its min side and 30 at its max side.
    const float excess = (view.max[i] - view.min[i]) - (b.max[i] - b.min[i]);
    if (excess > 0) {
      b.min[i] -= excess * pivot[i];
      b.max[i] += excess * (1 - pivot[i]);
    }
  }
  b.min += delta;
  b.max += delta;
  if (horizontal) {
    if (b.min.x > view.min.x)
      offset.x = view.min.x - b.min.x;
    else if (b.max.x < view.max.x)
      offset.x = view.max.x - b.max.x;
  }
  if (vertical) {
    if (b.max.y < view.max.y)
      offset.y = view.max.y - b.max.y;
    else if (b.min.y > view.min.y)
      offset.y = view.min.y - b.min.y;
  }
  return offset;
}

// A switched-off axis keeps its present coordinate. An unchanged position returns before the event
// is raised.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = contentRect();
  if (!c) return;
  if (!horizontal) position.x = c->anchoredPosition().x;
  if (!vertical) position.y = c->anchoredPosition().y;
  if (position == c->anchoredPosition()) return;
  c->SetAnchoredPosition(position);
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (!isActiveAndEnabled() || !contentRect()) return;
  // From the press, so that the content stays under the finger past the drag threshold.
  Vector2 local;
  if (!ScreenToLocalPoint(viewRect(), data.pressPosition, local)) return;
  pointerStart_ = local;
  contentStart_ = contentRect()->anchoredPosition();
  velocity_ = {};
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || !isActiveAndEnabled() || !contentRect()) return;
  Vector2 local;
  if (!ScreenToLocalPoint(viewRect(), data.position, local)) return;
  // Measured from the drag's start, not from the last event, so clamping and resistance do not add
  // up over the drag.
  Vector2 position = contentStart_ + (local - pointerStart_);
  const Vector2 offset = CalculateOffset(position - contentRect()->anchoredPosition());
  position += offset;
  // The position now lies at the end itself. The offset points back inward, so subtracting its
  // resisted size restores part of the overshoot: 100 too far in a view of 100 shows as about
  // 35.5.
  if (movementType == MovementType::Elastic) {
    const Bounds2 view = ViewBounds();
    for (int i = 0; i < 2; ++i)
      if (offset[i] != 0) position[i] -= RubberDelta(offset[i], view.max[i] - view.min[i]);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  RectTransform* c = contentRect();
  if (!c) return;
  const float dt = scene().time().deltaTime;
  // The velocity sample below divides by dt.
  if (dt <= 0) return;
  const Vector2 offset = CalculateOffset({});
  if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 position = c->anchoredPosition();
    for (int i = 0; i < 2; ++i) {
      if (movementType == MovementType::Elastic && offset[i] != 0) {
        float v = velocity_[i];
        position[i] = SmoothDamp(position[i], position[i] + offset[i], v, elasticity, dt);
        if (std::fabs(v) < 1) v = 0;
        velocity_[i] = v;
      } else if (inertia) {
        // The power of dt makes the slowdown independent of the frame rate: at 0.135, a velocity
        // of 100 has dropped to 13.5 after one second, however many frames that took.
        velocity_[i] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[i]) < 1) velocity_[i] = 0;
        position[i] += velocity_[i] * dt;
      } else {
        velocity_[i] = 0;
      }
    }
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  // Blends toward the newest speed, so a release carries on with the last moments of the drag: at
  // dt 0.02 each frame takes a fifth of the fresh value.
  if (dragging_ && inertia && hasPrevious_) {
    const Vector2 fresh = (c->anchoredPosition() - previousPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, fresh, dt * 10);
  }
  previousPosition_ = c->anchoredPosition();
  hasPrevious_ = true;
}

Vector2 ScrollRect::normalizedPosition() {
  Vector2 out;
  if (!contentRect()) return out;
  const Bounds2 view = ViewBounds();
  const Bounds2 b = ContentBounds();
  for (int i = 0; i < 2; ++i) {
    const float hidden = (b.max[i] - b.min[i]) - (view.max[i] - view.min[i]);
    if (hidden <= 0) continue;
    out[i] = (view.min[i] - b.min[i]) / hidden;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
  SetNormalizedAlong(0, position.x);
  SetNormalizedAlong(1, position.y);
}

// The inverse of normalizedPosition: content 300 and view 100 wide hide 200, so 0.25 puts the
// content's min edge 50 before the view's.
void ScrollRect::SetNormalizedAlong(int axis, float value) {
  RectTransform* c = contentRect();
  if (!c) return;
  const Bounds2 view = ViewBounds();
  const Bounds2 b = ContentBounds();
  const float hidden = (b.max[axis] - b.min[axis]) - (view.max[axis] - view.min[axis]);
  if (hidden <= 0) return;
  const float targetMin = view.min[axis] - value * hidden;
  Vector2 p = c->anchoredPosition();
  p[axis] += targetMin - b.min[axis];
  // SetContentAnchoredPosition would put a switched-off axis back, so both flags are raised for
  // the call and restored after it.
  const bool keepH = horizontal, keepV = vertical;
  horizontal = vertical = true;  // programmatic moves work on either axis
  SetContentAnchoredPosition(p);
  horizontal = keepH;
  vertical = keepV;
}

}  // namespace engine
