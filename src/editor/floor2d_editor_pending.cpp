// Operations whose behaviour belongs to later work (the pick menu, tool menus, floors, naming,
// guides, the check list, the robot import, the side menu and alarm marks): they keep their
// names, log, and note the call so the pages and restores around them can be followed.
#include "app_controller/app_controller.h"
#include "editor/floor2d_editor.h"
#include "services/zent_logger.h"
#include "ui/scene_object_extensions.h"

namespace quill {

void Floor2DEditor::Pending(const std::string& call) {
  ZentLogger::Log("Floor2DEditor pending: " + call);
  pendingCalls.push_back(call);
  // Bounded: a long desktop session must not grow without limit.
  if (pendingCalls.size() > 4096) pendingCalls.erase(pendingCalls.begin(), pendingCalls.begin() + 2048);
}

void Floor2DEditor::ShowAddFloorPannel() { Pending("ShowAddFloorPannel"); }
void Floor2DEditor::ShowCopyListController() { Pending("ShowCopyListController"); }
void Floor2DEditor::ShowRenameLocationPanel() { Pending("ShowRenameLocationPanel"); }
void Floor2DEditor::ShowCustomRoomNameLocationPanel() { Pending("ShowCustomRoomNameLocationPanel"); }
void Floor2DEditor::ShowCreateFloorEntryPanel() {
  Pending("ShowCreateFloorEntryPanel");
  AppController::SetCurrentPage(Page::EmptyCreate);
}
void Floor2DEditor::HideCreateFloorEntryPanel() {
  if (engine::SceneObject* panel = _createFloorEntryPanel.get()) panel->SetActive(false);
}
void Floor2DEditor::SwitchSelectedFloorToIndex(int index, bool onlySwitchFloor) {
  Pending("SwitchSelectedFloorToIndex " + std::to_string(index) + (onlySwitchFloor ? " true" : " false"));
}

}  // namespace quill
