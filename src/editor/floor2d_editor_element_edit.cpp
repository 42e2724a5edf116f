// What the controller's element drags and operation menus ask of the editor: the tool menus'
// names, hides and parent buttons (through this instance's menus) and the dust bin.
#include "editor/editor_menus.h"
#include "editor/floor2d_editor.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "ui/themed_controls.h"

namespace quill {

std::string Floor2DEditor::ToolMenuObjectName(ToolMenu* toolMenu) {
  if (!toolMenu || !menus_) return "";
  const std::optional<ToolMenuCategory> category = menus_->CategoryOf(toolMenu);
  return category ? EditorMenus::ObjectName(*category) : "";
}

void Floor2DEditor::HideToolMenu(ToolMenu* toolMenu, bool animated) {
  if (toolMenu) menus().HideToolMenu(toolMenu, animated);
}

bool Floor2DEditor::DeselectParentMenuButton(ToolMenu* toolMenu, int index) {
  return toolMenu && menus().DeselectParentMenuButton(toolMenu, index);
}

engine::Vector2 Floor2DEditor::dustBinScreenPosition() {
  ZentTrigger* bin = dustBinAreaRef.get();
  if (!bin) return {};
  return engine::ScreenRectOf(engine::UseRect(bin->gameObject())).center();
}

void Floor2DEditor::SetDustBinShown(bool shown) {
  if (ZentTrigger* bin = dustBinAreaRef.get()) bin->gameObject().SetActive(shown);
}

}  // namespace quill
