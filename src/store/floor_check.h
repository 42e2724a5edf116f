// Pre-save checks of one floor against the host's rooms and devices and the saved file: drawn
// rooms bound to host rooms of the same name, renamed rooms, refused names, empty floors and
// devices moved to another host room.
//
// A result keeps the floor's ID and the room's location rather than trusting the objects it was
// made from: undo and redo swap in new floor objects, and an Error must still resolve once the
// current building no longer has the problem.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host_records.h"
#include "model/building_model.h"

namespace quill {

class FloorCheckResult {
 public:
  enum class AbnormalType : int { OperationAlert = 1, Error = 2, Warning = 3 };

  FloorCheckResult(AbnormalType type, std::string message) : type(type), message(std::move(message)) {}
  virtual ~FloorCheckResult() = default;

  bool isResolved() const { return _isResolved; }
  // "{0} message:{1} type:{2} isResolved:{3}": the result's type name, message, kind, flag.
  std::string ToString() const;
  // Recomputes isResolved against the current building (none counts as no building). The base
  // leaves it as it is.
  virtual void UpdateIsResolved(const BuildingModel* building) {}
  virtual std::string_view TypeName() const { return "Zent.DashBoard.FloorCheckResult"; }

  AbnormalType type;
  std::string message;

 protected:
  bool _isResolved = false;
};

std::string_view AbnormalTypeName(FloorCheckResult::AbnormalType type);

// A room whose name another host room already has (Error).
class RoomNameInvalidCheckResult final : public FloorCheckResult {
 public:
  // `room` must not be null.
  RoomNameInvalidCheckResult(AbnormalType type, std::string message, std::shared_ptr<RoomModel> room);
  // Once resolved stays resolved; resolved when no room of the building still stands for the
  // copy's location under the refused name (renamed, rebound or removed).
  void UpdateIsResolved(const BuildingModel* building) override;
  std::string_view TypeName() const override { return "Zent.DashBoard.RoomNameInvalidCheckResult"; }

  std::shared_ptr<RoomModel> room;
  std::shared_ptr<RoomModel> copyRoom;
};

// A room renamed in the app: the host room takes the new name on save. Resolved from the start.
class AutoRoomNameWarningCheckResult final : public FloorCheckResult {
 public:
  // `room` must not be null.
  AutoRoomNameWarningCheckResult(std::string message, std::shared_ptr<RoomModel> room);
  std::string_view TypeName() const override { return "Zent.DashBoard.AutoRoomNameWarningCheckResult"; }

  std::shared_ptr<RoomModel> room;
  std::shared_ptr<RoomModel> copyRoom;
};

// A floor without rooms (Error).
class FloorRoomIsEmptyErrorCheckResult final : public FloorCheckResult {
 public:
  // `floor` must not be null.
  FloorRoomIsEmptyErrorCheckResult(std::string message, std::shared_ptr<FloorModel> floor);
  // Once resolved stays resolved; resolved without a building, when the building has no floor
  // with this floor's ID, or when that floor has a room.
  void UpdateIsResolved(const BuildingModel* building) override;
  std::string_view TypeName() const override { return "Zent.DashBoard.FloorRoomIsEmptyErrorCheckResult"; }

  std::shared_ptr<FloorModel> floorModel;
  std::string floorID;
};

using FloorCheckResults = std::vector<std::shared_ptr<FloorCheckResult>>;

// The inputs of one floor's check.
struct FloorCheckContext {
  std::shared_ptr<FloorModel> edittingFloor;  // never null when checked
  std::shared_ptr<FloorModel> savedFloor;     // the saved floor with the same ID, or an empty one
  FetchRoomResponse fetchRoomResponse;
  FetchDeviceResponse fetchDeviceResponse;

  // Rooms of the edited floor, in order, whose location ID no saved room has.
  std::vector<std::shared_ptr<RoomModel>> addingRooms() const;
  // Placed devices moved in the app to another room than the host has them in. A device the
  // host does not list is logged and left out.
  std::vector<std::shared_ptr<DeviceModel>> changingLocationDevices() const;
};

// Reports exactly once: (ok, results).
using FloorCheckCompletion = std::function<void(bool isCheckOK, const FloorCheckResults& checkResults)>;

class FloorBaseChecker {
 public:
  virtual ~FloorBaseChecker() = default;
  virtual void Check(const FloorCheckContext& context, const FloorCheckCompletion& checkCompletion) = 0;
};

// Binds drawn rooms to host rooms of the same name (changes the building); finds nothing.
class FloorAddingRoomLocationChecker final : public FloorBaseChecker {
 public:
  void Check(const FloorCheckContext& context, const FloorCheckCompletion& checkCompletion) override;
};

// Renamed rooms: a Warning when the new name is free at the host, an Error when it is taken.
class FloorRoomLocationNameChangedChecker final : public FloorBaseChecker {
 public:
  void Check(const FloorCheckContext& context, const FloorCheckCompletion& checkCompletion) override;
};

// An Error for a floor without rooms.
class FloorRoomIsEmptyChecker final : public FloorBaseChecker {
 public:
  void Check(const FloorCheckContext& context, const FloorCheckCompletion& checkCompletion) override;
};

// Runs the three checkers and reports once, after the last one reports, with the results in the
// order of the reports.
class FloorCheckerScheduler {
 public:
  FloorCheckerScheduler();
  void Check(const FloorCheckContext& context, FloorCheckCompletion checkCompletion);

  std::vector<std::shared_ptr<FloorBaseChecker>> checkers;
};

// One floor's outcome.
struct FloorSavingContext {
  FloorCheckResults checkResults;
  std::vector<std::shared_ptr<DeviceModel>> changingLocationDevices;

  FloorCheckResults errorOnlyResults() const;
  FloorCheckResults warningOnlyResults() const;
  // For each rename warning, in result order: the host location ID with the room's new name.
  std::vector<std::shared_ptr<LocationModel>> renamingLocations() const;
  // Keeps only the unresolved results, in order.
  void DeleteAllResolvedResults();
};

}  // namespace quill
