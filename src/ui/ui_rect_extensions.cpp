/*
 * Turns sizes, insets and presets into offsets, anchors and pivots of a rectangle, and slides a
 * popup's arrow along its edge. Sizes are read from the resolved rectangle, so they hold for
 * stretched anchors too, while changes are written as offsets, size delta or local position. The
 * two preset functions are pure lookups that leave applying the result to their callers. Nothing
 * is kept between calls, but sizing and aligning read the current layout, so the rectangles
 * involved need their final parent and size first.
 */
#include "ui/ui_rect_extensions.h"

#include <algorithm>

namespace quill {

using engine::Vector2;
using engine::Vector3;

void UiRectExtensions::SetSize(RectTransform& r, Vector2 newSize) {
  const Vector2 old = GetSize(r);
  const Vector2 d = newSize - old;
  const Vector2 pivot = r.pivot();
  const Vector2 offsetMin = r.offsetMin();
  const Vector2 offsetMax = r.offsetMax();
  // The growth is split by the pivot: with width 100 to 140 and pivot x 0.25, the left edge moves
  // out by 10 and the right by 30, so the pivot point stays put.
  r.SetOffsetMin({offsetMin.x - d.x * pivot.x, offsetMin.y - d.y * pivot.y});
  r.SetOffsetMax({offsetMax.x + d.x * (1 - pivot.x), offsetMax.y + d.y * (1 - pivot.y)});
}

void UiRectExtensions::FitInsideParent(RectTransform& r, Vector2 room) {
  const auto* parent = r.gameObject().parent() ? engine::AsRect(*r.gameObject().parent()) : nullptr;
  // Only with coinciding anchors is the size delta the size itself; between stretched anchors it
  // is a difference from the parent's span, and the limits below would not apply.
  if (!parent || r.anchorMin() != r.anchorMax()) return;
  const Vector2 space = parent->rect().size();
  // Before layout the limits would come out as 0 and collapse the card, and since this function
  // never enlarges, a later call could not restore it.
  if (space.x <= 0 || space.y <= 0) return;
  const Vector2 size = r.sizeDelta();
  // In a parent of 800 by 360 with room (20, 40), a 300 by 400 card keeps its width (limit 760)
  // and drops to height 320. The inner max stops a room larger than the parent from giving a
  // negative size.
  const Vector2 fitted{std::min(size.x, std::max(0.0f, space.x - 2 * room.x)), std::min(size.y, std::max(0.0f, space.y - room.y))};
  if (fitted != size) r.SetSizeDelta(fitted);
}

void UiRectExtensions::SetLeft(RectTransform& r, float left) {
  r.SetOffsetMin({left, r.offsetMin().y});
}

void UiRectExtensions::SetRight(RectTransform& r, float right) {
  // The inset counts inwards while the offset counts rightwards, hence the sign: an inset of 16 is
  // stored as -16, and GetRight turns it back.
  r.SetOffsetMax({-right, r.offsetMax().y});
}

void UiRectExtensions::SetAnchoredX(RectTransform& r, float x) {
  r.SetAnchoredPosition({x, r.anchoredPosition().y});
}

void UiRectExtensions::SetAnchoredY(RectTransform& r, float y) {
  r.SetAnchoredPosition({r.anchoredPosition().x, y});
}

void UiRectExtensions::SetAnchorPresets(RectTransform& r, AnchorPresets allign) {
  const auto [min, max] = AnchorMinMaxForAllign(allign);
  r.SetAnchors(min, max);
}

std::pair<Vector2, Vector2> UiRectExtensions::AnchorMinMaxForAllign(AnchorPresets allign) {
  switch (allign) {
    case AnchorPresets::TopLeft: return {{0, 1}, {0, 1}};
    case AnchorPresets::TopCenter: return {{0.5f, 1}, {0.5f, 1}};
    case AnchorPresets::TopRight: return {{1, 1}, {1, 1}};
    case AnchorPresets::MiddleLeft: return {{0, 0.5f}, {0, 0.5f}};
    case AnchorPresets::MiddleCenter: return {{0.5f, 0.5f}, {0.5f, 0.5f}};
    case AnchorPresets::MiddleRight: return {{1, 0.5f}, {1, 0.5f}};
    case AnchorPresets::BottomLeft: return {{0, 0}, {0, 0}};
    case AnchorPresets::BottomCenter: return {{0.5f, 0}, {0.5f, 0}};
    case AnchorPresets::BottomRight: return {{1, 0}, {1, 0}};
    case AnchorPresets::BottomStretch: return {{0, 0}, {1, 0}};
    case AnchorPresets::VertStretchLeft: return {{0, 0}, {0, 1}};
    case AnchorPresets::VertStretchRight: return {{1, 0}, {1, 1}};
    case AnchorPresets::VertStretchCenter: return {{0.5f, 0}, {0.5f, 1}};
    case AnchorPresets::HorStretchTop: return {{0, 1}, {1, 1}};
    case AnchorPresets::HorStretchMiddle: return {{0, 0.5f}, {1, 0.5f}};
    case AnchorPresets::HorStretchBottom: return {{0, 0}, {1, 0}};
    case AnchorPresets::StretchAll: return {{0, 0}, {1, 1}};
  }
  // Reached only by a number cast to the enum that matches no enumerator.
  return {{0, 0}, {0, 0}};
}

Vector2 UiRectExtensions::PivotVectorForPresets(PivotPresets preset) {
  switch (preset) {
    case PivotPresets::TopLeft: return {0, 1};
    case PivotPresets::TopCenter: return {0.5f, 1};
    case PivotPresets::TopRight: return {1, 1};
    case PivotPresets::MiddleLeft: return {0, 0.5f};
    case PivotPresets::MiddleCenter: return {0.5f, 0.5f};
    case PivotPresets::MiddleRight: return {1, 0.5f};
    case PivotPresets::BottomLeft: return {0, 0};
    case PivotPresets::BottomCenter: return {0.5f, 0};
    case PivotPresets::BottomRight: return {1, 0};
  }
  return {0, 0};
}

void UiRectExtensions::AlignCenterXToRect(RectTransform& current, RectTransform& alignToRect) {
  const auto corners = alignToRect.WorldCorners();  // bottom-left, top-left, top-right, bottom-right
  const Vector3 m = (corners[0] + corners[3]) * 0.5f;
  const float p = current.InverseTransformPoint(m).x;
  // The point is relative to the arrow's pivot, so the pivot's distance from the centre is added:
  // with width 20, pivot x 0 and p 30, the centre lies at 10 and delta is 20.
  const float delta = p + (current.pivot().x - 0.5f) * GetWidth(current);
  Vector3 local = current.localPosition();
  // The arrow's own x axis points against its parent's when it is turned by 180 degrees, so the
  // same delta is subtracted there.
  if (current.position().y > alignToRect.position().y) {
    local.x -= delta;
  } else {
    local.x += delta;
  }
  current.SetLocalPosition(local);
}

void UiRectExtensions::AlignCenterYToRect(RectTransform& current, RectTransform& alignToRect) {
  const auto corners = alignToRect.WorldCorners();
  const Vector3 m = (corners[0] + corners[1]) * 0.5f;
  // A quarter turn lays the arrow's own x axis along its parent's y, which is why x is read here
  // and y is moved below.
  const float p = current.InverseTransformPoint(m).x;
  const float delta = p + (current.pivot().x - 0.5f) * GetHeight(current);
  Vector3 local = current.localPosition();
  if (current.position().x < alignToRect.position().x) {
    local.y -= delta;
  } else {
    local.y += delta;
  }
  current.SetLocalPosition(local);
}

}  // namespace quill
