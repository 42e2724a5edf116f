/*
 * Keeps a UI rectangle's size and local position in step with its anchors, pivot and offsets.
 * Nearly all setters pass through Change, which applies the edit, drops the cached size, pushes
 * the new local position with Sync and then lets the children follow. The flow also runs
 * backwards: a move made on the transform itself arrives in OnTransformChanged and rewrites the
 * anchored position. The pushing_ flag separates the two directions, so a pushed position is not
 * read back as an outside move.
 */
#include "engine/widgets/rect_transform.h"

#include <typeinfo>

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

RectTransform::RectTransform(SceneObject& owner) : Transform(owner) {}

RectTransform* RectTransform::parentRect() const {
  SceneObject* p = gameObject().parent();
  return p ? AsRect(*p) : nullptr;
}

Vector2 RectTransform::parentSize() const {
  const RectTransform* p = parentRect();
  return p ? p->size() : Vector2{};
}

Rect RectTransform::rect() const {
  const SceneObject* p = gameObject().parent();
  const Transform* pt = p ? &p->transform() : nullptr;
  // Reparenting does not pass through Change, so the cache also remembers which parent transform
  // it was computed against.
  if (!sizeValid_ || pt != sizeParent_) {
    size_ = Mul(parentSize(), anchorMax_ - anchorMin_) + sizeDelta_;
    sizeParent_ = pt;
    sizeValid_ = true;
  }
  return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y};
}

// The point in the parent's space that anchored_ is measured from. For a 200-wide parent with
// pivot 0.5, anchors 0 to 1 and own pivot 0.5, it is -100 + 200 * 0.5 = 0. Without a parent
// rectangle it is the origin, so the anchored position equals the local one.
Vector2 RectTransform::AnchorReference() const {
  const RectTransform* p = parentRect();
  if (!p) return {};
  const Rect pr = p->rect();
  const Vector2 anchor = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
  return pr.position() + Mul(pr.size(), anchor);
}

// Relative to the anchor corners: with stretched anchors the rectangle is larger than sizeDelta.
Vector2 RectTransform::offsetMin() const { return anchored_ - Mul(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const { return anchored_ + Mul(sizeDelta_, Vector2{1, 1} - pivot_); }

void RectTransform::Sync() {
  const Vector2 want = AnchorReference() + anchored_;
  const Vector3 local = localPosition();
  if (local.x == want.x && local.y == want.y) return;
  pushing_ = true;
  SetLocalPosition({want.x, want.y, local.z});
  pushing_ = false;
}

void RectTransform::OnTransformChanged() {
  if (pushing_) return;
  const Vector3 local = localPosition();
  anchored_ = Vector2{local.x, local.y} - AnchorReference();
}

template <class F>
void RectTransform::Change(F&& f) {
  // Both old values must be read before f() runs, since they decide whether the children need to
  // follow.
  const Vector2 oldSize = size();
  const Vector2 oldPivot = pivot_;
  f();
  sizeValid_ = false;
  Sync();
  if (size() != oldSize || pivot_ != oldPivot) ChildrenFollow(oldSize);
}

void RectTransform::ChildrenFollow(Vector2 oldSize) {
  // Equal sizes mean that only the pivot or an ancestor changed. Direct children are re-placed,
  // but no event is raised and the walk stops, because their own rectangles did not change.
  if (size() == oldSize) {
    // Children are placed from this rect's min corner, which moves with the pivot too.
    for (SceneObject* c : gameObject().children())
      if (RectTransform* r = AsRect(*c)) r->Sync();
    return;
  }
  dimensionsChanged.Invoke();
  for (SceneObject* c : gameObject().children())
    if (RectTransform* r = AsRect(*c)) r->ParentResized(oldSize);
}

void RectTransform::ParentResized(Vector2 oldParentSize) {
  // The old size is rebuilt from the old parent size, as the anchors and sizeDelta_ did not
  // change. With anchors 0 to 1, sizeDelta -20 and a parent going from 200 to 300, it goes from
  // 180 to 280.
  const Vector2 oldSize = Mul(oldParentSize, anchorMax_ - anchorMin_) + sizeDelta_;
  sizeValid_ = false;
  Sync();
  ChildrenFollow(oldSize);
}

void RectTransform::SetAnchorMin(Vector2 v) { Change([&] { anchorMin_ = v; }); }
void RectTransform::SetAnchorMax(Vector2 v) { Change([&] { anchorMax_ = v; }); }
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Change([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void RectTransform::SetPivot(Vector2 v) { Change([&] { pivot_ = v; }); }
void RectTransform::SetAnchoredPosition(Vector2 v) { Change([&] { anchored_ = v; }); }
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  // Bypasses Change because neither size nor pivot is touched. Sync would not do here: it keeps
  // the old z.
  anchored_ = {v.x, v.y};
  pushing_ = true;
  const Vector2 want = AnchorReference() + anchored_;
  SetLocalPosition({want.x, want.y, v.z});
  pushing_ = false;
}
void RectTransform::SetSizeDelta(Vector2 v) { Change([&] { sizeDelta_ = v; }); }

void RectTransform::SetOffsetMin(Vector2 v) {
  const Vector2 delta = v - offsetMin();
  // Splitting delta by the pivot holds the opposite corner. With pivot 0.5, sizeDelta 100 and
  // anchored 0, moving the min from -50 to -30 gives sizeDelta 80 and anchored 10, so the max
  // stays at 50.
  Change([&] {
    sizeDelta_ -= delta;
    anchored_ += Mul(delta, Vector2{1, 1} - pivot_);
  });
}

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 delta = v - offsetMax();
  Change([&] {
    sizeDelta_ += delta;
    anchored_ += Mul(delta, pivot_);
  });
}

std::array<Vector3, 4> RectTransform::LocalCorners() const {
  const Rect r = rect();
  return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
          Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::WorldCorners() {
  Sync();
  std::array<Vector3, 4> corners = LocalCorners();
  for (Vector3& c : corners) c = TransformPoint(c);
  return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  Change([&] { sizeDelta_[i] = size - parentSize()[i] * (anchorMax_[i] - anchorMin_[i]); });
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
  const int i = (edge == RectEdge::Left || edge == RectEdge::Right) ? 0 : 1;
  const bool fromMax = edge == RectEdge::Right || edge == RectEdge::Top;
  const float anchor = fromMax ? 1.0f : 0.0f;
  Change([&] {
    anchorMin_[i] = anchor;
    anchorMax_[i] = anchor;
    sizeDelta_[i] = size;
    // The pivot lies inward from the edge, hence the minus sign for right and top. Right with
    // inset 10, size 40 and pivot 0.5 gives -10 - 20 = -30.
    anchored_[i] = fromMax ? -inset - size * (1 - pivot_[i]) : inset + size * pivot_[i];
  });
}

RectTransform& UseRect(SceneObject& object) {
  if (RectTransform* r = AsRect(object)) return *r;
  return object.UseTransform<RectTransform>();
}

RectTransform* AsRect(const SceneObject& object) {
  Transform& t = object.transform();
  // Exact type: much cheaper than a dynamic_cast on the layout pass's hot paths.
  return typeid(t) == typeid(RectTransform) ? static_cast<RectTransform*>(&t) : nullptr;
}

}  // namespace engine
