// What the editor holds for its floor list, add-floor panel, copy list and room name panel: the
// open views (each null when none) and the name panel's per-opening state.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/floor_rules.h"
#include "engine/scene/ref.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/selectable.h"
#include "model/location_model.h"
#include "model/room_model.h"

namespace quill {

class SwitchFloorListController;
class AddFloorEntryPanel;
class CopyListController;
class CreateFloorEntryPanel;
class NameLocationPanel;
class MatchedRoomNameListController;

enum class CreateFloorEntryType : int;

struct FloorsAndRoomsState {
  engine::Ref<SwitchFloorListController> _switchFloorListController;
  std::vector<std::shared_ptr<SwitchFloorListItem>> _switchFloorListItems;
  engine::Ref<AddFloorEntryPanel> _addFloorEntryPanel;
  engine::Ref<CopyListController> _copyListController;
  engine::Ref<NameLocationPanel> _nameLocationPanel;
  engine::Ref<MatchedRoomNameListController> _matchedRoomNameListController;

  // The navigation bar's floor title and switch-floor toggle (set by whoever builds the bar).
  engine::Ref<engine::Text> floorTitleText;
  engine::Ref<engine::Toggle> switchFloorToggle;
  // The floor title last shown (also without a title text).
  std::string floorTitle;

  // The name panel's opening: the room renamed (held from the opening; null when adding), what
  // the panel was opened for and whether the first text change was handled.
  struct NamePanelOpening {
    bool isRenaming = false;
    bool needBind = false;
    std::string originName;
    std::weak_ptr<RoomModel> room;
    bool isFirstChangeText = true;
    std::function<void(std::shared_ptr<LocationModel>)> callback;
    std::function<void()> disappearCallback;
  };
  NamePanelOpening nameOpening;
};

}  // namespace quill
