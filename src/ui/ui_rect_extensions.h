// Operations on UI rectangles: sizes kept around the pivot, edge insets, anchor and pivot
// presets, and centring a popup's arrow on a target rectangle. Stateless.
#pragma once

#include <utility>

#include "engine/widgets/rect_transform.h"

namespace quill {

// Anchor presets as (anchor-min, anchor-max), (0, 0) the parent's lower-left corner.
enum class AnchorPresets {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
  BottomStretch = 9,
  VertStretchLeft = 10,
  VertStretchRight = 11,
  VertStretchCenter = 12,
  HorStretchTop = 13,
  HorStretchMiddle = 14,
  HorStretchBottom = 15,
  StretchAll = 16,
};

enum class PivotPresets {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};

struct UiRectExtensions {
  using RectTransform = engine::RectTransform;
  using Vector2 = engine::Vector2;

  static float GetWidth(const RectTransform& r) { return r.rect().width; }
  static float GetHeight(const RectTransform& r) { return r.rect().height; }
  static Vector2 GetSize(const RectTransform& r) { return r.rect().size(); }

  // Gives the rectangle `newSize` while its pivot point stays where it was, whatever the anchors.
  static void SetSize(RectTransform& r, Vector2 newSize);
  static void SetWidth(RectTransform& r, float newSize) { SetSize(r, {newSize, GetHeight(r)}); }
  static void SetHeight(RectTransform& r, float newSize) { SetSize(r, {GetWidth(r), newSize}); }

  // Insets from the anchor corners: top and right count inwards.
  static float GetTop(const RectTransform& r) { return -r.offsetMax().y; }
  static float GetRight(const RectTransform& r) { return -r.offsetMax().x; }
  static void SetLeft(RectTransform& r, float left);
  static void SetRight(RectTransform& r, float right);

  // Shrinks a rectangle of point anchors (a card made at its phone size) so that it keeps `room`
  // free of its parent's edges on each side (left and right take room.x each, and the top and
  // bottom together take room.y): a short landscape screen gets a shorter card. The size never
  // grows; a parent without a size yet leaves it alone.
  static void FitInsideParent(RectTransform& r, Vector2 room);

  static void SetAnchoredX(RectTransform& r, float x);
  static void SetAnchoredY(RectTransform& r, float y);

  static void SetPivotPresets(RectTransform& r, PivotPresets preset) { r.SetPivot(PivotVectorForPresets(preset)); }
  // Only the anchors change; the anchored position and size delta stay.
  static void SetAnchorPresets(RectTransform& r, AnchorPresets allign);
  // (anchor-min, anchor-max); values outside the table give ((0, 0), (0, 0)). BottomStretch is
  // the bottom edge stretched, the same as HorStretchBottom.
  static std::pair<Vector2, Vector2> AnchorMinMaxForAllign(AnchorPresets allign);
  // Values outside the table give (0, 0).
  static Vector2 PivotVectorForPresets(PivotPresets preset);

  // Moves an arrow on a Top or Bottom edge along x so that its centre meets the middle of the
  // target's lower edge (an arrow above the target is turned by 180 degrees, so it moves the
  // other way).
  static void AlignCenterXToRect(RectTransform& current, RectTransform& alignToRect);
  // Moves an arrow on a Left or Right edge (turned by +90 or -90 degrees) along y so that its
  // centre meets the middle of the target's left edge.
  static void AlignCenterYToRect(RectTransform& current, RectTransform& alignToRect);
};

}  // namespace quill
