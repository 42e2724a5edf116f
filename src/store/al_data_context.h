// The one building data context of the app: the building shown or edited, the host's dashboard
// contexts, the per-user store, the undo managers of the floors, the outcome of the last
// pre-save check and the editor state that survives the screen turning (both editors share it).
//
// Plain data without scene presence; everything here runs on the main thread. Calls up into the
// controller, the editor and the toasts go through the interfaces of store_interfaces.h; with
// one of them unset the call is skipped. Host calls go through NativeMethodCenter::Instance();
// without a registered bridge a host call fails at once.
//
// Work that continues later (host answers, the check re-evaluation's frames, alert buttons) holds
// the context weakly: it does nothing once the context is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/math.h"
#include "host/host_call.h"
#include "host/host_records.h"
#include "model/building_json.h"
#include "model/building_model.h"
#include "services/file_handler.h"
#include "services/user_cache.h"
#include "store/choose_robot_list_item.h"
#include "store/floor_check.h"
#include "store/stash_command.h"
#include "store/store_interfaces.h"
#include "store/user_guide_menu_item.h"

namespace quill {

enum class ImportFromRobotScene : int { fromRoot = 0, fromAddFloor = 1 };
enum class CurrentPopupControlType : int {
  non = 0, addFloorEntry = 1, chooseRobotList = 2, chooseRobotMapGrid = 3, copyList = 4, renameLocation = 5,
  customRoomNameLocation = 6, userGuide = 7,
};
enum class EditFloorTarget : int { Room = 0, Opening = 1 };

// Floor ID to that floor's check outcome, in floor order.
using SavingContextMap = std::vector<std::pair<std::string, std::shared_ptr<FloorSavingContext>>>;

class ALDataContext {
 public:
  // A cache older than this many seconds is deleted unread.
  static constexpr double kCacheExpirySeconds = 604800;

  ALDataContext();
  ~ALDataContext();
  ALDataContext(const ALDataContext&) = delete;
  ALDataContext& operator=(const ALDataContext&) = delete;

  // The controller, editor and toasts this context calls (null: those calls are skipped). They
  // must outlive the context or be unset first.
  void SetController(IStoreController* controller) { controller_ = controller; }
  void SetEditor(IStoreEditor* editor) { editor_ = editor; }
  void SetToasts(IStoreToasts* toasts) { toasts_ = toasts; }

  // ---- building and loading ---------------------------------------------------------------------

  const std::shared_ptr<BuildingModel>& buildingModel() const { return _buildingModel; }
  // Stores the building (none allowed), then has the controller back up where the devices of
  // the floor views now on screen (the outgoing building's) were placed.
  void setBuildingModel(std::shared_ptr<BuildingModel> building);
  // The building's current floor; none without a building or outside its floors.
  std::shared_ptr<FloorModel> currentFloorModel() const;

  // The per-user store of dashboardContext.userId, made on first use and kept until
  // ResetUserCache.
  UserCache& userCache();
  void ResetUserCache() { _userCache.reset(); }

  // Reads the saved building at dashboardContext.floorPlanPath. None (logged) when the file is
  // missing, empty, unreadable or of another save version. Nothing is ever lost through a load:
  // - a file that gives no building is moved aside ("<file>.unreadable-<UTC time>");
  // - a file that reads with damage above a leaf (a list or record of the wrong type, a dropped
  //   record, a repeated key, a version field of the wrong type) loads as far as it reads, and a
  //   byte-for-byte copy is kept beside it first ("<file>.damaged-<UTC time>"; a copy of the same
  //   bytes already there is not made again);
  // each logged with the copy's name (the log reaches the host), and the user is told by an
  // alert on the next frame. When the file can be neither moved nor copied, no save replaces it.
  std::shared_ptr<BuildingModel> LoadSavedBuilding() const;
  // The same on oldDashboardContext.floorPlanPath; an empty default building whenever that
  // gives none.
  std::shared_ptr<BuildingModel> LoadOldBuilding() const;

  // ---- unsaved-edits cache ----------------------------------------------------------------------

  // The cache path of a saved path: every ".json" becomes "_cache.json"; when that leaves the
  // path unchanged, "_cache.json" is appended, so the cache never lands on the saved file.
  static std::string CachePathOf(const std::string& floorPlanPath);
  // When the controller reports the building modified: stamps cacheTimeStamp (UTC seconds) and
  // writes the building to the cache path (atomically; a failed write is logged). Otherwise
  // deletes the cache. Nothing without a building, a saved path or a controller.
  void RefreshCacheData();
  // Deletes the cache file when it exists.
  void clearCacheData();
  // On editor entry: a readable cache at most seven days old is offered through the host alert
  // ("Cancel" deletes it, "Recover" restores it as one undo step); an older one is deleted. An
  // unreadable cache is logged and deleted; a missing or empty one is ignored.
  void checkCacheDataDate();

  // ---- undo steps -------------------------------------------------------------------------------

  // The current floor's manager, made and stored on first use; without a current floor a new
  // manager that is not stored (what is recorded there is lost).
  std::shared_ptr<StashCommandManager> currentStashCommandManager();
  static std::string StashCommandManagerUniqueKey(const std::string& floorID) { return floorID; }
  void RemoveStashCommandManagerByFloorID(const std::string& floorID) {
    stashCommandManagerMap.erase(StashCommandManagerUniqueKey(floorID));
  }
  // Opens a step with the current floor's text as its before-state, replacing an open step.
  // Nothing without a building or current floor.
  void TraceEditCommandBegin(TraceEditType traceEditType);
  // Records the open step once (after-state: the current floor's text), refreshes the undo
  // buttons and closes it; then, in every case, re-evaluates the check outcome.
  void TraceEditCommandEnd();
  // Begin, the edit, End; nothing for an empty edit.
  void StashEditCommandBlock(const std::function<void()>& editAction, TraceEditType traceEditType);
  void StashEditCommandImplicitly(TraceEditType traceEditType) { TraceEditCommandBegin(traceEditType); }
  void PragmaticImplicitlyStash() { TraceEditCommandEnd(); }
  // Forgets the open step without recording it.
  void ClearImplicitlyStash() { _currentEditCommand.reset(); }
  bool hasOpenEditCommand() const { return _currentEditCommand != nullptr; }
  // With a check outcome: one frame later marks resolved Errors (refreshing the check views when
  // any changed, then waiting DelayDeleteFloorCheckResolvedResultsSeconds), then drops every
  // resolved result and refreshes the views. Stops when the outcome is cleared meanwhile.
  void ListenFloorCheckResultChanged();

  // ---- pre-save checks --------------------------------------------------------------------------

  const std::optional<SavingContextMap>& savingContextOfID() const { return _savingContextOfID; }
  // Setting none also has the editor remove its check views.
  void setSavingContextOfID(std::optional<SavingContextMap> map);
  // The current floor's outcome; none without a building, current floor or outcome.
  std::shared_ptr<FloorSavingContext> currentFloorSavingContext() const;
  FloorCheckResults checkResults() const;
  FloorCheckResults errorOnlyResults() const;
  FloorCheckResults warningOnlyResults() const;
  // Checks one floor; `completion` gets (ok, the floor's outcome) once.
  void HandleCheckerScheduler(const FloorCheckContext& checkContext,
                              std::function<void(bool, std::shared_ptr<FloorSavingContext>)> completion);

  // ---- editing sessions -------------------------------------------------------------------------

  // The editor reports each entry into editing and each leaving. A save's completion reloads and
  // leaves the editor only while the editing it was started in is still open; one that ends
  // later only reports its outcome.
  void EditingBegan() { ++editingGeneration_; }
  void EditingEnded() { ++editingGeneration_; }
  uint64_t editingGeneration() const { return editingGeneration_; }

  // ---- saving -----------------------------------------------------------------------------------

  // How long the loading toast of a save waits for the road to end before it gives way to the
  // failure toast. Rooms, devices, moves and the stored plan are each a host round trip that may
  // cross a mobile network (the plan is some 100 KB): 30 s covers that on a poor connection with
  // room to spare, and past it a spinner that never ends reads as a hung app. The road itself
  // stays open: a late answer still completes it.
  static constexpr double kSaveAnswerWaitSeconds = 30;

  using SaveCompletion = std::function<void(bool succeed)>;
  using CheckCompletion = std::function<void(bool ok, std::optional<Error> error, std::optional<SavingContextMap>)>;
  using SyncCompletion = std::function<void(bool ok, std::optional<Error> error)>;

  // Deselects every element, then HandleSaveBuilding.
  void HandleSaveButtonClicked();
  // version = 0, then SaveBuilding; the result toast follows, and after a success the controller
  // reloads and the editor is left (which deletes the cache), but only while the editing the save
  // was started in is open and the user was not already told it failed (the loading toast gave
  // way): else the outcome is only shown. `done` (optional) hears the outcome first.
  void HandleSaveBuilding(SaveCompletion done = {});
  // The save road. `completion` runs once when it ends, unless the host never answers. Each call
  // starts its own road at once, also while others wait for the host; each road reports its own
  // outcome when its answers come. Each road writes its building to its own temporary file and
  // takes a sequence number when it does; the saved file is replaced only after the host's
  // success, by an atomic rename of that file, and only when no newer road's building is on disk
  // already (an older road then leaves the file, logs it and still reports its success). A failed
  // write or rename is a failed save. The loading toast stays while any road holds it, and gives
  // way after kSaveAnswerWaitSeconds to the failure toast. A saved file that could not be read nor
  // kept aside is never replaced.
  void SaveBuilding(SaveCompletion completion);
  // Roads started and not yet ended (a road the host never answers stays counted).
  int savesInFlight() const { return savesInFlight_; }
  bool isSaving() const { return savesInFlight_ > 0; }
  // Host rooms, host devices, then every floor's checks.
  void CheckToSaveBuilding(CheckCompletion completion);
  void DelaySyncEditingToNative(SyncCompletion completion);
  // Sends renames (not awaited) and device moves (awaited) for the current outcome.
  void SyncEditingToNative(SyncCompletion completion);
  BuildingSnapshot CreateBuildingSnapshot() const;
  // Reports the "save_floor_plan" analytics of the building about to be saved.
  void firAnalyticsSave();

  // The temporary file of the save road with sequence number `sequence`: the saved path +
  // ".temp-" + the number; "" without a saved path.
  std::string TemporarySavePath(uint64_t sequence) const;

  // ---- floor operations -------------------------------------------------------------------------

  // A new empty floor appended to the building; none without a building.
  std::shared_ptr<FloorModel> AddNewFloor();
  // A copy of `source` appended to the building: rooms with unique names and new app-made
  // locations, doors, windows and furniture with new model IDs, no devices. None for a missing
  // source or building.
  std::shared_ptr<FloorModel> CopyExistFloor(const std::shared_ptr<FloorModel>& source);
  // Empties the current floor's furniture and/or doors and windows, then rebuilds its view.
  void ClearCurrentFloorData(bool onlyResetDecoration, bool onlyResetOpening);
  // The union of the current floor's room bounds; zero bounds without rooms.
  engine::Bounds GetFloorBounds() const;
  // Every room of every floor, in order; empty without a building.
  std::vector<std::shared_ptr<RoomModel>> wholeBuildingRooms() const;

  // ---- plain state ------------------------------------------------------------------------------

  bool isLookDown = false;
  bool isNewBuilding = false;
  bool isLoadOldVersion = false;
  std::vector<std::string> robotMatchLocationList;
  bool isWholeBuildingViewing = false;
  ImportFromRobotScene importScene = ImportFromRobotScene::fromRoot;
  std::map<std::string, std::shared_ptr<StashCommandManager>> stashCommandManagerMap;
  int lastFloorIndex = -1;
  CurrentPopupControlType currentPopupControlType = CurrentPopupControlType::non;
  // The robot list's rows of its last load and the robot whose map grid is open, and the guide
  // pages being shown.
  std::vector<ChooseRobotListItem> robotListItems;
  std::optional<ChooseRobotListItem> selectedRobotListItem;
  std::vector<UserGuideMenuItem> userGuideMenuItems;
  int currentUserGuideItemIndex = 0;
  bool needUserGuideHideLeftIcon = false;
  EditFloorTarget currentEditFloorTarget = EditFloorTarget::Room;
  double DelayDeleteFloorCheckResolvedResultsSeconds = 0.3;
  DashboardContext dashboardContext;
  DashboardContext oldDashboardContext;

  // A token that lives as long as the context (for work that may outlive it).
  std::weak_ptr<const void> LifeToken() const { return alive_; }

 private:
  std::shared_ptr<BuildingModel> LoadBuildingAt(const std::optional<std::string>& path, bool moveAsideUnreadable) const;
  void MoveAsideUnreadable(const std::string& path) const;
  void KeepDamagedCopy(const std::string& path, const StoredBuildingLoad& load) const;
  // Tells the user, on the next frame, that the saved home was kept aside as `copy`.
  void TellKeptAside(const std::string& copy, bool unreadable) const;
  void RecoverCache(std::shared_ptr<BuildingModel> cacheBuilding);
  void ApplyFloorState(const std::string& floorJson, TraceEditType type);
  void ReevaluateCheckResults();
  void DeleteResolvedCheckResults();
  // How a save road ended, for HandleSaveBuilding.
  struct SaveRoadEnd {
    bool succeed = false;
    bool sameEditing = false;  // the editing the road was started in is still open
    bool gaveWay = false;      // the user was told it failed when the wait ran out
    uint64_t editingGeneration = 0;
  };
  using SaveRoadCompletion = std::function<void(const SaveRoadEnd&)>;
  // One save road's own state.
  struct SaveRoad {
    uint64_t sequence = 0;       // taken when the road writes its building; 0 before
    uint64_t editingGeneration = 0;
    SaveRoadCompletion completion;
    std::string temporary;       // this road's own temporary file ("" before it is written)
    bool finished = false;
    bool holdsLoading = false;   // the loading toast is up for this road
    bool gaveWay = false;
  };
  enum class Replaced { Yes, KeptNewer, Failed };
  void StartSaveRoad(SaveRoadCompletion completion);
  void FinishSave(SaveRoad& road, bool succeed, const std::optional<Error>& error);
  void GiveWay(SaveRoad& road);
  void ReleaseLoading(SaveRoad& road);
  void WriteAndSendBuilding(const std::shared_ptr<SaveRoad>& road);
  Replaced ReplaceSavedFile(const SaveRoad& road, const std::string& saved);
  void RemoveLeftTemporaryFiles(const std::string& saved);
  bool SavedFileIsKeptUnread(const std::string& saved) const;
  std::shared_ptr<BuildingModel> DefaultBuilding() const;
  // Wraps `f` so that it does nothing once the context is gone.
  template <class F>
  auto Guarded(F f) const {
    return [token = std::weak_ptr<const void>(alive_), f = std::move(f)](auto&&... args) {
      if (token.lock()) f(std::forward<decltype(args)>(args)...);
    };
  }

  std::shared_ptr<BuildingModel> _buildingModel;
  std::shared_ptr<FloorEditCommand> _currentEditCommand;
  std::optional<SavingContextMap> _savingContextOfID;
  std::unique_ptr<UserCache> _userCache;
  FileHandler fileHandler_;
  IStoreController* controller_ = nullptr;
  IStoreEditor* editor_ = nullptr;
  IStoreToasts* toasts_ = nullptr;
  int savesInFlight_ = 0;
  uint64_t lastSaveSequence_ = 0;
  // Saved path -> the road whose building is on disk there (none: no road of this context's).
  std::map<std::string, uint64_t> savedSequence_;
  int loadingHolders_ = 0;      // roads the loading toast is up for
  uint64_t editingGeneration_ = 0;
  std::set<std::string> temporariesInUse_;  // temporary files of roads still waiting
  // A saved file that did not read (or read with damage) and could not be kept aside ("" for
  // none): it is never saved over.
  mutable std::string unreadableSavedFile_;
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace quill
