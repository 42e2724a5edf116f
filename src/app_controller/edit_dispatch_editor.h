// What the element dispatch asks of the floor-plan editor beyond IControllerEditor: the tool
// menus and the once-per-user guides. The editor implements it next to IControllerEditor; the
// dispatch reaches it through the current editor and does without it when the editor lacks it.
//
// Main thread only.
#pragma once

#include <memory>

#include "floor_scene/plan_interfaces.h"

namespace quill {

class LinearWallModel;

class IEditDispatchEditor {
 public:
  virtual ~IEditDispatchEditor() = default;
  virtual void ShowMenu(ToolMenuCategory category) = 0;
  // The wall operation menu refilled for `wall`.
  virtual void RefreshWallOperationMenu(const std::shared_ptr<LinearWallModel>& wall) = 0;
  virtual void ShowFirstSelectRoomGuideIfNeed(bool force) = 0;
  virtual void ShowSelectWallGuideIfNeed(bool force) = 0;
};

}  // namespace quill
