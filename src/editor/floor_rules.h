// The floor list's rules without any view: where the current floor goes after a delete, which
// reorders may be applied, which floor names are accepted, and the copy list's rows.
// Main thread only (the rows are list items).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/building_model.h"
#include "model/floor_model.h"
#include "ui/base_collection_view.h"

namespace quill {

// One row of the floor list: a floor of the building as it was when the list was filled.
class SwitchFloorListItem : public BaseCollectionViewItem {
 public:
  std::string name;
  bool isEditting = false;
  bool isInputting = false;
  bool isSelected = false;
  bool isFloorError = false;
  bool canDragToReOrder = true;
  // The building owns the floor; the row only names it.
  std::shared_ptr<FloorModel> floor;
  std::string itemTemplateName() const override { return "SwithFloorCellTemplate_normal"; }
};

// One row of the copy list.
class CopyFloorCellItem : public BaseCollectionViewItem {
 public:
  std::string title;
  bool isSelected = false;
  // "first", "end", "both" or empty: which card edges the row closes.
  std::string isFirstEnd;
  std::string itemTemplateName() const override { return "CopyFloorList_Cell"; }
};

namespace FloorRules {

// At most this many rows show without scrolling, and floors can be added only below this count.
inline constexpr int maxShowFloorCount = 4;
inline constexpr int maxAddedFloorCount = 4;
inline constexpr float rowHeight = 104;

// The current position after a delete left `remainingCount` floors: the position stays, clamped
// to the last floor; -1 when no floor is left.
int SelectedIndexAfterDelete(int selectedIndex, int remainingCount);

// The floor list in the order of the reported rows, or none (logged) unless the rows hold every
// floor of `floors` exactly once (a short or repeated report would drop floors).
std::optional<std::vector<std::shared_ptr<FloorModel>>> ReorderedFloors(
    const std::vector<std::shared_ptr<FloorModel>>& floors, const std::vector<std::shared_ptr<FloorModel>>& reported);

// A floor name is a location name: not blank, 1 to 64 UTF-16 units.
bool IsValidFloorName(const std::string& name);

// The list's heights for `rows` rows: the scrolling area and the whole popup.
float ScrollAreaHeight(int rows);
float PopupHeight(int rows);
// The add button: only outside edit mode and below the floor limit.
bool AddButtonEnabled(bool isEditting, int rows);

// The rows of the floor list, the top floor first. `hasErrors` tells whether the last pre-save
// check found errors on a floor (by ID).
std::vector<std::shared_ptr<SwitchFloorListItem>> CreateSwitchFloorListItems(
    const BuildingModel& building, const std::function<bool(const std::string& floorID)>& hasErrors);

// The copy list's rows, the first floor on top; `selectedFloor` ticks every floor of that name.
std::vector<std::shared_ptr<CopyFloorCellItem>> CreateCopyFloorCellItems(const BuildingModel& building,
                                                                         const std::string& selectedFloor);
// The first floor of that name, or a new empty floor.
std::shared_ptr<FloorModel> GetFloorModelFromName(const BuildingModel& building, const std::string& name);

}  // namespace FloorRules
}  // namespace quill
