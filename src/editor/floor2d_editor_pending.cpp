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

void Floor2DEditor::HideAllMenu() { Pending("HideAllMenu"); }
void Floor2DEditor::RefreshPickRoomOpeningMenu(bool backToTop) { Pending(std::string("RefreshPickRoomOpeningMenu") + (backToTop ? " top" : "")); }
void Floor2DEditor::RefreshPickDecorationMenu(bool backToTop) { Pending(std::string("RefreshPickDecorationMenu") + (backToTop ? " top" : "")); }
void Floor2DEditor::RefreshPickRoomMenu(bool backToTop) { Pending(std::string("RefreshPickRoomMenu") + (backToTop ? " top" : "")); }
void Floor2DEditor::RefreshFloorCheckUIs(bool forceShow) { Pending(std::string("RefreshFloorCheckUIs ") + (forceShow ? "true" : "false")); }
void Floor2DEditor::DestroyFloorCheckResultUIs() { Pending("DestroyFloorCheckResultUIs"); }
void Floor2DEditor::HidenMenu(ToolMenuCategory category) { Pending("HidenMenu " + std::to_string(static_cast<int>(category))); }
void Floor2DEditor::ShowMenu(ToolMenuCategory category) { Pending("ShowMenu " + std::to_string(static_cast<int>(category))); }
void Floor2DEditor::HideMenu(ToolMenuCategory category) { Pending("HideMenu " + std::to_string(static_cast<int>(category))); }
void Floor2DEditor::RefreshWallOperationMenu(const std::shared_ptr<LinearWallModel>&) { Pending("RefreshWallOperationMenu"); }
void Floor2DEditor::ShowFirstSelectRoomGuideIfNeed(bool force) {
  Pending(std::string("ShowFirstSelectRoomGuideIfNeed ") + (force ? "true" : "false"));
}
void Floor2DEditor::ShowSelectWallGuideIfNeed(bool force) {
  Pending(std::string("ShowSelectWallGuideIfNeed ") + (force ? "true" : "false"));
}
void Floor2DEditor::ShowAllUserGuideMenu(bool hideLeftIcon, std::function<void()>) {
  Pending(std::string("ShowAllUserGuideMenu ") + (hideLeftIcon ? "true" : "false"));
}
void Floor2DEditor::HideCreateFloorEntryPanel() {
  if (engine::SceneObject* panel = _createFloorEntryPanel.get()) panel->SetActive(false);
}
void Floor2DEditor::ShowtopToast3DUserGuideBubble() { Pending("ShowtopToast3DUserGuideBubble"); }
void Floor2DEditor::ShowtopToastUserGuideBubble(const std::string& title) { Pending("ShowtopToastUserGuideBubble " + title); }
void Floor2DEditor::ShowBottomToastUserGuideBubble() { Pending("ShowBottomToastUserGuideBubble"); }

void Floor2DEditor::UserGuideApplyOnceForKey(const std::string& key, const std::function<void()>& action) {
  AppController* c = controller();
  if (!c) return;
  UserCache& cache = c->userCache();
  if (cache.FlagForKey(key)) return;
  cache.SetFlag(true, key);
  if (action) action();
}

void Floor2DEditor::destroyAllBubble() {
  for (auto* bubble : {&furnitureGuideBubble, &selectDeviceGuideBubble, &topToastGuideBubble, &bottomToastGuideBubble}) {
    if (engine::SceneObject* o = bubble->get()) SceneObjectExtensions::DestroyUniversal(o);
    *bubble = nullptr;
  }
}

std::vector<engine::SceneObject*> Floor2DEditor::Create3DDoorWindows(const std::vector<OpeningPlacement>& openingsList) {
  Pending("Create3DDoorWindows " + std::to_string(openingsList.size()));
  return {};
}

}  // namespace quill
