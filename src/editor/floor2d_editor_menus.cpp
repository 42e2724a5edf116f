// The editor's tool menu operations: each forwards to the instance's menus (editor_menus.cpp).
#include "editor/editor_menus.h"
#include "editor/floor2d_editor.h"

namespace quill {

// The menus are built on the first call and given their parent again on every later one, so they
// follow canvas2DContainer when it is set or replaced afterwards. Without it the editor's own
// object is the parent.
EditorMenus& Floor2DEditor::menus() {
  engine::SceneObject* parent = canvas2DContainer ? canvas2DContainer.get() : &gameObject();
  if (!menus_) menus_ = std::make_unique<EditorMenus>(parent);
  else menus_->SetParent(parent);
  return *menus_;
}

// Going through menus() means that even a hide builds the menus if there are none yet.
void Floor2DEditor::ShowMenu(ToolMenuCategory category) { menus().ShowMenu(category); }
void Floor2DEditor::HidenMenu(ToolMenuCategory category) { menus().HidenMenu(category); }
void Floor2DEditor::HideMenu(ToolMenuCategory category, ToolMenu* toolMenu) { menus().HideMenu(category, toolMenu); }
void Floor2DEditor::HideAllMenu() { menus().HideAllMenu(); }
ToolMenu* Floor2DEditor::CreateMenu(const std::string& name, ToolMenuClickDelegate toolMenuClickDelegate) {
  return menus().CreateMenu(name, std::move(toolMenuClickDelegate));
}
void Floor2DEditor::RefreshWallOperationMenu(const std::shared_ptr<LinearWallModel>& wall) {
  menus().RefreshWallOperationMenu(wall);
}

}  // namespace quill
