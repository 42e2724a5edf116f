// Typed text in the room name panel and the floor list's rename, under the naming rules. The
// input is up to three typings cut at 0x1E bytes: a rename of the room "Den", a new room's name
// and a rename of floor "F2"; in each, a 0x7F byte is a backspace, a 0x0D byte an Enter, every
// other run of bytes typed text. Each ends with the confirm tap (the floor's with leaving the
// field). Checked: nothing throws out of the module; room names stay valid, at most 32 UTF-16
// units and unique in the building; floor names stay valid location names; the building writes
// and reads back to the same text; log records stay within their bound.
#include <set>
#include <string>

#include "editor/floors_and_rooms_state.h"
#include "editor/name_location_panel.h"
#include "editor/room_naming_rules.h"
#include "editor/switch_floor_list.h"
#include "engine/widgets/input_field.h"
#include "floor_scene/room_controller.h"
#include "fuzz_editor_world.h"
#include "geometry/common_helper.h"

QUILL_FUZZ_QUIET()

namespace {

using quill::fuzz::Fail;

// Types `keys` into the field as a user would: text runs, backspaces and Enter.
void Type(engine::InputField& field, const std::string& keys) {
  std::string run;
  auto flush = [&] {
    if (!run.empty()) field.OnTextInput(run);
    run.clear();
  };
  for (char c : keys) {
    if (c == '\x7f' || c == '\r') {
      flush();
      field.OnKey(c == '\x7f' ? engine::UiKey::Backspace : engine::UiKey::Enter);
    } else {
      run += c;
    }
  }
  flush();
}

void NamePanel(quill::fuzz::EditorWorld& world, const std::string& keys) {
  quill::NameLocationPanel* panel = world.editor->floorsAndRooms()._nameLocationPanel.get();
  if (!panel || !panel->locationNameInputField) return;
  engine::InputField& field = *panel->locationNameInputField;
  field.ActivateInputField();
  Type(field, keys);
  world.Frame();
  if (world.editor->floorsAndRooms()._nameLocationPanel.get() == panel) panel->ConfirmClicked();
  world.Frames(0.05f);
}

void CheckRules(quill::BuildingModel& building) {
  std::set<std::string> names;
  for (const auto& floor : building.floors) {
    if (!floor) continue;
    if (!quill::CommonHelper::IsValidLocationName(floor->name)) Fail("a floor name breaks the rules");
    for (const auto& room : floor->rooms) {
      if (!room) continue;
      const std::string name = room->name();
      if (!quill::CommonHelper::IsValidLocationName(name)) Fail("a room name breaks the rules");
      if (quill::RoomNamingRules::Length(name) > quill::RoomNamingRules::maxRoomNameLength) Fail("a room name is too long");
      if (!names.insert(name).second) Fail("two rooms share a name");
    }
  }
}

void Run(const std::vector<std::string>& parts) {
  quill::fuzz::EditorWorld world;
  world.Answer("fetchAllRoomList", R"({"rooms":[{"roomName":"Kitchen","roomID":"r1"},{"roomName":"Study","roomID":"r4"}]})");

  // Rename the room Den.
  if (quill::FloorDisplayer* view = world.controller->currentDisplayer()) {
    for (const auto& room : view->roomControllers())
      if (room && room->room() && room->room()->name() == "Den") world.controller->selectedRoomController = room;
  }
  world.editor->ShowRenameLocationPanel();
  world.Frame();
  NamePanel(world, parts[0]);
  world.editor->DestroyAllPopupController();
  world.Frame();

  // A new room of the user's own name.
  world.editor->ShowCustomRoomNameLocationPanel();
  world.Frame();
  NamePanel(world, parts[1]);
  world.editor->DestroyAllPopupController();
  world.Frame();

  // Rename floor F2 in the floor list.
  world.editor->ShowSwitchFloorList();
  world.Frame();
  if (quill::SwitchFloorListController* list = world.editor->floorsAndRooms()._switchFloorListController.get()) {
    for (quill::SwitchFloorCell* cell : list->shownCells()) {
      if (!cell->floorItem() || cell->floorItem()->name != "F2" || !cell->inputField) continue;
      cell->EditIconClicked();
      world.Frames(0.1f);
      Type(*cell->inputField, parts[2]);
      cell->inputField->DeactivateInputField();
      world.Frame();
      break;
    }
  }
  world.editor->DestroyAllPopupController();
  world.Frame();

  if (quill::BuildingModel* building = world.Building()) CheckRules(*building);
  world.CheckBuildingRoundTrip();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;  // names are short; longer typing only repeats the same paths
  quill::fuzz::RunGuarded(data, size, 3, Run);
  return 0;
}
