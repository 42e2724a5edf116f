/*
 * Follows the screen orientation and gives the title's fitter the matching width limit. Start
 * subscribes to the controller and OnDestroy removes that handler, which captures this component.
 */
#include "ui/navigation_shrink_title.h"

#include "ui/ui_controller.h"

namespace quill {

void NavigationShrinkTitle::Start() {
  nestedContentSizeFitter = gameObject().GetComponentInChildren<NestedContentSizeFitter>(true);
  controller_ = IUiController::instance();
  if (!controller_) return;
  handler_ = controller_->onScreenOrientationChangedAction.Add([this](bool landscape) { AdjustScreenOrientation(landscape); });
  // The event reports only later turns, so the current orientation is applied once here.
  AdjustScreenOrientation(controller_->isOrientationLandscape());
}

void NavigationShrinkTitle::OnDestroy() {
  // The controller may have gone first; then there is nothing to remove from.
  if (controller_ && IUiController::instance() == controller_) controller_->onScreenOrientationChangedAction.Remove(handler_);
  controller_ = nullptr;
}

void NavigationShrinkTitle::AdjustScreenOrientation(bool isLandscape) {
  NestedContentSizeFitter* fitter = nestedContentSizeFitter.get();
  if (!fitter) return;
  fitter->m_HorizontalLimit = isLandscape ? kLandscapeLimit : kPortraitLimit;
  // Writing the limit field alone marks nothing dirty; this call makes it take effect.
  fitter->SetLayoutHorizontal();
}

}  // namespace quill
