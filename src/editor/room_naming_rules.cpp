/*
 * Works out what a typed room name may do, from the rooms and host locations the caller puts in a
 * Context; nothing is remembered between calls. A text change goes through OnTextChange, whose
 * rows SuggestionListRows turns into the visible list and whose status can feed
 * ConfirmButtonEnabled. ConfirmTap judges the text again by itself, so its answer does not depend
 * on the button's state. An accepted name then becomes a location through RenamedLocation or
 * ConfirmedLocation, which reuse a host location's ID when the names are equal.
 */
#include "editor/room_naming_rules.h"

#include <set>

#include "engine/base/utf.h"
#include "geometry/common_helper.h"
#include "services/string_utils.h"
#include "services/zent_logger.h"

namespace quill::RoomNamingRules {

// Null entries are skipped, and when two host locations share a name the first in host order wins.
std::shared_ptr<LocationModel> Context::ExistLocationOfName(const std::string& name) const {
  for (const auto& location : hostLocations)
    if (location && location->name() == name) return location;
  return nullptr;
}

bool Context::HasExistRoomNameInBuilding(const std::string& name) const {
  for (const auto& room : rooms)
    if (room && room->name() == name) return true;
  return false;
}

// Use is judged by ID here, but by name in CreateMatchedRoomNameListCellItems. A room bound to
// host ID 7 "Kitchen" and since renamed "Den" keeps "Kitchen" out of the chips, yet typing
// "Kitchen" still suggests it.
std::vector<std::string> Context::UnusedHostLocationNames() const {
  std::set<std::string> used;
  for (const auto& room : rooms)
    if (room && room->associatedLocation() && !room->associatedLocation()->ID().empty())
      used.insert(room->associatedLocation()->ID());
  std::vector<std::string> names;
  for (const auto& location : hostLocations)
    if (location && !used.contains(location->ID())) names.push_back(location->name());
  return names;
}

// Characters outside the Basic Multilingual Plane, such as most emoji, take two units: 16 of them
// just fit the limit of 32, and a 17th makes 34.
size_t Length(const std::string& text) { return engine::Utf16Length(text); }

bool ConfirmButtonEnabled(const std::string& text, const std::optional<std::string>& renameOriginName,
                          NameLocationPanelTextFieldStatus status) {
  bool enabled = CommonHelper::IsValidLocationName(text);
  if (Length(text) > maxRoomNameLength) enabled = true;
  if (renameOriginName && text == *renameOriginName) enabled = false;
  if (status == NameLocationPanelTextFieldStatus::nameDuplicated) enabled = false;
  return enabled;
}

// The order of the tests decides the answer. Length comes first, so an overlong text is TooLong
// even if it is also invalid. The unchanged rename must come before the duplicate test, because
// the room being renamed is itself among the context's rooms and would count as its own duplicate.
ConfirmOutcome ConfirmTap(const std::string& text, bool isRenaming, const std::string& originName, const Context& context) {
  if (Length(text) > maxRoomNameLength) return ConfirmOutcome::TooLong;
  if (!CommonHelper::IsValidLocationName(text)) return ConfirmOutcome::Invalid;
  if (isRenaming && !originName.empty() && text == originName) return ConfirmOutcome::ConfirmAtOnce;
  if (context.HasExistRoomNameInBuilding(text)) return ConfirmOutcome::Duplicated;
  return ConfirmOutcome::Confirm;
}

std::vector<std::shared_ptr<MatchedRoomNameCellItem>> CreateMatchedRoomNameListCellItems(const std::string& text,
                                                                                       const Context& context) {
  std::vector<std::shared_ptr<MatchedRoomNameCellItem>> rows;
  if (text.empty()) return rows;
  std::set<std::string> roomNames;
  for (const auto& room : context.rooms)
    if (room) roomNames.insert(room->name());
  for (const auto& location : context.hostLocations) {
    if (!location || roomNames.contains(location->name())) continue;
    // Only a name that differs from the text needs the fuzzy match; an equal one gets its row
    // regardless.
    const bool exact = location->name() == text;
    if (!exact && !StringUtils::FuzzyMatch(location->name(), text)) continue;
    auto row = std::make_shared<MatchedRoomNameCellItem>();
    row->title = row->roomName = location->name();
    row->isAccurateRoomName = row->isSelected = exact;
    rows.push_back(std::move(row));
  }
  return rows;
}

TextChange OnTextChange(const std::string& text, bool isFirstChangeText, bool isRenaming, bool needBind,
                        const std::string& originName, const Context& context) {
  // The first fill with the room's own name is not a duplicate, although that room carries it.
  const bool duplicateFlag = !(isFirstChangeText && !originName.empty() && text == originName);
  TextChange change;
  // A rename that still needs binding follows the same path as a new room: host names are offered
  // as suggestions instead of being refused.
  if (!isRenaming || needBind) {
    // A name already carried by a room leaves the rows empty but showList true, so the list is
    // still shown, without matches.
    if (context.HasExistRoomNameInBuilding(text)) {
      change.status = duplicateFlag ? NameLocationPanelTextFieldStatus::nameDuplicated : NameLocationPanelTextFieldStatus::normal;
    } else {
      change.rows = CreateMatchedRoomNameListCellItems(text, context);
    }
    return change;
  }
  // A room bound to a host room cannot take the name of another host room.
  change.showList = false;
  // In this branch a host location's name counts as taken even if no room uses it, unlike in the
  // branch above.
  const bool taken = context.HasExistRoomNameInBuilding(text) || context.ExistLocationOfName(text) != nullptr;
  change.status = duplicateFlag && taken ? NameLocationPanelTextFieldStatus::nameDuplicated : NameLocationPanelTextFieldStatus::normal;
  return change;
}

std::vector<std::shared_ptr<BaseCollectionViewItem>> SuggestionListRows(
    const std::string& text, const std::vector<std::shared_ptr<MatchedRoomNameCellItem>>& rows,
    const std::vector<std::string>& nameList, const std::string& customRowFormat, const std::string& sectionTitle) {
  std::vector<std::shared_ptr<BaseCollectionViewItem>> out;
  bool exact = false;
  for (const auto& row : rows) exact = exact || row->isAccurateRoomName;
  if (!exact && CommonHelper::IsValidLocationName(text)) {
    auto custom = std::make_shared<MatchedRoomNameCellItem>();
    std::string title = customRowFormat;
    // Replaces the first placeholder only, 3 being its length: "Use {0}" with "Den" gives "Use
    // Den". A format without the placeholder is shown unchanged.
    if (const size_t at = title.find("{0}"); at != std::string::npos) title.replace(at, 3, text);
    custom->title = title;
    custom->roomName = text;
    custom->isSelected = custom->isCustomRoomName = true;
    out.push_back(std::move(custom));
  }
  if (!rows.empty()) {
    auto section = std::make_shared<DeviceListSectionTitleItem>();
    section->sectionTitle = sectionTitle;
    out.push_back(std::move(section));
    // The rows are shared, not copied, so this resets the corner style on the caller's own items.
    for (const auto& row : rows) {
      row->roundCornerEdge = RoundCornerEdge::none;
      out.push_back(row);
    }
  }
  auto chips = std::make_shared<FlowRoomNameCellItem>();
  chips->titles = nameList;
  out.push_back(std::move(chips));
  return out;
}

std::shared_ptr<LocationModel> RenamedLocation(const LocationModel& previous, const std::string& newName,
                                               const Context& context) {
  const auto host = context.ExistLocationOfName(newName);
  // With a previous location "Den" of ID 12, renaming to "Kitchen" gives ID 7 if the host has a
  // "Kitchen" of ID 7, and keeps 12 if it has none.
  std::string id = host ? host->ID() : previous.ID();
  // A stored room may carry an empty location: it gets an app-made one rather than a refusal.
  if (id.empty()) id = LocationModel::GenerateCustomCreateLocationID();
  return std::make_shared<LocationModel>(newName, std::move(id));
}

std::shared_ptr<LocationModel> ConfirmedLocation(const std::string& name, const Context& context) {
  // Returns the context's own object, so a later change made through it is seen there too.
  if (auto host = context.ExistLocationOfName(name)) return host;
  return std::make_shared<LocationModel>(name, LocationModel::GenerateCustomCreateLocationID());
}

std::vector<std::shared_ptr<LocationModel>> LocationsFromHostRooms(const std::vector<NativeRoom>& rooms) {
  std::vector<std::shared_ptr<LocationModel>> locations;
  for (const auto& room : rooms) {
    // A location without an ID could never be marked as used, since UnusedHostLocationNames
    // ignores empty IDs, and would stay among the chips for good.
    if (room.roomName.empty() || room.roomID.empty()) {
      ZentLogger::LogWarning("FetchAllLocationList: host room skipped, no name or ID (" + room.ToString() + ")");
      continue;
    }
    locations.push_back(std::make_shared<LocationModel>(room.roomName, room.roomID));
  }
  return locations;
}

}  // namespace quill::RoomNamingRules
