// Sizes its own rectangle from another rectangle's layout sizes: the minimum, the preferred, or the
// preferred plus an allowance held between a minimum limit and a limit (titles that shrink to fit).
//
// It takes part in the layout pass as a self-controller on both axes (horizontal first). After
// every frame it watches the reference's size on the fitted axes and asks for a rebuild when it
// changed. Main thread only.
#pragma once

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/layout_element.h"
#include "engine/widgets/rect_transform.h"

namespace quill {

class NestedContentSizeFitter : public engine::Component,
                                public engine::ILayoutSelfController,
                                public engine::ILayoutElement {
 public:
  // Values above 3 behave as LimitedPreferredSize.
  enum class FitMode : int { Unconstrained = 0, MinSize = 1, PreferredSize = 2, LimitedPreferredSize = 3 };

  // The reference's size seen at the last check.
  engine::Vector2 m_ContentSize;
  // The object whose rectangle's layout sizes are read; may be unset.
  engine::Ref<engine::SceneObject> m_ReferenceTransform;
  FitMode m_HorizontalFit = FitMode::Unconstrained;
  float m_HorizontalLimit = 200;  // 0: no limit
  float m_HorizontalAllowance = 0;
  FitMode m_VerticalFit = FitMode::Unconstrained;
  float m_VerticalLimit = 200;
  float m_VerticalAllowance = 0;
  float m_HorizontalMinLimit = 0;
  float m_VerticalMinLimit = 0;

  FitMode horizontalFit() const { return m_HorizontalFit; }
  FitMode verticalFit() const { return m_VerticalFit; }
  // Stores the mode only when it differs, then marks the layout dirty.
  void SetHorizontalFit(FitMode mode);
  void SetVerticalFit(FitMode mode);

  // Marks its own rectangle's layout for rebuild when the component is active.
  void SetDirty();
  // How often SetDirty marked the layout (for tests of the watch rules).
  int dirtyCount() const { return dirtyCount_; }

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  engine::RectTransform& rect();
  void HandleSelfFittingAlongAxis(engine::Axis axis);
  engine::Vector2 ReferenceSize() const;

  engine::RectTransform* m_Rect = nullptr;
  uint64_t dimensionsHandler_ = 0;
  int dirtyCount_ = 0;
};

}  // namespace quill
