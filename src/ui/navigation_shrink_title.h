// Keeps a navigation title within 204 units in landscape and 126 in portrait: it sets the width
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
  static constexpr float kLandscapeLimit = 204;
  static constexpr float kPortraitLimit = 126;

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
