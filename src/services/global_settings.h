// The module's fixed limits and animation timings.
#pragma once

namespace quill {

struct GlobalSettings {
  static constexpr int roomMaxCountLimit = 32;         // rooms per floor
  static constexpr int openingsMaxCountLimit = 128;    // doors and windows per floor
  static constexpr int decorationMaxCountLimit = 128;  // furniture items per floor
  static constexpr float popupAnimationDuration = 0.15f;            // seconds: popup slide or fade
  static constexpr float slideAnimationDuration = 0.15f;            // seconds: panel slides
  static constexpr float switchFloorArrowAnimationDuration = 0.3f;  // seconds: the floor list's arrow turn
  static constexpr float elementCannotEditAlpha = 0.4f;  // opacity of plan elements that cannot be edited
};

}  // namespace quill
