// Keeps a navigation title within 204 points in landscape and 126 in portrait: it sets the width
// limit of the title's NestedContentSizeFitter and lays it out again whenever the screen turns.
// Main thread only.
#pragma once

#include "engine/base/events.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "ui/nested_content_size_fitter.h"

namespace quill {

class IUiController;

class NavigationShrinkTitle : public engine::Component {
 public:
  // The limits are points of the phone screen; the UI canvas lays out in pixels of its
  // 1080 x 2340 reference screen, a 360 x 780-point phone at three pixels a point (the density
  // the 132-unit touch targets and the 36-unit corner radii assume). At that scale "Home" at the
  // 48-unit title size (about 142 units) fits either limit on one line.
  static constexpr float kPixelsPerPoint = 3;
  static constexpr float kLandscapeLimit = 204 * kPixelsPerPoint;  // 612 units
  static constexpr float kPortraitLimit = 126 * kPixelsPerPoint;   // 378 units

  NavigationShrinkTitle() { SetTicks(false); }

  // Found on its object or a descendant when it starts.
  engine::Ref<NestedContentSizeFitter> nestedContentSizeFitter;

  // The limit of the orientation, then the fitter's horizontal layout again.
  void AdjustScreenOrientation(bool isLandscape);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  IUiController* controller_ = nullptr;
  engine::Event<bool>::Id handler_ = 0;
};

}  // namespace quill
