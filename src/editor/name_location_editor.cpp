// The editor's room naming: the name panel for a new room and for a rename, its suggestion list,
// and the host's rooms as locations.
#include <algorithm>

#include "app_controller/app_controller.h"
#include "editor/editor_menus.h"
#include "editor/editor_templates.h"
#include "editor/floor2d_editor.h"
#include "editor/floors_and_rooms_state.h"
#include "editor/name_location_panel.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/tool_menu.h"
#include "host/native_method_center.h"
#include "model/building_model.h"
#include "model/decoration_model.h"
#include "model/floor_model.h"
#include "model/opening_model.h"
#include "model/shaped_room_builder.h"
#include "resources/resource_getter.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/loading_toast.h"
#include "ui/scene_object_extensions.h"

namespace quill {

namespace {

// Gathers what the naming rules judge against: the rooms of the whole building and the host's
// locations, which stay empty while there is no building. The handlers below call it again each
// time they run, so a name is judged against the rooms of that moment and not those of the panel's
// opening.
RoomNamingRules::Context NamingContext(const ALDataContext& data) {
  RoomNamingRules::Context context;
  context.rooms = data.wholeBuildingRooms();
  if (const auto& building = data.buildingModel()) context.hostLocations = building->allLocations;
  return context;
}

// Doors, windows and furniture of the room's floor that name `from` as their room now name `to`.
void MoveParentRoom(const BuildingModel& building, const std::string& from, const std::string& to) {
  // An empty ID would match every item that has no parent room and hand them all to this one.
  if (from.empty() || from == to) return;
  for (const auto& floor : building.floors) {
    if (!floor) continue;
    for (const auto& opening : floor->openings)
      if (opening && opening->parentRoom == from) opening->parentRoom = to;
    for (const auto& decoration : floor->decorations)
      if (decoration && decoration->parentRoom == from) decoration->parentRoom = to;
    // The rooms' own lists are walked as well as the floor's. An opening held by both is changed
    // once: with `from` "A" and `to` "B", the floor pass writes "B" and the room pass no longer
    // matches it.
    for (const auto& room : floor->rooms) {
      if (!room) continue;
      for (const auto& opening : room->openingModels)
        if (opening && opening->parentRoom == from) opening->parentRoom = to;
      for (const auto& decoration : room->decorationsModels)
        if (decoration && decoration->parentRoom == from) decoration->parentRoom = to;
    }
  }
}

// Matches by the model object and not by name or ID, so it still finds a room just after its
// rename. Null when the displayed floor has no controller for the room.
RoomController* ControllerOfRoom(AppController& c, const std::shared_ptr<RoomModel>& room) {
  FloorDisplayer* view = c.currentDisplayer();
  if (!view) return nullptr;
  for (const auto& ref : view->roomControllers())
    if (RoomController* rc = ref.get(); rc && rc->room() == room) return rc;
  return nullptr;
}

}  // namespace

// Opens the name panel for the selected room. The edit itself happens in the callback, which the
// panel's confirm handler runs once the naming rules accept the text.
void Floor2DEditor::ShowRenameLocationPanel() {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  RoomController* selected = c->selectedRoomController.get();
  const std::shared_ptr<RoomModel> room = selected ? selected->room() : nullptr;
  if (!room) {
    ZentLogger::LogError("ShowRenameLocationPanel: no room is selected");
    return;
  }
  const RoomNamingRules::Context naming = NamingContext(*data);
  // True when the current name belongs to no location of the naming context; OnTextChange receives
  // it with each edit of the text.
  const bool needBind = naming.ExistLocationOfName(room->name()) == nullptr;
  // The panel renames the room it was opened for, whatever is selected when it confirms.
  const std::weak_ptr<RoomModel> target = room;
  // The token is checked before `this` is touched, because the panel may still hold the callback
  // after the editor's alive_ has been released.
  auto callback = [this, token = std::weak_ptr<int>(alive_), target](std::shared_ptr<LocationModel> location) {
    if (token.expired() || !location) return;
    AppController* app = controller();
    ALDataContext* d = context();
    const auto renamed = target.lock();
    if (!app || !d || !d->buildingModel() || !renamed) return;
    // The items' parent room and the room's location change in the same block, so they are undone
    // together and never disagree.
    d->StashEditCommandBlock(
        [&] {
          // The old ID and location are copied before setAssociatedLocation replaces them. A room
          // without a location gives an empty ID, for which MoveParentRoom does nothing.
          const std::string oldID = renamed->associatedLocation() ? renamed->associatedLocation()->ID() : std::string();
          const LocationModel previous = renamed->associatedLocation() ? *renamed->associatedLocation() : LocationModel();
          auto next = RoomNamingRules::RenamedLocation(previous, location->name(), NamingContext(*d));
          // Doors, windows and furniture follow the room to its new location ID.
          MoveParentRoom(*d->buildingModel(), oldID, next->ID());
          renamed->setAssociatedLocation(std::move(next));
        },
        TraceEditType::Other);
    if (RoomController* rc = ControllerOfRoom(*app, renamed)) rc->SetNeedUpdate(false);
    RefreshPickRoomMenu(false);
  };
  ShowNameLocationPanel(std::move(callback), [this] { DisappearRenameLocationPanel(); }, true, needBind, room->name());
  // Must follow ShowNameLocationPanel, which resets nameOpening. Set earlier, the room would be
  // wiped, and the confirm handler would take it for gone and close without renaming.
  floorsAndRooms().nameOpening.room = target;
  data->currentPopupControlType = CurrentPopupControlType::renameLocation;
}

// Opens the same panel for a room that does not exist yet. On confirm a rectangular room is added
// to the displayed floor under the chosen location and then selected.
void Floor2DEditor::ShowCustomRoomNameLocationPanel() {
  ALDataContext* data = context();
  if (!data) return;
  auto callback = [this, token = std::weak_ptr<int>(alive_)](std::shared_ptr<LocationModel> location) {
    if (token.expired() || !location) return;
    AppController* app = controller();
    ALDataContext* d = context();
    FloorDisplayer* view = app ? app->currentDisplayer() : nullptr;
    const auto shape = ShapedRoomBuilder::GetRoomByShape(RoomShape::rectangle);
    if (!d || !view || !shape) {
      ZentLogger::LogError("ShowCustomRoomNameLocationPanel: no floor view to add the room to");
      return;
    }
    // Declared outside the block so that the new room can be selected after the edit is stashed;
    // it stays null when no room was added.
    RoomController* added = nullptr;
    // One undo step, so that undoing an earlier step cannot drop the room for good.
    d->StashEditCommandBlock([&] { added = view->AddRoomByLocation(shape->points(), location, true); }, TraceEditType::Other);
    if (added)
      if (ZentSelectableBehaviour* selectable = added->selectable()) selectable->setIsSelected(true);
    RefreshPickRoomMenu(false);
  };
  ShowNameLocationPanel(std::move(callback), nullptr, false, false, "");
  data->currentPopupControlType = CurrentPopupControlType::customRoomNameLocation;
}

// Shared by rename and add. It replaces an open panel, resets the opening's state, then wires the
// panel's handlers to that state; the handlers read the state when they run, so it must describe
// the panel now open.
void Floor2DEditor::ShowNameLocationPanel(std::function<void(std::shared_ptr<LocationModel>)> callback,
                                          std::function<void()> disappearCallback, bool isRenaming, bool needBind,
                                          const std::string& originName) {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  FloorsAndRoomsState& state = floorsAndRooms();
  // At most one name panel exists. Both references are cleared with it, so a failure further down
  // leaves no pointer to the old panel or its list.
  if (NameLocationPanel* old = state._nameLocationPanel.get()) SceneObjectExtensions::DestroyUniversal(&old->gameObject());
  state._nameLocationPanel = nullptr;
  state._matchedRoomNameListController = nullptr;
  engine::SceneObject* parent = canvas2DContainer ? canvas2DContainer.get() : c->CurrentCanvas();
  engine::SceneObject* object = InstantiateTemplate(ResourceGetter::NameLocationPanel().Load(), gameObject().scene(), parent);
  auto* panel = object ? object->GetComponent<NameLocationPanel>() : nullptr;
  if (!panel) {
    ZentLogger::LogError("ShowNameLocationPanel: the panel could not be made");
    // An object made from the template but lacking the panel component is removed, or it would
    // stay on the canvas with nothing to close it.
    if (object) SceneObjectExtensions::DestroyUniversal(object);
    return;
  }
  state._nameLocationPanel = panel;
  state._matchedRoomNameListController = panel->matchedList;
  // Drops everything the previous opening left, including its callbacks and the room being
  // renamed.
  state.nameOpening = {};
  state.nameOpening.isRenaming = isRenaming;
  state.nameOpening.needBind = needBind;
  state.nameOpening.originName = originName;
  state.nameOpening.callback = std::move(callback);
  state.nameOpening.disappearCallback = std::move(disappearCallback);

  // Each handler captures this token and returns early once it has expired, before using the
  // editor.
  const std::weak_ptr<int> token = alive_;
  if (MatchedRoomNameListController* list = panel->matchedList.get()) {
    list->selectChangedDelegate = [this, token](const MatchedRoomNameCellItem& item) {
      if (!token.expired()) MatchedRoomNameSelectDidChangedDelegate(item);
    };
    list->flowClickDelegate = [this, token](const std::string& name) {
      if (!token.expired()) flowClickDelegate(name);
    };
    list->nameList = NamingContext(*data).UnusedHostLocationNames();
  }
  panel->hideAction = [this, token] {
    if (token.expired()) return;
    if (ALDataContext* d = context()) d->currentPopupControlType = CurrentPopupControlType::non;
    // Copied out of the state first: a callback that opened another panel would reset nameOpening
    // and destroy the function while it runs.
    const auto disappear = floorsAndRooms().nameOpening.disappearCallback;
    if (disappear) disappear();
  };
  panel->Show(false);
  const auto strings = LiveStringTable::Instance().Get();
  // Only adding a room changes the title and button keys; a rename passes the original name to the
  // panel instead.
  if (isRenaming) {
    panel->renameOriginName = originName;
  } else {
    if (panel->locationNameTitle) panel->locationNameTitle->UpdateTextKey("addNewRoomTitle");
    if (panel->saveButtonTitle) panel->saveButtonTitle->UpdateTextKey("add");
  }
  panel->clickConfirmDelegate = [this, token](NameLocationPanel& p, const std::string& text) {
    if (token.expired()) return;
    ALDataContext* d = context();
    if (!d) return;
    FloorsAndRoomsState& s = floorsAndRooms();
    const auto& opening = s.nameOpening;
    // A rename whose room went away closes unchanged.
    if (opening.isRenaming && opening.room.expired()) {
      ZentLogger::LogWarning("NameLocationPanel: the room being renamed is gone");
      p.Hide(true);
      return;
    }
    const RoomNamingRules::Context naming = NamingContext(*d);
    // The first three outcomes return with the panel still open, so the user can correct the text.
    // The two confirming outcomes are handled alike here.
    switch (RoomNamingRules::ConfirmTap(text, opening.isRenaming, opening.originName, naming)) {
      case RoomNamingRules::ConfirmOutcome::TooLong:
        p.showTopToast(LiveStringTable::Instance().Get()->RoomNameTooLong);
        return;
      case RoomNamingRules::ConfirmOutcome::Invalid:
        ZentLogger::LogError("输入Location不合法[" + text + "]");
        return;
      case RoomNamingRules::ConfirmOutcome::Duplicated:
        ToastUtils::ShowErrorToast(LiveStringTable::Instance().Get()->roomNameHasExist);
        return;
      case RoomNamingRules::ConfirmOutcome::ConfirmAtOnce:
      case RoomNamingRules::ConfirmOutcome::Confirm: {
        // A copy, for the same reason as in hideAction: the callback may replace the opening it
        // came from.
        const auto callback = opening.callback;
        // Built from the rooms as they were before the callback edits them. A rename takes only
        // its name, while a new room receives the location itself.
        const auto location = RoomNamingRules::ConfirmedLocation(text, naming);
        if (callback) callback(location);
        p.Hide(true);
        return;
      }
    }
  };
  panel->textDidChangeDelegate = [this, token](NameLocationPanel& p, const std::string& text) {
    if (token.expired()) return;
    ALDataContext* d = context();
    if (!d) return;
    FloorsAndRoomsState& s = floorsAndRooms();
    auto& opening = s.nameOpening;
    // One call decides the field's status, whether the suggestion list shows and which rows it
    // has; the lines below only apply the result.
    const RoomNamingRules::TextChange change = RoomNamingRules::OnTextChange(
        text, opening.isFirstChangeText, opening.isRenaming, opening.needBind, opening.originName, NamingContext(*d));
    p.SetTextFieldStatus(change.status);
    if (MatchedRoomNameListController* list = s._matchedRoomNameListController.get()) {
      list->gameObject().SetActive(change.showList);
      // A hidden list keeps its old rows, which are replaced before it is next used, since each
      // showing reloads it.
      if (change.showList) list->ReloadWithItems(text, change.rows);
    }
    // Cleared after OnTextChange has read it, so the rules can treat the first change of an
    // opening differently from later ones.
    opening.isFirstChangeText = false;
  };
  (void)strings;
}

void Floor2DEditor::DisappearRenameLocationPanel() {
  // The room bar's Rename button was marked selected when it opened the panel.
  if (ToolMenu* room = menus().cached(ToolMenuCategory::RoomOperation)) room->DeselecteAllButton();
}

// Picking a suggestion only fills the input field. No room is added or renamed until the confirm
// handler accepts the text.
void Floor2DEditor::MatchedRoomNameSelectDidChangedDelegate(const MatchedRoomNameCellItem& item) {
  NameLocationPanel* panel = floorsAndRooms()._nameLocationPanel.get();
  if (panel && panel->locationNameInputField) panel->locationNameInputField->SetText(item.roomName);
}

// Does the same for a name tapped among those given to the list as nameList, which arrives as
// plain text instead of a row item.
void Floor2DEditor::flowClickDelegate(const std::string& name) {
  NameLocationPanel* panel = floorsAndRooms()._nameLocationPanel.get();
  if (panel && panel->locationNameInputField) panel->locationNameInputField->SetText(name);
}

}  // namespace quill
