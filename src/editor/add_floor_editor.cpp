// The editor's ways to a new floor: the create-floor entry of an empty building, the add-floor
// panel and the copy list.
#include "app_controller/app_controller.h"
#include "editor/editor_templates.h"
#include "editor/floor2d_editor.h"
#include "editor/pick_menu.h"
#include "editor/floor_entry_views.h"
#include "editor/floors_and_rooms_state.h"
#include "editor/name_location_panel.h"
#include "host/multi_platform_api.h"
#include "model/building_model.h"
#include "resources/resource_getter.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/scene_object_extensions.h"

namespace quill {

namespace {

// Instantiates a template under `parent` and returns its view component. When the object lacks
// that component it is destroyed again, so a null result leaves nothing behind in the scene;
// `what` only names the caller in the log.
template <class View>
View* MakeView(const ResourceTemplate& handle, engine::Scene& scene, engine::SceneObject* parent, const char* what) {
  engine::SceneObject* object = InstantiateTemplate(handle.Load(), scene, parent);
  View* view = object ? object->GetComponent<View>() : nullptr;
  if (!view) {
    ZentLogger::LogError(std::string(what) + ": the view could not be made");
    if (object) SceneObjectExtensions::DestroyUniversal(object);
  }
  return view;
}

// How the last floor was made, read by the guide shown after creation.
void SetEntryType(CreateFloorEntryType type) {
  if (AppController* c = AppController::sharedInstance()) c->createFloorEntryType = type;
}

}  // namespace

// Only deactivates the panel; ShowCreateFloorEntryPanel shows the same object again.
void Floor2DEditor::HideCreateFloorEntryPanel() {
  if (engine::SceneObject* panel = _createFloorEntryPanel.get()) panel->SetActive(false);
}

// Builds the panel on first use and reuses it afterwards. The page is set to EmptyCreate even when
// the panel could not be made.
void Floor2DEditor::ShowCreateFloorEntryPanel() {
  AppController* c = controller();
  if (!c) return;
  if (!_createFloorEntryPanel) {
    engine::SceneObject* parent = mainCanvasContainer ? mainCanvasContainer.get() : c->CurrentCanvas();
    auto* panel = MakeView<CreateFloorEntryPanel>(ResourceGetter::CreateFloorEntryPanel(), gameObject().scene(), parent,
                                                  "ShowCreateFloorEntryPanel");
    if (panel) {
      _createFloorEntryPanel = &panel->gameObject();
      // The callback holds a bare `this`, so it checks the weak token first and does nothing once
      // alive_ has been released. The other callbacks here that use the editor follow the same
      // pattern.
      panel->clickAction = [this, token = std::weak_ptr<int>(alive_)](CreateFloorEntryType type) {
        if (!token.expired()) CreateFloorEntryClicked(type);
      };
    }
  }
  if (engine::SceneObject* panel = _createFloorEntryPanel.get()) panel->SetActive(true);
  AppController::SetCurrentPage(Page::EmptyCreate);
}

// CustomCreate makes the floor at once and returns early. ImportFromRobot hides the panel and
// opens the robot picker, then continues like the remaining types to the shared steps at the end,
// which begin editing and tell the host.
void Floor2DEditor::CreateFloorEntryClicked(CreateFloorEntryType type) {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  SetEntryType(type);
  if (type == CreateFloorEntryType::CustomCreate) {
    // Destroyed rather than hidden, unlike in the robot branch, so the reference is cleared and
    // the next show builds a new panel.
    if (engine::SceneObject* panel = _createFloorEntryPanel.get()) SceneObjectExtensions::DestroyUniversal(panel);
    _createFloorEntryPanel = nullptr;
    Report("create_floor_plan", {{"page", std::string("home")}, {"create_way", 1}});
    // A first start has no saved building at all: the floor goes into a new one.
    if (!data->buildingModel()) data->setBuildingModel(BuildingModel::CreateDefaultBuilding(c->ModelResourceVersion()));
    data->isNewBuilding = true;
    // The floor has to exist before the steps below, which select index 0 and reload the floor
    // views.
    data->AddNewFloor();
    data->currentEditFloorTarget = EditFloorTarget::Room;
    if (PickMenu* menu = EnsurePickMenu()) menu->UpdateCurrentEditFloorTarget();
    SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
    EditMenuClicked(EditTarget::Floor);
    AppController::SetCurrentPage(Page::EditRoom);
    SwitchSelectedFloorToIndex(0, false);
    c->ReloadAllFloorDisplayers();
    DelayShowTabUserGuideIfNeed();
    // Drawing by hand enters editing like the edit button: the host hears of it and the
    // unsaved-edits timer runs.
    EnterEditMode();
    return;
  }
  if (type == CreateFloorEntryType::ImportFromRobot) {
    // The panel stays alive but hidden while the user picks a robot or map; the callback passed on
    // leaves the editor.
    if (engine::SceneObject* panel = _createFloorEntryPanel.get()) panel->SetActive(false);
    GotoChooseRobotDeviceOrRobotMap(
        [this, token = std::weak_ptr<int>(alive_)] {
          if (!token.expired()) LeaveEditor(false, false);
        },
        true);
  }
  data->EditingBegan();
  if (auto business = MultiPlatformApiFactory::GetBusinessApi()) business->OnEnterEditMode();
}

// Builds a new panel on each call, after destroying the previous one, and records it as the
// current popup. Each of its three buttons hides the panel before starting its own way of adding a
// floor.
void Floor2DEditor::ShowAddFloorPannel() {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  FloorsAndRoomsState& state = floorsAndRooms();
  if (AddFloorEntryPanel* old = state._addFloorEntryPanel.get()) SceneObjectExtensions::DestroyUniversal(&old->gameObject());
  state._addFloorEntryPanel = nullptr;
  engine::SceneObject* parent = canvas2DContainer ? canvas2DContainer.get() : c->CurrentCanvas();
  auto* panel = MakeView<AddFloorEntryPanel>(ResourceGetter::AddFloorPanelTemplate(), gameObject().scene(), parent, "ShowAddFloorPannel");
  if (!panel) return;
  state._addFloorEntryPanel = panel;
  panel->SetListType(true);
  const std::weak_ptr<int> token = alive_;
  // Resets the popup type when the panel is hidden, so the editor does not go on treating it as
  // open.
  panel->hideAction = [this, token] {
    if (token.expired()) return;
    if (ALDataContext* d = context()) d->currentPopupControlType = CurrentPopupControlType::non;
  };
  // Touches only the panel and no editor state, hence no token check.
  if (panel->closeButton) panel->closeButton->onClick.Add([panel] { panel->Hide(false); });
  if (panel->addFloorByMannual)
    panel->addFloorByMannual->onClick.Add([this, token, panel] {
      if (token.expired()) return;
      SetEntryType(CreateFloorEntryType::CustomCreate);
      panel->Hide(false);
      ALDataContext* d = context();
      if (!d) return;
      d->currentPopupControlType = CurrentPopupControlType::non;
      // When no floor was added, the selection stays as it is and no creation is reported.
      if (!d->AddNewFloor()) return;
      // Relies on the new floor being appended: with three floors after the call, index 2 is
      // selected.
      SwitchSelectedFloorToIndex(d->buildingModel()->floorCount() - 1, false);
      Report("create_floor_plan", {{"page", std::string("edit")}, {"create_way", 1}});
      DelayShowTabUserGuideIfNeed();
    });
  if (panel->addFloorByCopy)
    panel->addFloorByCopy->onClick.Add([this, token, panel] {
      if (token.expired()) return;
      SetEntryType(CreateFloorEntryType::Copy);
      panel->Hide(false);
      // The popup type is not reset here, because the copy list sets its own type once it is
      // shown.
      ShowCopyListController();
    });
  if (panel->addFloorByRobot)
    panel->addFloorByRobot->onClick.Add([this, token, panel] {
      if (token.expired()) return;
      panel->Hide(false);
      GotoChooseRobotDeviceOrRobotMap([] {}, false);
    });
  panel->Show(false);
  data->currentPopupControlType = CurrentPopupControlType::addFloorEntry;
}

// Gives an empty list when there is no building.
std::vector<std::shared_ptr<CopyFloorCellItem>> Floor2DEditor::CreateCopyFloorCellItems(const std::string& selectedFloor) const {
  ALDataContext* data = context();
  if (!data || !data->buildingModel()) return {};
  return FloorRules::CreateCopyFloorCellItems(*data->buildingModel(), selectedFloor);
}

// Without a building it returns a new empty floor model instead of null, so the caller has an
// object to pass on.
std::shared_ptr<FloorModel> Floor2DEditor::GetFloorModelFromName(const std::string& name) const {
  ALDataContext* data = context();
  if (!data || !data->buildingModel()) return std::make_shared<FloorModel>();
  return FloorRules::GetFloorModelFromName(*data->buildingModel(), name);
}

// Replaces any earlier copy list with a new one. The texts, the preselected floor and the
// callbacks are set before the rows are loaded, and the list is shown last.
void Floor2DEditor::ShowCopyListController() {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  FloorsAndRoomsState& state = floorsAndRooms();
  if (CopyListController* old = state._copyListController.get()) SceneObjectExtensions::DestroyUniversal(&old->gameObject());
  state._copyListController = nullptr;
  engine::SceneObject* parent = mainCanvasContainer ? mainCanvasContainer.get() : c->CurrentCanvas();
  auto* list = MakeView<CopyListController>(ResourceGetter::CopyFloorListController(), gameObject().scene(), parent,
                                            "ShowCopyListController");
  if (!list) return;
  const auto strings = LiveStringTable::Instance().Get();
  list->title = strings->chooseafloor;
  if (list->headerTitle) list->headerTitle->SetText(strings->copyFloorHeaderText);
  list->btnTitle = strings->addNow;
  list->showAlphaBackground = true;
  const std::weak_ptr<int> token = alive_;
  // The list is hidden even if the editor is already gone; only the popup state depends on the
  // token.
  list->backClickAction = [this, token](CopyListController& l) {
    l.gameObject().SetActive(false);
    if (token.expired()) return;
    if (ALDataContext* d = context()) d->currentPopupControlType = CurrentPopupControlType::non;
  };
  if (list->doneButton)
    list->doneButton->onClick.Add([this, token, list] {
      if (token.expired()) return;
      list->gameObject().SetActive(false);
      ALDataContext* d = context();
      if (!d || !d->buildingModel()) return;
      d->currentPopupControlType = CurrentPopupControlType::non;
      // The chosen floor is looked up by name at the moment of the press, and a failed copy leaves
      // the selection unchanged. A successful one selects the last floor, as when adding an empty
      // one.
      if (!d->CopyExistFloor(GetFloorModelFromName(list->selectedFloor))) return;
      SwitchSelectedFloorToIndex(d->buildingModel()->floorCount() - 1, false);
      DelayShowTabUserGuideIfNeed();
    });
  const auto& building = data->buildingModel();
  // Preselects the first floor. The name stays empty when there is no building, no floor or a null
  // first entry.
  list->selectedFloor = building && !building->floors.empty() && building->floors[0] ? building->floors[0]->name : "";
  list->selectDelegate = [this, token](const CopyFloorCellItem& item) {
    if (!token.expired()) CopyFloorDidSelectDelegate(item);
  };
  // Must come after selectedFloor is set, since the rows are built from it.
  list->ReloadWithItems(CreateCopyFloorCellItems(list->selectedFloor));
  state._copyListController = list;
  // Shown as a popup, so the host's Back closes it (and not the editor under it).
  list->hideAction = [this, token] {
    if (token.expired()) return;
    if (ALDataContext* d = context()) d->currentPopupControlType = CurrentPopupControlType::non;
  };
  list->Show(false);
  data->currentPopupControlType = CurrentPopupControlType::copyList;
}

// Destroys the popups still open and clears the references, so that later shows start without an
// old instance.
void Floor2DEditor::DestroyFloorsAndRoomsPopups() {
  FloorsAndRoomsState& state = floorsAndRooms();
  if (AddFloorEntryPanel* panel = state._addFloorEntryPanel.get()) SceneObjectExtensions::DestroyUniversal(&panel->gameObject());
  if (CopyListController* list = state._copyListController.get()) SceneObjectExtensions::DestroyUniversal(&list->gameObject());
  if (NameLocationPanel* panel = state._nameLocationPanel.get()) SceneObjectExtensions::DestroyUniversal(&panel->gameObject());
  state._addFloorEntryPanel = nullptr;
  state._copyListController = nullptr;
  state._nameLocationPanel = nullptr;
  state._matchedRoomNameListController = nullptr;
}

// Ignores the item passed in and reads the list's selectedFloor, which must therefore be updated
// before this call. The rows are rebuilt to match the new choice, and the done button becomes
// usable.
void Floor2DEditor::CopyFloorDidSelectDelegate(const CopyFloorCellItem&) {
  CopyListController* list = floorsAndRooms()._copyListController.get();
  if (!list) return;
  list->ReloadWithItems(CreateCopyFloorCellItems(list->selectedFloor));
  if (list->doneButton) list->doneButton->SetInteractable(true);
}

}  // namespace quill
