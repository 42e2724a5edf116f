// What the building data context calls up into: the controller, the editor of the current
// orientation and the two toasts of the save road, as narrow interfaces so the store builds and
// tests before those exist. AppController, Floor2DEditor and the toast helpers implement them.
//
// Every call is made on the main thread. A context without one of them set skips the call (the
// skipped steps are listed at each operation of ALDataContext).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/host_call.h"
#include "host/host_records.h"

namespace quill {

class BuildingModel;
class FloorModel;

// The editor's tool menus, by category.
enum class ToolMenuCategory : int {
  RoomOperation = 0, WallOperation = 1, RoomChangeShape = 2, RoomChangeType = 3, OpeningOperation = 4,
  DecorationOperation = 5,
};

class IStoreController {
 public:
  virtual ~IStoreController() = default;
  // Hands the device list cache the location of every device placed in the floor views now on
  // screen (they still show the building being replaced).
  virtual void BackupDeviceLocationsOfFloorViews() = 0;
  // True when the building in memory differs from the saved file (undo steps on the current
  // floor, or floors that differ from the saved ones).
  virtual bool CurrentBuildingHasModified() = 0;
  // Rebuilds every floor view for `building` (none: reads the saved file again); with
  // `resetFloors` also drops every undo manager and the check outcome.
  virtual void ReloadBuilding(std::shared_ptr<BuildingModel> building, bool resetFloors) = 0;
  // Rebuilds the current floor's view: only the furniture, only the doors and windows, or with
  // both flags false the whole floor.
  virtual void ReloadCurrentFloor(std::shared_ptr<FloorModel> floor, bool onlyResetDecoration,
                                  bool onlyResetOpening) = 0;
  // Fetches the host's devices through the device list cache, drops placed devices that vanished
  // or moved at the host, and calls back with the fetch result.
  virtual void FetchAndUpdateDevices(std::function<void(Result<FetchDeviceResponse>)> callback,
                                     bool fromCacheOnly) = 0;
  // Takes the selection off every element (the finger selection).
  virtual void DeselectAll() = 0;
  // The loaded furniture catalogue's modelResourceVersion (for default buildings).
  virtual int ModelResourceVersion() const = 0;
};

class IStoreEditor {
 public:
  virtual ~IStoreEditor() = default;
  virtual void SwitchSelectedFloorToIndex(int index, bool onlySwitchFloor) = 0;
  virtual void RefreshPickRoomMenu(bool backToTop) = 0;
  virtual void RefreshUndoRedoButtons() = 0;
  virtual void HidenMenu(ToolMenuCategory category) = 0;
  // Shows the check outcome of the data context (badge, Save state, result list).
  virtual void RefreshFloorCheckUIs(bool forceShow) = 0;
  virtual void DestroyFloorCheckResultUIs() = 0;
  virtual void LeaveEditor(bool dontClearCache, bool useLastFloorIndex) = 0;
};

// The loading toast and the result toast.
class IStoreToasts {
 public:
  virtual ~IStoreToasts() = default;
  virtual void ShowLoading(const std::string& text, bool canClose) = 0;
  virtual void DismissLoading() = 0;
  // A toast with the "Succeed" or "Failed" icon, shown for 1 s; `onDismiss` (may be empty) runs
  // once when it has gone.
  virtual void MakeResult(const std::string& text, bool succeed, std::function<void()> onDismiss) = 0;
};

}  // namespace quill
