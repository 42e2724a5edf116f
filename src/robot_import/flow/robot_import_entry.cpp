// The robot map import's editor operations: the entry, the robot list and map grid popups with
// their back buttons, Generate and the debug entry. The import itself is RobotImportFlow.
#include <string>

#include "app_controller/app_controller.h"
#include "editor/floor2d_editor.h"
#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "resources/resource_getter.h"
#include "robot_import/flow/robot_import_flow.h"
#include "robot_import/popups/choose_robot_list_controller.h"
#include "robot_import/popups/choose_robot_map_grid_controller.h"
#include "robot_import/popups/robot_chooser_templates.h"
#include "robot_import/test_robot_map_parser.h"
#include "services/zent_logger.h"
#include "store/al_data_context.h"
#include "ui/scene_object_extensions.h"

namespace quill {

namespace {

// The popups' templates (the module registers them).
const engine::TemplateBuilder* ChooserTemplate(const ResourceTemplate& handle, const char* name) {
  // The archive is asked first and the registry second, so a miss has already logged its line even
  // when the registry then supplies the builder. The name passed is the asset's, which for the
  // debug panel differs from the getter's. The result can be null; InstantiateTemplate then gives
  // no object.
  engine::TemplateRegistry& registry = engine::TemplateRegistry::Global();
  if (const engine::TemplateBuilder* builder = handle.Load()) return builder;
  // Without the resource archive the code's own builder still makes the popup.
  return registry.Find(name);
}

// Takes the editor's member by reference so that it is cleared along with the object. An empty ref
// is fine, which lets callers use this before the first popup exists.
void DestroyPopupObject(engine::Ref<engine::SceneObject>& ref) {
  if (engine::SceneObject* o = ref.get()) {
    // Detached at once (destroyed at the end of the frame): a new popup never finds the old one.
    SceneObjectExtensions::DestroyUniversal(o);
  }
  ref = nullptr;
}

}  // namespace

// Starts the import: notes where it came from and how to leave it, then opens the first popup. No
// robots, or two and more, lead to the list; exactly one leads straight to its map grid.
void Floor2DEditor::GotoChooseRobotDeviceOrRobotMap(std::function<void()> exitAction, bool isFromRoot) {
  ALDataContext* data = context();
  if (!data) {
    ZentLogger::LogError("GotoChooseRobotDeviceOrRobotMap: no data context");
    return;
  }
  data->importScene = isFromRoot ? ImportFromRobotScene::fromRoot : ImportFromRobotScene::fromAddFloor;
  // Stored before a popup opens, because the back buttons reach it through
  // ExitImportFromRobotProcess. A later entry replaces it.
  exitImportFromRobotAction = std::move(exitAction);
  if (data->robotListItems.size() == 1) {
    ZentLogger::Log("Only one robot, select the map directly.");
    const ChooseRobotListItem only = data->robotListItems.front();
    // The true means that the grid is the first popup, whatever isFromRoot says: with no list
    // behind it, its back button has to leave the import.
    ShowChooseMapGridController(only, true);
    return;
  }
  ShowChooseRobotListController(true);
}

void Floor2DEditor::ShowChooseRobotListController(bool withAnimation) {
  // The old list goes before the new one is tried, so a failure below leaves no list, and
  // currentPopupControlType keeps its earlier value.
  DestroyPopupObject(chooseRobotListController);
  engine::SceneObject* parent = mainCanvasContainer.get();
  if (!parent) ZentLogger::LogWarning("ShowChooseRobotListController: no main canvas container; the list is not drawn");
  engine::SceneObject* object = InstantiateTemplate(
      ChooserTemplate(ResourceGetter::ChooseRobotListTemplate(), "ChooseRobotListTemplate"), gameObject().scene(), parent);
  auto* list = object ? object->GetComponent<ChooseRobotListController>() : nullptr;
  if (!list) {
    ZentLogger::LogError("ShowChooseRobotListController: the robot list could not be made");
    // An object without the expected component is removed here, since no member refers to it yet.
    if (object) SceneObjectExtensions::DestroyUniversal(object);
    return;
  }
  chooseRobotListController = object;
  list->SetDataContext(context());
  // The callbacks hold a Ref instead of a plain pointer and test it on each call, as the popup may
  // outlive the editor.
  engine::Ref<Floor2DEditor> self(this);
  // The list is neither hidden nor destroyed when a robot is picked; the grid's back button shows
  // it again. That is what the false passed here selects.
  list->chooseRobotListCellDidClick = [self](const ChooseRobotListItem& item) {
    if (Floor2DEditor* editor = self.get()) editor->ShowChooseMapGridController(item, false);
  };
  list->backButtonClickedAction = [self](ChooseRobotListController& popup) {
    // Hidden before the editor is checked, so the popup closes even when the editor is gone.
    popup.Hide(true);
    Floor2DEditor* editor = self.get();
    if (!editor) return;
    if (ALDataContext* data = editor->context()) data->currentPopupControlType = CurrentPopupControlType::non;
    // Runs last, so the exit action already finds the popup type reset to non.
    editor->ExitImportFromRobotProcess();
  };
  list->needDefaultRectShadow = true;
  list->Show(withAnimation);
  if (ALDataContext* data = context()) data->currentPopupControlType = CurrentPopupControlType::chooseRobotList;
}

void Floor2DEditor::ShowChooseMapGridController(const ChooseRobotListItem& item, bool entryFromRoot) {
  // A copy: `item` may live in the list being replaced.
  const ChooseRobotListItem robot = item;
  // Only an earlier grid is removed. The list has to stay, as the back button may return to it.
  DestroyPopupObject(chooseMapGridController);
  engine::SceneObject* parent = mainCanvasContainer.get();
  if (!parent) ZentLogger::LogWarning("ShowChooseMapGridController: no main canvas container; the grid is not drawn");
  engine::SceneObject* object = InstantiateTemplate(
      ChooserTemplate(ResourceGetter::ChooseRobotMapGridTemplate(), "ChooseRobotMapGridTemplate"), gameObject().scene(), parent);
  auto* grid = object ? object->GetComponent<ChooseRobotMapGridController>() : nullptr;
  if (!grid) {
    ZentLogger::LogError("ShowChooseMapGridController: the map grid could not be made");
    if (object) SceneObjectExtensions::DestroyUniversal(object);
    return;
  }
  chooseMapGridController = object;
  grid->robot = robot.robot;
  engine::Ref<Floor2DEditor> self(this);
  grid->chooseRobotMapDelegate = [self](const NativeRobotMap& map) {
    if (Floor2DEditor* editor = self.get()) editor->ChooseRobotMapDelegate(map);
  };
  // The grid stores the callback that uses this Ref, so the callback tests it before hiding the
  // grid.
  engine::Ref<ChooseRobotMapGridController> gridRef(grid);
  grid->backButtonClickedAction = [self, gridRef, entryFromRoot] {
    if (ChooseRobotMapGridController* g = gridRef.get()) g->Hide(true);
    Floor2DEditor* editor = self.get();
    if (!editor) return;
    ALDataContext* data = editor->context();
    // Back has two meanings. If the grid was the first popup, the type becomes non and the import
    // is left; if it was opened from the list, the list is shown again without animation and the
    // type returns to chooseRobotList.
    if (entryFromRoot) {
      if (data) data->currentPopupControlType = CurrentPopupControlType::non;
      editor->ExitImportFromRobotProcess();
      return;
    }
    if (engine::SceneObject* listObject = editor->chooseRobotListController.get())
      if (auto* list = listObject->GetComponent<ChooseRobotListController>()) list->Show(false);
    if (data) data->currentPopupControlType = CurrentPopupControlType::chooseRobotList;
  };
  grid->needDefaultRectShadow = true;
  grid->Show(true);
  // The selection is recorded only after the grid has been made, so a failed attempt keeps the
  // previous robot selected. Without a data context the grid still shows.
  if (ALDataContext* data = context()) {
    data->selectedRobotListItem = robot;
    data->currentPopupControlType = CurrentPopupControlType::chooseRobotMapGrid;
  }
}

void Floor2DEditor::ExitImportFromRobotProcess() {
  // The action is optional, and calling an empty std::function would throw. It is not cleared
  // afterwards, so it remains set until the next entry.
  if (exitImportFromRobotAction) exitImportFromRobotAction();
}

bool Floor2DEditor::ChooseRobotMapDelegate(const NativeRobotMap& selectedMap) {
  AppController* c = controller();
  // Checked before the popups are removed, so without a controller they stay open and the caller
  // gets false.
  if (!c) {
    ZentLogger::LogError("ChooseRobotMapDelegate: no controller");
    return false;
  }
  // The create-floor entry type (ImportFromRobot) belongs to the create-floor entry, which is not
  // built yet; the entry panel is hidden by the import below.
  DestroyPopupObject(chooseRobotListController);
  // When a map is picked this runs inside the grid's own callback. It relies on destruction
  // waiting for the end of the frame, which keeps the grid and the running callback alive until
  // the import call returns.
  DestroyPopupObject(chooseMapGridController);
  return RobotImportFlow::ChooseRobotMapDelegate(*this, *c, selectedMap);
}

// Opens the tuning panel instead of importing at once; the import starts when the panel's create
// button is clicked and then takes the same path as a map picked in the grid.
void Floor2DEditor::ChooseRobotMapDelegateTest(const NativeRobotMap& selectedMap) {
  engine::SceneObject* object = InstantiateTemplate(
      ChooserTemplate(ResourceGetter::ChooseDebugRobotMapTemplate(), "DebugPanel_Robot"), gameObject().scene(),
      mainCanvasContainer.get());
  auto* panel = object ? object->GetComponent<TestRobotMapParser>() : nullptr;
  if (!panel) {
    ZentLogger::LogError("ChooseRobotMapDelegateTest: the tuning panel could not be made");
    return;
  }
  engine::Ref<Floor2DEditor> self(this);
  // The map is copied into the callback because selectedMap is a reference that may be gone by the
  // time the button is clicked.
  panel->OnCreateBtnClickAction.Add([self, map = selectedMap] {
    if (Floor2DEditor* editor = self.get()) editor->ChooseRobotMapDelegate(map);
  });
}

}  // namespace quill
