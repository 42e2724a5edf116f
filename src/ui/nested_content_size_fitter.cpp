/*
 * Sizes its own rect from the layout size of another object, the reference, separately on each
 * axis. LateUpdate watches the reference's size and asks for a layout rebuild when it changes; the
 * SetLayout methods then compute and apply the new size.
 */
#include "ui/nested_content_size_fitter.h"

#include <algorithm>

#include "engine/widgets/layout.h"

namespace quill {

using engine::Axis;

void NestedContentSizeFitter::Awake() {
  dimensionsHandler_ = rect().dimensionsChanged.Add([this] { SetDirty(); });
}

void NestedContentSizeFitter::OnDestroy() {
  // m_Rect is null when rect() was never called, and then no handler was added.
  if (m_Rect) m_Rect->dimensionsChanged.Remove(dimensionsHandler_);
}

engine::RectTransform& NestedContentSizeFitter::rect() {
  if (!m_Rect) m_Rect = &engine::UseRect(gameObject());
  return *m_Rect;
}

engine::Vector2 NestedContentSizeFitter::ReferenceSize() const {
  engine::SceneObject* reference = m_ReferenceTransform.get();
  engine::RectTransform* r = reference ? engine::AsRect(*reference) : nullptr;
  return r ? r->size() : engine::Vector2{};
}

void NestedContentSizeFitter::SetHorizontalFit(FitMode mode) {
  if (m_HorizontalFit == mode) return;
  m_HorizontalFit = mode;
  SetDirty();
}

void NestedContentSizeFitter::SetVerticalFit(FitMode mode) {
  if (m_VerticalFit == mode) return;
  m_VerticalFit = mode;
  SetDirty();
}

void NestedContentSizeFitter::SetDirty() {
  // Changes made while inactive are not marked here; OnEnable marks the layout when the component
  // comes back.
  if (!isActiveAndEnabled()) return;
  ++dirtyCount_;
  engine::MarkLayoutForRebuild(rect());
}

void NestedContentSizeFitter::OnEnable() {
  SetDirty();
  // Records the starting size, so the first LateUpdate does not take it for a change.
  m_ContentSize = ReferenceSize();
}

void NestedContentSizeFitter::OnDisable() { engine::MarkLayoutForRebuild(rect()); }

void NestedContentSizeFitter::LateUpdate() {
  if (!m_ReferenceTransform) return;
  const engine::Vector2 size = ReferenceSize();
  bool changed = false;
  if (m_HorizontalFit != FitMode::Unconstrained) {
    // Both axes are gathered into one flag, so a change of width and height together marks the
    // layout once. Unconstrained axes are not compared.
    changed |= size.x != m_ContentSize.x;
    m_ContentSize.x = size.x;
  }
  if (m_VerticalFit != FitMode::Unconstrained) {
    changed |= size.y != m_ContentSize.y;
    m_ContentSize.y = size.y;
  }
  if (changed) SetDirty();
}

void NestedContentSizeFitter::SetLayoutHorizontal() { HandleSelfFittingAlongAxis(Axis::Horizontal); }
void NestedContentSizeFitter::SetLayoutVertical() { HandleSelfFittingAlongAxis(Axis::Vertical); }

void NestedContentSizeFitter::HandleSelfFittingAlongAxis(Axis axis) {
  const bool horizontal = axis == Axis::Horizontal;
  const FitMode mode = horizontal ? m_HorizontalFit : m_VerticalFit;
  if (mode == FitMode::Unconstrained) return;
  engine::SceneObject* reference = m_ReferenceTransform.get();
  if (!reference) return;
  // Uses the size the reference's layout asks for, not its current rect as LateUpdate does.
  const engine::LayoutSize s = engine::GetLayoutSize(*reference, axis);
  float size = 0;
  if (mode == FitMode::PreferredSize) {
    size = s.preferred;
  } else if (mode == FitMode::MinSize) {
    size = s.min;
  } else {
    const float limit = horizontal ? m_HorizontalLimit : m_VerticalLimit;
    const float minLimit = horizontal ? m_HorizontalMinLimit : m_VerticalMinLimit;
    const float allowance = horizontal ? m_HorizontalAllowance : m_VerticalAllowance;
    const float v = std::max(minLimit, allowance + s.preferred);
    // The upper limit is applied last and wins over the minimum; 0 or less means no upper limit.
    // With no allowance or minimum and a limit of 378, a preferred 500 gives 378 and a preferred
    // 142 stays 142. With a minimum of 200, that 142 becomes 200.
    size = limit > 0 ? std::min(v, limit) : v;
  }
  rect().SetSizeWithCurrentAnchors(axis, size);
}

}  // namespace quill
