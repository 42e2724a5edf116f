// The "floors" page: the dashboard page (the module scene on the fake host) with script steps for
// the editor's floor and room views: the floor list with typed renames, row drags and deletes
// through the drawn alert, the add-floor panel, the copy list and the room name panel.
//
// Script commands (besides the dashboard's):
//   floors list                  open the floor list
//   floors rename NAME           press the rename icon of floor NAME's row (then type and Enter)
//   floors swipe NAME            swipe floor NAME's row open
//   floors move NAME ROWS        in edit mode, drag floor NAME's row ROWS rows down (negative: up)
//   floors delete NAME           the row's delete (the alert is drawn)
//   floors alert N               press button N of the drawn alert
//   floors sync                  refresh the building's copy of the host's rooms
//   floors room                  open the name panel for a new room (then type and confirm)
//   floors rename-room           open the name panel for the selected room
//   floors dark | floors light   the theme
//   floors expect NAMES          the saved plan's floors are NAMES (comma separated, in order)
//   floors expect-room NAME      a room of the saved plan is named NAME
#include <filesystem>
#include <memory>
#include <sstream>

#include "app_controller/app_controller.h"
#include "desktop/pages.h"
#include "editor/floor2d_editor.h"
#include "editor/floors_and_rooms_state.h"
#include "editor/switch_floor_list.h"
#include "engine/base/files.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "floor_scene/room_controller.h"
#include "model/building_json.h"
#include "model/room_model.h"
#include "ui/drag_to_reorder_controller.h"
#include "ui/editor_simple_alert.h"
#include "ui/gui_manager.h"
#include "module/quill_module_scene.h"
#ifdef QUILL_HAS_FAKEHOST
#include "host/desktop/desktop_host.h"
#include "host/desktop/sample_data.h"
#endif

namespace quill::desktop {
namespace {

class FloorsPage final : public DesktopPage {
 public:
  FloorsPage(PageEnv& env, std::unique_ptr<DesktopPage> dashboard) : scene_(env.scene), inner_(std::move(dashboard)) {
#ifdef QUILL_HAS_FAKEHOST
    planPath_ = *SampleDashboardContext(ResolveDataFolder(env.options.data)).floorPlanPath;
#endif
  }

  bool Command(const std::vector<std::string>& words) override {
    if (words[0] != "floors" || words.size() < 2) return inner_->Command(words);
    Floor2DEditor* editor = Current();
    if (!editor) {
      std::printf("floors: skipped, no editor\n");
      return true;
    }
    const std::string& what = words[1];
    const std::string arg = words.size() > 2 ? words[2] : "";
    if (what == "list") {
      editor->ShowSwitchFloorList();
    } else if (what == "rename" || what == "swipe" || what == "delete" || what == "move") {
      SwitchFloorCell* cell = Cell(*editor, arg);
      if (!cell) return Fail("no row for floor " + arg);
      if (what == "rename") cell->EditIconClicked();
      if (what == "delete") cell->Delete();
      if (what == "swipe") {
        engine::PointerEventData data;
        cell->OnPointerDown(data);
        data.delta = {-engine::UseRect(cell->deleteButtonDrag->gameObject()).size().x, 0};
        cell->OnDrag(data);
        cell->OnEndDrag(data);
      }
      if (what == "move") Move(*cell, words.size() > 3 ? std::atoi(words[3].c_str()) : 0);
    } else if (what == "alert") {
      QuillModuleScene* module = inner_->moduleScene();
      EditorSimpleAlert* alert = module ? module->shownAlert() : nullptr;
      if (!alert) return Fail("no alert is shown");
      const size_t index = static_cast<size_t>(std::max(0, std::atoi(arg.c_str())));
      if (index >= alert->buttons.size() || !alert->buttons[index]) return Fail("the alert has no button " + arg);
      alert->buttons[index]->Press();
    } else if (what == "sync") {
      editor->SyncAppDashboardLocations();
    } else if (what == "room") {
      editor->ShowCustomRoomNameLocationPanel();
    } else if (what == "rename-room") {
      editor->ShowRenameLocationPanel();
    } else if (what == "dark" || what == "light") {
      if (GUIManager* gui = GUIManager::instance()) gui->SetSystemLuminanceMode(what == "dark");
    } else if (what == "expect" || what == "expect-room") {
      return Expect(what, arg);
    } else {
      return false;
    }
    std::printf("floors %s %s\n", what.c_str(), arg.c_str());
    return true;
  }

  void AppendUi(std::vector<engine::UiCanvasDraw>& out) override { inner_->AppendUi(out); }
  void Key(int key, int mods) override { inner_->Key(key, mods); }
  void Stop() override { inner_->Stop(); }
  QuillModuleScene* moduleScene() override { return inner_->moduleScene(); }
  bool Back() override { return inner_->Back(); }
  int ExitCode() const override { return failed_ ? 1 : inner_->ExitCode(); }

 private:
  std::vector<Floor2DEditor*> Editors() {
    std::vector<Floor2DEditor*> editors;
    for (engine::SceneObject* root : scene_.roots())
      if (auto* e = root->GetComponent<Floor2DEditor>()) editors.push_back(e);
    return editors;
  }
  Floor2DEditor* Current() {
    AppController* c = AppController::sharedInstance();
    return c ? dynamic_cast<Floor2DEditor*>(c->CurrentFloor2DEditor()) : nullptr;
  }
  static SwitchFloorCell* Cell(Floor2DEditor& editor, const std::string& name) {
    SwitchFloorListController* list = editor.floorsAndRooms()._switchFloorListController.get();
    if (!list) return nullptr;
    for (SwitchFloorCell* cell : list->shownCells())
      if (cell->floorItem() && cell->floorItem()->name == name) return cell;
    return nullptr;
  }
  // A finger drag of the row's handle: the row follows and the others make room.
  static void Move(SwitchFloorCell& cell, int rows) {
    DragToReorderController* drag = cell.dragToReorder.get();
    if (!drag || !drag->enabled()) {
      std::printf("floors move: skipped, the row cannot be dragged (edit mode?)\n");
      return;
    }
    engine::PointerEventData data;
    data.clickCount = 1;
    const engine::Vector3 start = cell.transform().position();
    data.position = {start.x, start.y};
    drag->OnBeginDrag(data);
    const float step = engine::UseRect(cell.gameObject()).rect().height / 4;
    for (int i = 1; i <= 4 * std::abs(rows); ++i) {
      data.position = {start.x, start.y - (rows > 0 ? 1 : -1) * step * static_cast<float>(i)};
      drag->OnDrag(data);
    }
    drag->OnEndDrag(data);
  }
  bool Fail(const std::string& why) {
    std::printf("expectation failed: floors: %s\n", why.c_str());
    failed_ = true;
    return true;
  }
  bool Expect(const std::string& what, const std::string& arg) {
    const auto text = planPath_.empty() ? std::nullopt : engine::ReadFileText(planPath_);
    const auto building = text ? ReadBuildingJson(*text) : nullptr;
    if (!building) return Fail("the saved plan does not read");
    std::string names, rooms;
    for (const auto& floor : building->floors) {
      names += (names.empty() ? "" : ",") + floor->name;
      for (const auto& room : floor->rooms) rooms += "|" + room->name() + "|";
    }
    const bool ok = what == "expect" ? names == arg : rooms.find("|" + arg + "|") != std::string::npos;
    if (!ok) return Fail(what + " " + arg + " (saved: " + names + " rooms " + rooms + ")");
    std::printf("expected floors %s %s\n", what.c_str(), arg.c_str());
    return true;
  }

  engine::Scene& scene_;
  std::unique_ptr<DesktopPage> inner_;
  std::string planPath_;
  bool failed_ = false;
};

const PageRegistrar kFloors("floors", "the dashboard with the editor's floor list, add-floor panel, copy list and name panel",
                            [](PageEnv& env, const std::vector<std::string>& args) -> std::unique_ptr<DesktopPage> {
                              const PageFactory* dashboard = FindPage("dashboard");
                              if (!dashboard) return nullptr;
                              auto inner = (*dashboard)(env, args);
                              if (!inner) return nullptr;
                              return std::make_unique<FloorsPage>(env, std::move(inner));
                            });

}  // namespace
}  // namespace quill::desktop
