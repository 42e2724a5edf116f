// What the door, window, furniture and device drags and the operation menus ask of the floor-plan
// editor beyond IControllerEditor and IEditDispatchEditor: the tool menus' own objects, the dust
// bin, the device pick menu and the room-name panel. The editor implements it next to the other
// two; the controller reaches it through the current editor and does without it when the editor
// lacks it (no dust bin, menus not touched).
//
// Main thread only.
#pragma once

#include <string>

#include "floor_scene/plan_interfaces.h"

namespace engine {
class SceneObject;
}

namespace quill {

class ZentTrigger;

class IElementEditEditor {
 public:
  virtual ~IElementEditEditor() = default;
  // The menu's scene object name ("Menu-openingOperation", ...); "" for none.
  virtual std::string ToolMenuObjectName(ToolMenu* toolMenu) = 0;
  // Hides that menu (without its animation when `animated` is false).
  virtual void HideToolMenu(ToolMenu* toolMenu, bool animated) = 0;
  // Takes the selected look off the button at `index` of the menu's parent menu; false when the
  // menu has no parent or the parent no such button.
  virtual bool DeselectParentMenuButton(ToolMenu* toolMenu, int index) = 0;
  // The delete drop area of the device drags; null when the editor has none.
  virtual ZentTrigger* dustBinArea() = 0;
  // Its screen position (x, y in pixels).
  virtual engine::Vector2 dustBinScreenPosition() = 0;
  virtual void SetDustBinShown(bool shown) = 0;
  virtual void RefreshPickDeviceMenu(bool backToTop) = 0;
  virtual void ShowRenameLocationPanel() = 0;
};

}  // namespace quill
