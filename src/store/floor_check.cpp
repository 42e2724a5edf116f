/*
 * Runs a floor through a list of checkers and gathers what they find. The scheduler hands one
 * context to each checker in turn and joins their reports into one completion call. The first
 * checker may rebind rooms of the edited floor, and the later ones read the floor as it then
 * stands. Results are shared objects that carry their own resolved flag, so the filtered lists
 * handed out here point at the same results as the full one.
 */
#include "store/floor_check.h"

#include <map>
#include <memory>

#include "engine/base/format.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"

namespace quill {

std::string_view AbnormalTypeName(FloorCheckResult::AbnormalType type) {
  switch (type) {
    case FloorCheckResult::AbnormalType::OperationAlert: return "OperationAlert";
    case FloorCheckResult::AbnormalType::Error: return "Error";
    case FloorCheckResult::AbnormalType::Warning: return "Warning";
  }
  return "Unknown";
}

std::string FloorCheckResult::ToString() const {
  return engine::Format("{0} message:{1} type:{2} isResolved:{3}", TypeName(), message, AbnormalTypeName(type),
                        _isResolved);
}

// ---- results ------------------------------------------------------------------------------------

RoomNameInvalidCheckResult::RoomNameInvalidCheckResult(AbnormalType type, std::string message,
                                                       std::shared_ptr<RoomModel> room)
    : FloorCheckResult(type, std::move(message)), room(std::move(room)), copyRoom(this->room->Copy()) {}

void RoomNameInvalidCheckResult::UpdateIsResolved(const BuildingModel* building) {
  if (_isResolved) return;
  const std::shared_ptr<LocationModel>& refused = copyRoom->associatedLocation();
  bool stillRefused = false;
  if (building) {
    for (const auto& floor : building->floors) {
      for (const auto& r : floor->rooms) {
        if (r->associatedLocation() == refused) stillRefused = true;
      }
    }
  }
  _isResolved = !stillRefused;
}

// The copy is taken through this->room because the parameter has already been moved from. Members
// initialise in declaration order, so room must stay declared before copyRoom.
AutoRoomNameWarningCheckResult::AutoRoomNameWarningCheckResult(std::string message, std::shared_ptr<RoomModel> room)
    : FloorCheckResult(AbnormalType::Warning, std::move(message)), room(std::move(room)), copyRoom(this->room->Copy()) {
  // Being resolved, this result is dropped by DeleteAllResolvedResults, so renamingLocations has
  // to be read before that call.
  _isResolved = true;
}

// floorID is read from the member, not the moved-from parameter, which relies on floorModel being
// declared first.
FloorRoomIsEmptyErrorCheckResult::FloorRoomIsEmptyErrorCheckResult(std::string message,
                                                                   std::shared_ptr<FloorModel> floor)
    : FloorCheckResult(AbnormalType::Error, std::move(message)), floorModel(std::move(floor)),
      floorID(floorModel->ID()) {}

void FloorRoomIsEmptyErrorCheckResult::UpdateIsResolved(const BuildingModel* building) {
  if (_isResolved) return;
  if (!building) {
    _isResolved = true;
    return;
  }
  const std::shared_ptr<FloorModel> floor = building->FloorByID(floorID);
  // A deleted floor counts as resolved, since there is nothing left to fill.
  _isResolved = !floor || !floor->rooms.empty();
}

// ---- context ------------------------------------------------------------------------------------

std::vector<std::shared_ptr<RoomModel>> FloorCheckContext::addingRooms() const {
  std::vector<std::shared_ptr<RoomModel>> adding;
  if (!edittingFloor) return adding;
  // Without a saved floor the map is empty, so every room of the edited floor counts as added.
  const auto saved = savedFloor ? savedFloor->roomOfLocationIDMap() : std::map<std::string, std::shared_ptr<RoomModel>>{};
  for (const auto& room : edittingFloor->rooms) {
    const auto& location = room->associatedLocation();
    if (!saved.contains(location ? location->ID() : std::string())) adding.push_back(room);
  }
  return adding;
}

std::vector<std::shared_ptr<DeviceModel>> FloorCheckContext::changingLocationDevices() const {
  std::vector<std::shared_ptr<DeviceModel>> moved;
  if (!edittingFloor) return moved;
  std::map<std::string, const NativeDevice*> hostDevices;
  // The map points into fetchDeviceResponse, which is not changed while this method runs.
  for (const auto& device : fetchDeviceResponse.devices) hostDevices[device.ID()] = &device;
  for (const auto& device : edittingFloor->GetAllDeviceModels()) {
    const auto host = hostDevices.find(device->deviceID());
    if (host == hostDevices.end()) {
      ZentLogger::LogErrorFormat("改变了Location 设备不存在？{0} {1}", device->deviceID(),
                                 device->deviceInfo().nickName.value_or(""));
      continue;
    }
    const auto& changing = device->changingLocationID();
    // With the host holding a device in room 7, a change to 9 is reported, while a change to 7 or
    // no change at all is not. A device the host has in no room compares as an empty ID.
    if (changing && *changing != host->second->locationID.value_or("") && device->hasLocation()) {
      moved.push_back(device);
    }
  }
  return moved;
}

// ---- checkers -----------------------------------------------------------------------------------

namespace {

std::shared_ptr<const GlobalLocalization> Strings() { return LiveStringTable::Instance().Get(); }

}  // namespace

// Changes the edited floor's rooms although the context is const, because the context holds the
// floor by pointer. It reports success whether or not a room found a match.
void FloorAddingRoomLocationChecker::Check(const FloorCheckContext& context,
                                           const FloorCheckCompletion& checkCompletion) {
  const auto adding = context.addingRooms();
  if (adding.empty()) return checkCompletion(true, {});
  const auto byID = context.fetchRoomResponse.asLocationOfIDDictionary();
  const auto byName = context.fetchRoomResponse.asLocationOfNameDictionary();
  for (const auto& room : adding) {
    const auto& location = room->associatedLocation();
    // Rooms whose location the host already knows keep it, even if renamed; those are left to the
    // name checker.
    if (!location || byID.contains(location->ID()) || !location->isCustomCreate()) continue;
    const auto host = byName.find(room->name());
    // A host room without name or ID cannot be a location.
    if (host == byName.end() || host->second.roomName.empty() || host->second.roomID.empty()) continue;
    // A drawn room "Kitchen" with a custom location takes ID 7 if the host lists "Kitchen" as 7. A
    // new location object is set, so other holders of the old one see no change.
    room->setAssociatedLocation(std::make_shared<LocationModel>(host->second.roomName, host->second.roomID));
  }
  checkCompletion(true, {});
}

// Needs a non-null edittingFloor. Only rooms bound to a listed host room are compared; the rest
// are passed over.
void FloorRoomLocationNameChangedChecker::Check(const FloorCheckContext& context,
                                                const FloorCheckCompletion& checkCompletion) {
  const auto byID = context.fetchRoomResponse.asLocationOfIDDictionary();
  const auto byName = context.fetchRoomResponse.asLocationOfNameDictionary();
  FloorCheckResults results;
  bool ok = true;
  for (const auto& room : context.edittingFloor->rooms) {
    const auto& location = room->associatedLocation();
    if (!location) continue;
    const auto host = byID.find(location->ID());
    if (host == byID.end() || room->name() == host->second.roomName) continue;
    // The room's own host name was ruled out above, so a hit means another host room has it. If
    // host room 7 is "Kitchen" and the room is now "Study", a host "Study" gives an Error,
    // otherwise a Warning.
    if (byName.contains(room->name())) {
      const std::string message = engine::Format(Strings()->checkRoomNameHasExistErrorFormat, room->name());
      results.push_back(std::make_shared<RoomNameInvalidCheckResult>(FloorCheckResult::AbnormalType::Error, message, room));
      ok = false;
    } else {
      // A warning leaves ok true, so renames alone do not fail the check.
      results.push_back(std::make_shared<AutoRoomNameWarningCheckResult>("warning", room));
    }
  }
  checkCompletion(ok, results);
}

void FloorRoomIsEmptyChecker::Check(const FloorCheckContext& context, const FloorCheckCompletion& checkCompletion) {
  if (!context.edittingFloor->rooms.empty()) return checkCompletion(true, {});
  const std::string message = engine::Format(Strings()->checkFloorRoomEmptyErrorFormat, context.edittingFloor->name);
  checkCompletion(false, {std::make_shared<FloorRoomIsEmptyErrorCheckResult>(message, context.edittingFloor)});
}

// Binding comes first so that the name checker sees the new locations; a room just bound by name
// already matches its host room and yields no warning.
FloorCheckerScheduler::FloorCheckerScheduler()
    : checkers{std::make_shared<FloorAddingRoomLocationChecker>(), std::make_shared<FloorRoomLocationNameChangedChecker>(),
               std::make_shared<FloorRoomIsEmptyChecker>()} {}

void FloorCheckerScheduler::Check(const FloorCheckContext& context, FloorCheckCompletion checkCompletion) {
  // Joined by count, so a checker may report later than it returns.
  struct Join {
    bool allOk = true;
    FloorCheckResults results;
    size_t reported = 0;
    size_t expected = 0;
    FloorCheckCompletion completion;
  };
  // Each callback holds a share of the join, which keeps it alive until the last report. Its
  // counters are unguarded, so reports must not arrive on several threads at once.
  auto join = std::make_shared<Join>();
  join->expected = checkers.size();
  join->completion = std::move(checkCompletion);
  // With no checkers no callback would ever fire, so the completion is called here.
  if (join->expected == 0) return join->completion(true, {});
  const auto checkersNow = checkers;  // a checker may change the list while it runs
  for (const auto& checker : checkersNow) {
    checker->Check(context, [join](bool ok, const FloorCheckResults& results) {
      if (join->reported >= join->expected) return;  // a checker reporting twice is ignored
      if (!ok) join->allOk = false;
      join->results.insert(join->results.end(), results.begin(), results.end());
      // The count rises after the results are added, so the completion sees the full list: with
      // three checkers it fires on the third report.
      if (++join->reported == join->expected && join->completion) join->completion(join->allOk, join->results);
    });
  }
}

// ---- outcome ------------------------------------------------------------------------------------

namespace {
FloorCheckResults OfType(const FloorCheckResults& all, FloorCheckResult::AbnormalType type) {
  FloorCheckResults out;
  for (const auto& r : all) {
    if (r->type == type) out.push_back(r);
  }
  return out;
}
}  // namespace

FloorCheckResults FloorSavingContext::errorOnlyResults() const {
  return OfType(checkResults, FloorCheckResult::AbnormalType::Error);
}

FloorCheckResults FloorSavingContext::warningOnlyResults() const {
  return OfType(checkResults, FloorCheckResult::AbnormalType::Warning);
}

std::vector<std::shared_ptr<LocationModel>> FloorSavingContext::renamingLocations() const {
  std::vector<std::shared_ptr<LocationModel>> locations;
  for (const auto& r : checkResults) {
    // Selects by class rather than by type, so a Warning of another class adds no location.
    if (const auto* warning = dynamic_cast<const AutoRoomNameWarningCheckResult*>(r.get())) {
      // Reads the copy made with the result, so rebinding the room afterwards does not change
      // which location is listed.
      if (warning->copyRoom->associatedLocation()) locations.push_back(warning->copyRoom->associatedLocation());
    }
  }
  return locations;
}

void FloorSavingContext::DeleteAllResolvedResults() {
  // Reads the stored flags without recomputing them, so UpdateIsResolved must run first for the
  // outcome to reflect the current building.
  std::erase_if(checkResults, [](const std::shared_ptr<FloorCheckResult>& r) { return r->isResolved(); });
}

}  // namespace quill
