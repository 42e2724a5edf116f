// The layout pass: layout elements, groups, content-size fitters and rebuilds.
//
// A rebuild of a rectangle runs over its subtree (active objects only), per axis, horizontal
// first: every ILayoutElement computes its input bottom-up, then every object, top-down, runs its
// self-controllers (fitters, custom controllers) and then its group controller. Children that
// ignore layout are neither measured nor placed by groups.
//
// MarkLayoutForRebuild defers to the frame's layout pass; it climbs to the outermost ancestor that
// is still driven by a layout group, so a change inside a row re-lays its parents. RebuildNow does
// the same at once.
#pragma once

#include <vector>

#include "engine/scene/renderers.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/layout_element.h"
#include "engine/widgets/rect_transform.h"

namespace engine {

// Overrides the sizes of its object (priority 1) or takes it out of layout.
class LayoutElement : public Component, public ILayoutElement {
 public:
  LayoutElement() { SetTicks(false); }
  bool ignoreLayout = false;
  float minWidthValue = -1, minHeightValue = -1;
  float preferredWidthValue = -1, preferredHeightValue = -1;
  float flexibleWidthValue = -1, flexibleHeightValue = -1;
  int priority = 1;

  float minWidth() const override { return minWidthValue; }
  float preferredWidth() const override { return preferredWidthValue; }
  float flexibleWidth() const override { return flexibleWidthValue; }
  float minHeight() const override { return minHeightValue; }
  float preferredHeight() const override { return preferredHeightValue; }
  float flexibleHeight() const override { return flexibleHeightValue; }
  int layoutPriority() const override { return priority; }
};

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

// Base of the groups: padding, spacing, child alignment and child-size control. A group is also a
// layout element: it reports the sizes its children need.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroupController {
 public:
  LayoutGroup() { SetTicks(false); }
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  float minWidth() const override { return total_[0].min; }
  float preferredWidth() const override { return total_[0].preferred; }
  float flexibleWidth() const override { return total_[0].flexible; }
  float minHeight() const override { return total_[1].min; }
  float preferredHeight() const override { return total_[1].preferred; }
  float flexibleHeight() const override { return total_[1].flexible; }

  // Children taking part (active, not ignoring layout), in sibling order.
  std::vector<RectTransform*> LayoutChildren() const;
  void SetDirty();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  RectTransform& rect() const;
  // Places a child along an axis: `pos` from the min edge (left, or top for vertical), `size`.
  static void SetChildAlongAxis(RectTransform& child, Axis axis, float pos, float size);
  // Where content `required` long starts inside `available` on the axis for the child alignment.
  float AlignmentOffset(Axis axis, float required, float available) const;
  float AlignmentFraction(Axis axis) const;

  LayoutSize total_[2];

 private:
  uint64_t dimensionsHandler_ = 0;
};

// A row (horizontal) or stack (vertical) of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = true, childForceExpandHeight = true;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  void CalcAlongAxis(Axis axis);
  void SetAlongAxis(Axis axis);
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Fixed-size cells filled row by row from the upper left.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vector2 cellSize{100, 100};
  Vector2 spacing;
  Constraint constraint = Constraint::Flexible;
  // Columns or rows for the fixed constraints; values below 1 count as 1.
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  // Columns for the current width.
  int ColumnCount() const;
};

// Children at their preferred sizes, left to right, wrapping to a new line when the next would
// pass the right padding edge. Lines are `lineSpacing` apart and as tall as their tallest child.
class FlowLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  float lineSpacing = 0;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 private:
  struct Item {
    RectTransform* rect;
    Vector2 size;
    Vector2 pos;
  };
  std::vector<Item> Flow(float width) const;
};

// Sizes its own rectangle to the min or preferred size of its content.
class ContentSizeFitter : public Component, public ILayoutSelfController {
 public:
  ContentSizeFitter() { SetTicks(false); }
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override { Fit(Axis::Horizontal); }
  void SetLayoutVertical() override { Fit(Axis::Vertical); }

 protected:
  void OnEnable() override;

 private:
  void Fit(Axis axis);
};

// ---- Rebuilds
// Defers a rebuild of `rect`'s layout root to the frame's layout pass. Ignored during a rebuild
// of the same root (a rebuild's own size changes do not loop).
void MarkLayoutForRebuild(RectTransform& rect);
// Rebuilds the layout root of `rect` now.
void RebuildLayoutNow(RectTransform& rect);
// Rebuilds exactly the subtree of `rect` (no climb).
void RebuildSubtree(RectTransform& rect);

}  // namespace engine
