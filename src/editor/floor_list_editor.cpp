// The editor's floor operations: making a floor current, the switch-floor popup and its
// callbacks (tap, rename, delete through the host alert, reorder), and deleting a floor.
#include <algorithm>

#include "app_controller/app_controller.h"
#include "editor/editor_templates.h"
#include "editor/floor2d_editor.h"
#include "editor/floors_and_rooms_state.h"
#include "editor/switch_floor_list.h"
#include "host/multi_platform_api.h"
#include "model/building_model.h"
#include "model/floor_model.h"
#include "resources/resource_getter.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/scene_object_extensions.h"

namespace quill {

namespace {

bool FloorHasErrors(const ALDataContext& data, const std::string& floorID) {
  const auto& map = data.savingContextOfID();
  if (!map) return false;
  for (const auto& [id, outcome] : *map)
    if (id == floorID) return outcome && !outcome->errorOnlyResults().empty();
  return false;
}

bool AnyFloorHasErrors(const ALDataContext& data) {
  const auto& map = data.savingContextOfID();
  if (!map) return false;
  return std::any_of(map->begin(), map->end(), [](const auto& entry) {
    return entry.second && !entry.second->errorOnlyResults().empty();
  });
}

const char* PageOfTarget(EditTarget target) {
  switch (target) {
    case EditTarget::Decoration: return "furniture";
    case EditTarget::Device: return "device";
    default: return "floor_plan";
  }
}

}  // namespace

FloorsAndRoomsState& Floor2DEditor::floorsAndRooms() {
  if (!floorsAndRooms_) floorsAndRooms_ = std::make_shared<FloorsAndRoomsState>();
  return *floorsAndRooms_;
}

void Floor2DEditor::SwitchSelectedFloorToIndex(int index, bool onlySwitchFloor) {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  const auto building = data->buildingModel();
  if (!building || index < 0 || index >= building->floorCount()) {
    ZentLogger::LogWarning("SwitchSelectedFloorToIndex: no floor at " + std::to_string(index));
    return;
  }
  // Everything is deselected and the bubbles go, but the floor list stays as it is: its row tap
  // closes it, a delete or a reorder keeps it open on the new rows.
  DestroyBubblesAndLists(false);
  DeselectElements();
  building->selectedFloorIndex = index;
  if (onlySwitchFloor) {
    RefreshUndoRedoButtons();
    RefreshEditTargetSegmentBar();
  } else {
    c->ReloadAllFloorDisplayers();
  }
  ReloadSwitchFloorUIs();
  const auto floor = building->FloorAtIndex(index);
  if (floor && floor->rooms.empty()) EditMenuClicked(EditTarget::Floor);
  if (AnyFloorHasErrors(*data)) ShowFloorCheckResultList();
  c->AdjustFloor2DToFitScreen();
  c->AdjustFloor2DToAlignScreenCenter();
  const auto& views = c->floorObjects();
  for (size_t i = 0; i < views.size(); ++i)
    if (engine::SceneObject* view = views[i].get()) view->SetActive(static_cast<int>(i) == index);
}

void Floor2DEditor::ShowSwitchFloorList() {
  AppController* c = controller();
  if (!c) return;
  DestroyHintCards();
  Report("btn_click_edit", {{"page", std::string(PageOfTarget(c->editTarget()))},
                            {"btn", std::string("menu_expand")},
                            {"data", std::string("spread")}});
  FloorsAndRoomsState& state = floorsAndRooms();
  if (SwitchFloorListController* old = state._switchFloorListController.get()) SceneObjectExtensions::DestroyUniversal(&old->gameObject());
  state._switchFloorListController = nullptr;
  engine::SceneObject* parent = canvas2DContainer ? canvas2DContainer.get() : c->CurrentCanvas();
  engine::SceneObject* object = InstantiateTemplate(ResourceGetter::SwitchFloorListTemplate().Load(), gameObject().scene(), parent);
  auto* list = object ? object->GetComponent<SwitchFloorListController>() : nullptr;
  if (!list) {
    ZentLogger::LogError("ShowSwitchFloorList: the floor list could not be made");
    if (object) SceneObjectExtensions::DestroyUniversal(object);
    return;
  }
  state._switchFloorListController = list;
  const std::weak_ptr<int> token = alive_;
  list->editButtonDidClick = [] {};
  list->backgroundClicked = [this, token, list] {
    if (token.expired()) return;
    HideSwitchFloorList();
    list->Hide(false);
  };
  list->floorItemDidClick = [this, token](const SwitchFloorListItem& item) {
    if (!token.expired()) FloorItemDidClick(item);
  };
  list->floorItemNameOnEndEdit = [this, token](const SwitchFloorListItem& item, const std::string& text) {
    if (!token.expired()) FloorItemNameOnEndEdit(item, text);
  };
  list->floorItemDeleteDidClick = [this, token](const SwitchFloorListItem& item) {
    if (!token.expired()) FloorItemDeleteDidClick(item);
  };
  list->onReorderCompletion = [this, token](const std::vector<std::shared_ptr<SwitchFloorListItem>>& rows) {
    if (!token.expired()) FloorListReorderCompletion(rows);
  };
  list->addFloorButtonDidClick = [this, token] {
    if (token.expired()) return;
    ShowAddFloorPannel();
    HideSwitchFloorList();
  };
  object->SetActive(true);
  ReloadSwitchFloorUIs();
  list->Show(false);
  ALDataContext* data = context();
  if (data && data->buildingModel()) {
    const auto& b = *data->buildingModel();
    list->ScrollToRowIndex(b.floorCount() - 1 - b.selectedFloorIndex);
  }
}

void Floor2DEditor::HideSwitchFloorList() {
  FloorsAndRoomsState& state = floorsAndRooms();
  if (SwitchFloorListController* list = state._switchFloorListController.get()) list->Hide(false);
  if (engine::Toggle* toggle = state.switchFloorToggle.get()) toggle->SetIsOn(false);
}

void Floor2DEditor::ReloadSwitchFloorUIs() {
  ALDataContext* data = context();
  if (!data) return;
  FloorsAndRoomsState& state = floorsAndRooms();
  const auto building = data->buildingModel();
  SwitchFloorListController* list = state._switchFloorListController.get();
  if (list && list->gameObject().activeInHierarchy()) {
    state._switchFloorListItems.clear();
    if (building)
      state._switchFloorListItems = FloorRules::CreateSwitchFloorListItems(
          *building, [data](const std::string& id) { return FloorHasErrors(*data, id); });
    if (state._switchFloorListItems.empty()) {
      list->Hide(false);
    } else {
      list->Reload(state._switchFloorListItems);
    }
  }
  if (const auto floor = building ? building->currentFloor() : nullptr) {
    state.floorTitle = floor->name;
    if (engine::Text* title = state.floorTitleText.get()) title->SetText(floor->name);
  }
}

void Floor2DEditor::FloorItemDidClick(const SwitchFloorListItem& item) {
  ALDataContext* data = context();
  const auto building = data ? data->buildingModel() : nullptr;
  const int position = building ? building->IndexOfFloor(item.floor) : -1;
  if (position < 0) {
    ZentLogger::LogError("floorItemDidClick at error floor " + (item.floor ? item.floor->ToString() : std::string("null")));
    return;
  }
  SwitchSelectedFloorToIndex(position, true);
  HideSwitchFloorList();
}

void Floor2DEditor::FloorItemNameOnEndEdit(const SwitchFloorListItem& item, const std::string& text) {
  if (item.floor && FloorRules::IsValidFloorName(text)) {
    item.floor->name = text;
  } else {
    ZentLogger::LogError("楼层名不合法 [" + text + "]");
  }
  ReloadSwitchFloorUIs();
}

void Floor2DEditor::FloorItemDeleteDidClick(const SwitchFloorListItem& item) {
  ALDataContext* data = context();
  if (!data || !data->buildingModel()) return;
  const bool onlyOne = data->buildingModel()->floorCount() == 1;
  const auto strings = LiveStringTable::Instance().Get();
  std::string title = strings->deleteLastFloorAlert;
  if (!onlyOne) {
    title = strings->deleteCurrentFloorAlert;
    if (const size_t at = title.find("{0}"); at != std::string::npos) title.replace(at, 3, item.name);
  }
  using Button = NativeAlert::AlertButton;
  std::vector<Button> buttons;
  buttons.emplace_back(strings->cancel, nullptr, IOSButtonStyle::Cancel);
  std::weak_ptr<FloorModel> target = item.floor;
  buttons.emplace_back(strings->delete_,
                       [this, token = std::weak_ptr<int>(alive_), target, onlyOne] {
                         if (token.expired()) return;
                         ALDataContext* d = context();
                         const auto floor = target.lock();
                         const auto building = d ? d->buildingModel() : nullptr;
                         const int position = building ? building->IndexOfFloor(floor) : -1;
                         if (position < 0) {
                           ZentLogger::LogError("DeleteFloor: the floor is no longer in the building");
                           return;
                         }
                         DeleteFloor(floor);
                         ReloadSwitchFloorUIs();
                         if (!onlyOne) return;
                         d->HandleSaveBuilding([this, token, building, floor, position](bool succeed) {
                           if (succeed || token.expired()) return;
                           // The empty building was not saved: the editor keeps the floor rather
                           // than stay without a floor view or a control.
                           ALDataContext* now = context();
                           if (!now || now->buildingModel() != building || !building->isEmpty()) return;
                           ZentLogger::LogWarning("DeleteFloor: saving the empty building failed; the floor is put back");
                           building->floors.insert(building->floors.begin() + std::min<int>(position, building->floorCount()), floor);
                           SwitchSelectedFloorToIndex(building->IndexOfFloor(floor), false);
                           ReloadSwitchFloorUIs();
                         });
                       },
                       IOSButtonStyle::Destructive);
  if (auto alerts = MultiPlatformApiFactory::GetAlertApi()) alerts->ShowAlertMessage(title, "", buttons);
}

void Floor2DEditor::DeleteFloor(const std::shared_ptr<FloorModel>& floor) {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data || !data->buildingModel() || !floor) return;
  const auto building = data->buildingModel();
  const bool hadDevices = !floor->GetAllDeviceModels().empty();
  const bool hadRooms = !floor->rooms.empty();
  building->RemoveFloor(floor);
  if (!building->isEmpty()) {
    SwitchSelectedFloorToIndex(FloorRules::SelectedIndexAfterDelete(building->selectedFloorIndex, building->floorCount()), false);
    if (c->editTarget() == EditTarget::Device && hadDevices) {
      RefreshPickDeviceMenu(true);
    } else if (c->editTarget() == EditTarget::Floor && hadRooms) {
      RefreshPickRoomOpeningMenu(true);
    }
  }
  data->ListenFloorCheckResultChanged();
}

void Floor2DEditor::FloorListReorderCompletion(const std::vector<std::shared_ptr<SwitchFloorListItem>>& rows) {
  ALDataContext* data = context();
  const auto building = data ? data->buildingModel() : nullptr;
  if (!building) return;
  std::vector<std::shared_ptr<FloorModel>> reported;
  for (const auto& row : rows)
    if (row) reported.push_back(row->floor);
  const auto order = FloorRules::ReorderedFloors(building->floors, reported);
  if (!order) {
    // The rows go back to the building's order.
    ReloadSwitchFloorUIs();
    return;
  }
  const auto current = building->currentFloor();
  building->floors = *order;
  SwitchSelectedFloorToIndex(std::max(0, building->IndexOfFloor(current)), false);
}

}  // namespace quill
