/*
 * Decides what the floor screens show and accept, with no view involved: plain functions take a
 * building, a row count or a reported order and return a value. No function changes the building
 * or keeps state, so callers apply the results themselves. The two row builders read the same
 * floors in opposite order, and a rejected reorder comes back as nullopt, which leaves the
 * caller's order in place.
 */
#include "editor/floor_rules.h"

#include <algorithm>
#include <functional>
#include <set>

#include "geometry/common_helper.h"
#include "services/zent_logger.h"

namespace quill::FloorRules {

// With 3 floors left, index 3 becomes 2 and index 1 stays. A negative index becomes 0 while a
// floor remains.
int SelectedIndexAfterDelete(int selectedIndex, int remainingCount) {
  // Must come before the clamp: with 0 floors the bounds would be 0 and -1, and std::clamp is
  // undefined when the upper bound is below the lower.
  if (remainingCount <= 0) return -1;
  return std::clamp(selectedIndex, 0, remainingCount - 1);
}

std::optional<std::vector<std::shared_ptr<FloorModel>>> ReorderedFloors(
    const std::vector<std::shared_ptr<FloorModel>>& floors, const std::vector<std::shared_ptr<FloorModel>>& reported) {
  std::vector<std::shared_ptr<FloorModel>> order;
  // Floors are compared by pointer, so two floors with the same name still count as different
  // ones.
  std::set<const FloorModel*> seen;
  for (const auto& floor : reported) {
    if (!floor) continue;  // a row without a floor
    if (!seen.insert(floor.get()).second) {
      ZentLogger::LogError("ReorderedFloors: a floor is reported twice; the order is kept");
      return std::nullopt;
    }
    order.push_back(floor);
  }
  // The size test rules out extra floors and the search rules out foreign ones. A null entry in
  // `floors` is never in `seen`, so it makes the report incomplete.
  const bool complete = order.size() == floors.size() &&
                        std::all_of(floors.begin(), floors.end(), [&](const auto& f) { return seen.contains(f.get()); });
  if (!complete) {
    ZentLogger::LogError("ReorderedFloors: the rows hold " + std::to_string(order.size()) + " of " +
                         std::to_string(floors.size()) + " floors; the order is kept");
    return std::nullopt;
  }
  return order;
}

bool IsValidFloorName(const std::string& name) { return CommonHelper::IsValidLocationName(name); }

// 2 rows give 208, 7 rows stop at 4 * 104 = 416, and a negative count gives 0.
float ScrollAreaHeight(int rows) { return static_cast<float>(std::min(std::max(rows, 0), maxShowFloorCount)) * rowHeight; }
float PopupHeight(int rows) { return ScrollAreaHeight(rows) + 216 + 28; }
bool AddButtonEnabled(bool isEditting, int rows) { return !isEditting && rows < maxAddedFloorCount; }

std::vector<std::shared_ptr<SwitchFloorListItem>> CreateSwitchFloorListItems(
    const BuildingModel& building, const std::function<bool(const std::string& floorID)>& hasErrors) {
  std::vector<std::shared_ptr<SwitchFloorListItem>> rows;
  const auto current = building.currentFloor();
  for (auto it = building.floors.rbegin(); it != building.floors.rend(); ++it) {
    if (!*it) continue;
    auto row = std::make_shared<SwitchFloorListItem>();
    row->name = (*it)->name;
    row->floor = *it;
    row->isSelected = *it == current;
    // An empty `hasErrors` function is allowed and marks no row; calling it unchecked would throw.
    row->isFloorError = hasErrors && hasErrors((*it)->ID());
    row->canDragToReOrder = building.floorCount() > 1;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::shared_ptr<CopyFloorCellItem>> CreateCopyFloorCellItems(const BuildingModel& building,
                                                                         const std::string& selectedFloor) {
  std::vector<std::shared_ptr<CopyFloorCellItem>> rows;
  // `floorCount()` bounds the index into `floors`, so it must not exceed that vector's size.
  const int count = building.floorCount();
  for (int i = 0; i < count; ++i) {
    const auto& floor = building.floors[static_cast<size_t>(i)];
    if (!floor) continue;
    auto row = std::make_shared<CopyFloorCellItem>();
    row->title = floor->name;
    row->isSelected = floor->name == selectedFloor;
    if (count == 1) {
      row->isFirstEnd = "both";
    } else if (i == 0) {
      row->isFirstEnd = "first";
    } else if (i == count - 1) {
      row->isFirstEnd = "end";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::shared_ptr<FloorModel> GetFloorModelFromName(const BuildingModel& building, const std::string& name) {
  for (const auto& floor : building.floors)
    if (floor && floor->name == name) return floor;
  // The result is never null, but this floor is not added to the building, so edits to it do not
  // reach the building.
  return std::make_shared<FloorModel>();
}

}  // namespace quill::FloorRules
