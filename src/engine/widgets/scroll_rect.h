// A scroll view: drags its content inside a viewport, with inertia and elastic ends.
//
// Positions are the content's anchored position; the view is the viewport's rectangle (the
// scroll view's own when no viewport is set). Put a RectMask2D on the viewport to clip the
// content. A drag that starts on a child goes to the scroll view when the child has no drag
// handler, or when the child hands it over (HandDragToParent). The content follows the pointer
// from where it was pressed.
#pragma once

#include "engine/base/events.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/ui_events.h"

namespace engine {

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  ScrollRect();

  Ref<SceneObject> content;
  Ref<SceneObject> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  // Seconds the content takes to spring back (about) past an end.
  float elasticity = 0.1f;
  bool inertia = true;
  // Velocity kept per second.
  float decelerationRate = 0.135f;

  // UI units per second.
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  // 0..1 per axis: x 0 shows the left end, y 1 shows the top end. 0 on an axis the content
  // does not overflow.
  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 position);
  void SetHorizontalNormalizedPosition(float x) { SetNormalizedAlong(0, x); }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedAlong(1, y); }

  // Raised with the normalized position when the content moves.
  Event<Vector2> onValueChanged;

  RectTransform* contentRect() const;
  RectTransform& viewRect() const;
  // Moves the content (anchored position) and raises onValueChanged when it moved.
  void SetContentAnchoredPosition(Vector2 position);

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Bounds2 {
    Vector2 min, max;
  };
  Bounds2 ViewBounds() const;
  Bounds2 ContentBounds() const;
  // How far the content must move (after moving by `delta`) to cover the view.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetNormalizedAlong(int axis, float value);

  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 previousPosition_;
  bool hasPrevious_ = false;
};

}  // namespace engine
