// The small delete menu a floor-switch cell opens on a long press: a box with a delete button and
// a full-screen catcher behind it. The cell sets FloorCell and places ContentView.
#pragma once

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace quill {

// What the menu asks of the cell that opened it.
class ISwitchFloorCell {
 public:
  virtual ~ISwitchFloorCell() = default;
  virtual void Delete() = 0;
};

class SwitchFloorDeletePopupMenu : public engine::Component {
 public:
  SwitchFloorDeletePopupMenu() { SetTicks(false); }

  // The cell that opened the menu (a component implementing ISwitchFloorCell); may be gone.
  engine::Ref<engine::Component> FloorCell;
  // The menu's visible box.
  engine::Ref<engine::SceneObject> ContentView;

  // The delete button: the cell deletes its floor, then the menu removes itself.
  void OnClick();
  // The outside catcher: the menu removes itself.
  void OnClickOutside();
};

}  // namespace quill
