// The rectangle of a UI object, placed relative to its parent's rectangle.
//
// The stored values are the anchors, the pivot, the anchored position (with a depth z) and
// sizeDelta; the rectangle's size and the object's local position follow from them and the
// parent's rectangle:
//   size            = parentSize * (anchorMax - anchorMin) + sizeDelta
//   local position  = parentRect.min + parentSize * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
// A parent without a RectTransform counts as a zero-size rectangle at its origin.
//
// Moving the object through Transform setters (tweens, SetParent keeping the world pose) updates
// the anchored position to match. A change of the parent's size keeps the anchored position and
// moves the local position. After SetParent(p, keepWorld = false) the anchored values stay and the
// local position follows at the next RectTransform setter, Sync() or layout pass.
//
// `dimensionsChanged` is raised when the rectangle's size changes, also through a parent.
#pragma once

#include <array>

#include "engine/base/events.h"
#include "engine/scene/math.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class RectEdge { Left, Right, Top, Bottom };

class RectTransform final : public Transform {
 public:
  explicit RectTransform(SceneObject& owner);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const { return anchored_; }
  Vector3 anchoredPosition3D() const { return {anchored_.x, anchored_.y, localPosition().z}; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  // The lower-left and upper-right corners relative to the anchor corners.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;

  // Setters keep the anchored position (anchors and pivot move the local position).
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  // z is the local depth.
  void SetAnchoredPosition3D(Vector3 v);
  void SetSizeDelta(Vector2 v);
  // Move one corner, keeping the other where it is.
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  // The rectangle in local space, the pivot at the origin.
  Rect rect() const;
  Vector2 size() const { return rect().size(); }
  // Corners in local space / world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> LocalCorners() const;
  std::array<Vector3, 4> WorldCorners();
  // Sets sizeDelta so that the size along `axis` is `size` with the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one parent edge (both anchors on it), `inset` from the edge, `size` along the axis.
  void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

  // The parent's RectTransform, or null.
  RectTransform* parentRect() const;
  Vector2 parentSize() const;
  // Pushes the anchored values into the local position when they disagree (after a parent change).
  void Sync();

  Event<> dimensionsChanged;

 protected:
  void OnTransformChanged() override;

 private:
  Vector2 AnchorReference() const;
  // Applies a change made by `f`, keeping the anchored position; raises dimension notices.
  template <class F>
  void Change(F&& f);
  void ParentResized(Vector2 oldParentSize);
  void ChildrenFollow(Vector2 oldSize);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchored_;
  Vector2 sizeDelta_{100, 100};
  bool pushing_ = false;
  // The size, kept until this rect or its parent's changes (or the parent transform is another).
  mutable Vector2 size_;
  mutable bool sizeValid_ = false;
  mutable const Transform* sizeParent_ = nullptr;
};

// The object's RectTransform, swapping one in (keeping the local placement) when it has a plain
// transform.
RectTransform& UseRect(SceneObject& object);
// The object's RectTransform, or null when it has a plain transform. RectTransform is final.
RectTransform* AsRect(const SceneObject& object);

}  // namespace engine
