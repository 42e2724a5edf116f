// The room name panel's rules without any view: the confirm button, the outcome of a confirm tap,
// the status and suggestion rows after each text change, the chips, and the location a rename or
// a new room ends with. Lengths count UTF-16 units; names compare exactly. Main thread only (the
// rows are list items).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_records.h"
#include "model/location_model.h"
#include "model/room_model.h"
#include "ui/base_collection_view.h"

namespace quill {

enum class NameLocationPanelTextFieldStatus : int { normal = 0, nameDuplicated = 1, nameIlegal = 2 };

// A suggestion: the custom row or a host room.
class MatchedRoomNameCellItem : public BaseCollectionViewItem {
 public:
  std::string title;
  bool isSelected = false;
  std::string roomName;
  bool isAccurateRoomName = false;
  bool isCustomRoomName = false;
  std::string itemTemplateName() const override { return "MatchedRoomNameCellTemplate"; }
  float CustomHeight() const override { return isSelected && !isCustomRoomName ? 144 : 108; }
  float CustomPadding() const override { return 24; }
};

// A section title (shared with the room device list).
class DeviceListSectionTitleItem : public BaseCollectionViewItem {
 public:
  std::string sectionTitle;
  std::string itemTemplateName() const override { return "DeivceList_SectionTitle"; }
  bool IsAutoLayout() const override { return true; }
};

// The chips of the unused host rooms.
class FlowRoomNameCellItem : public BaseCollectionViewItem {
 public:
  std::vector<std::string> titles;
  std::string itemTemplateName() const override { return "FlowLayoutView"; }
  bool IsAutoLayout() const override { return true; }
};

namespace RoomNamingRules {

inline constexpr int maxRoomNameLength = 32;

// What the rules look at: every room of the building (all floors) and the host's locations.
struct Context {
  std::vector<std::shared_ptr<RoomModel>> rooms;
  std::vector<std::shared_ptr<LocationModel>> hostLocations;

  // The host location of exactly that name, or none.
  std::shared_ptr<LocationModel> ExistLocationOfName(const std::string& name) const;
  // A room of any floor has exactly that name.
  bool HasExistRoomNameInBuilding(const std::string& name) const;
  // The names of the host locations (host order) whose ID no room carries.
  std::vector<std::string> UnusedHostLocationNames() const;
};

size_t Length(const std::string& text);

// The confirm button, each rule overriding the ones before: a valid name enables it; more than
// 32 units enables it (the tap explains the limit); the unchanged rename text and a duplicate
// disable it.
bool ConfirmButtonEnabled(const std::string& text, const std::optional<std::string>& renameOriginName,
                          NameLocationPanelTextFieldStatus status);

enum class ConfirmOutcome {
  TooLong,        // the panel's message strip: "It can not exceed 32 characters."
  Invalid,        // an error log; the panel stays
  ConfirmAtOnce,  // the unchanged rename
  Duplicated,     // the error toast "The room already exists."
  Confirm,
};
ConfirmOutcome ConfirmTap(const std::string& text, bool isRenaming, const std::string& originName, const Context& context);

// The host rooms matching `text`: exact name or ordered letters ignoring case, skipping those a
// room already carries by name. An exact match is selected.
std::vector<std::shared_ptr<MatchedRoomNameCellItem>> CreateMatchedRoomNameListCellItems(const std::string& text,
                                                                                       const Context& context);

struct TextChange {
  NameLocationPanelTextFieldStatus status = NameLocationPanelTextFieldStatus::normal;
  bool showList = true;
  // Given to the list (only when showList).
  std::vector<std::shared_ptr<MatchedRoomNameCellItem>> rows;
};
TextChange OnTextChange(const std::string& text, bool isFirstChangeText, bool isRenaming, bool needBind,
                        const std::string& originName, const Context& context);

// The list's rows for `text`: the custom row (when nothing matched exactly and the text is a
// valid name), the section title with the matches, then always the chip row.
std::vector<std::shared_ptr<BaseCollectionViewItem>> SuggestionListRows(
    const std::string& text, const std::vector<std::shared_ptr<MatchedRoomNameCellItem>>& rows,
    const std::vector<std::string>& nameList, const std::string& customRowFormat, const std::string& sectionTitle);

// The location a rename gives: the new name with the host ID of that name when there is one,
// else the previous ID.
std::shared_ptr<LocationModel> RenamedLocation(const LocationModel& previous, const std::string& newName,
                                               const Context& context);
// The location a confirmed name gives a new room: the host location of that name, or a new
// app-made one.
std::shared_ptr<LocationModel> ConfirmedLocation(const std::string& name, const Context& context);

// The host's rooms as locations, in order; rooms without a name or ID are skipped (logged).
std::vector<std::shared_ptr<LocationModel>> LocationsFromHostRooms(const std::vector<NativeRoom>& rooms);

}  // namespace RoomNamingRules
}  // namespace quill
