// Keeps the icon of the create-floor entry at its template aspect ratio and fits it into its
// parent whenever the entry is resized: the icon touches the parent on one axis.
//
// While the parent or the icon's template size is zero on an axis (the first layout of a
// template) the fit is skipped: there is nothing to fit into yet. Main thread only.
#pragma once

#include "engine/scene/ref.h"
#include "engine/widgets/rect_transform.h"

namespace quill {

class CreateFloorEntryButton : public engine::Component {
 public:
  CreateFloorEntryButton() { SetTicks(false); }

  // The icon's object (a template value); the fit does nothing without it.
  engine::Ref<engine::SceneObject> mainIconImage;
  // The icon's size when the entry was created.
  engine::Vector2 initMainIconSize;

  // Fits the icon into its parent now (the entry's own resize does it by itself).
  void FitIcon();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  uint64_t dimensionsHandler_ = 0;
  bool measured_ = false;
};

}  // namespace quill
