/*
 * Answers the menu's two taps, each of which ends by removing the menu.
 */
#include "ui/switch_floor_delete_popup_menu.h"

#include "ui/scene_object_extensions.h"

namespace quill {

void SwitchFloorDeletePopupMenu::OnClick() {
  // With no cell left, only the menu goes.
  if (auto* cell = dynamic_cast<ISwitchFloorCell*>(FloorCell.get())) cell->Delete();
  SceneObjectExtensions::DestroyUniversal(&gameObject());
}

void SwitchFloorDeletePopupMenu::OnClickOutside() { SceneObjectExtensions::DestroyUniversal(&gameObject()); }

}  // namespace quill
