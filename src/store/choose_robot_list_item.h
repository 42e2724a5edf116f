// One robot of the robot map import's robot list, as the data context keeps it between the list's
// loads (and across the editor's orientation swap).
#pragma once

#include <string>

#include "host/native_device.h"

namespace quill {

// A non-empty invalidTips marks a robot that cannot be chosen (offline, or no saved map).
struct ChooseRobotListItem {
  std::string robotName;
  NativeDevice robot;
  std::string invalidTips;

  bool isValid() const { return invalidTips.empty(); }
  bool isInValid() const { return !invalidTips.empty(); }
};

}  // namespace quill
