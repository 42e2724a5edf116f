/*
 * Holds the building being edited and carries it from disk through editing towards the next save.
 * Loading parses the saved file and sets aside a copy, or the file itself, when it is damaged or
 * cannot be read. Edits run between a begin and an end call that record the current floor's state
 * before and after as one undo step, and each end also queues a re-check of the open pre-save
 * errors. Unsaved work goes to a cache file next to the saved one, which a later start can offer
 * for recovery. The controller and the editor are optional, so model changes go through without
 * them.
 */
#include "store/al_data_context.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <set>

#include <fmt/format.h>

#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/base/format.h"
#include "engine/base/main_thread_queue.h"
#include "host/multi_platform_api.h"
#include "model/building_json.h"
#include "store/floor_state_texts.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"

namespace quill {

namespace {
// The context whose icon folder device records use now; a later context takes over.
const ALDataContext* iconFolderOwner = nullptr;
}  // namespace

// The icon folder source is shared by the process, so the newest context wins. If A is created,
// then B, and A is destroyed first, the owner is still B and B's source stays installed.
ALDataContext::ALDataContext() {
  iconFolderOwner = this;
  NativeDevice::SetIconFolderSource([this]() -> std::optional<std::filesystem::path> {
    // Asked for at each call, not at construction, so a change in the dashboard context is
    // followed. The callback holds a bare this, which is why the destructor must take the source
    // down.
    return dashboardContext.GetDeviceIconCacheDirectory();
  });
}

ALDataContext::~ALDataContext() {
  // Only the installing context removes the source: a newer one may have replaced it.
  if (iconFolderOwner == this) {
    NativeDevice::SetIconFolderSource(nullptr);
    iconFolderOwner = nullptr;
  }
}

// ---- building and loading -----------------------------------------------------------------------

void ALDataContext::setBuildingModel(std::shared_ptr<BuildingModel> building) {
  _buildingModel = std::move(building);
  // Comes after the assignment, so a controller that asks this context for its building gets the
  // new one.
  if (controller_) controller_->BackupDeviceLocationsOfFloorViews();
}

std::shared_ptr<FloorModel> ALDataContext::currentFloorModel() const {
  return _buildingModel ? _buildingModel->currentFloor() : nullptr;
}

UserCache& ALDataContext::userCache() {
  // The user ID is read once, when the cache is first asked for. While that cache exists, a change
  // of dashboardContext.userId is not picked up here.
  if (!_userCache) _userCache = std::make_unique<UserCache>(dashboardContext.userId);
  return *_userCache;
}

namespace {

// "20261226T205600Z": the UTC time of the virtual clock, for names of moved-aside files.
std::string UtcStamp() {
  const std::time_t seconds = static_cast<std::time_t>(engine::GetClock().UnixMillis() / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // The stamp takes 16 characters and a terminating zero, so 32 bytes leave ample room.
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// A free name beside `path`: path + suffix + the UTC time, with "-2", "-3"... when taken.
std::string AsideName(const std::string& path, std::string_view suffix) {
  // For "home.json" and ".damaged-" this gives "home.json.damaged-20261226T205600Z". A second file
  // within the same second gets "-2" at its end.
  const std::string base = path + std::string(suffix) + UtcStamp();
  std::string aside = base;
  for (int n = 2; engine::FileExists(aside); ++n) aside = base + "-" + std::to_string(n);
  return aside;
}

// A copy beside `path` (named path + ".damaged-...") that holds exactly `bytes`; "" for none.
std::string KeptCopyOf(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path file(path);
  const std::string prefix = file.filename().string() + ".damaged-";
  std::error_code ec;
  // With the error code given, a folder that cannot be opened yields an empty range, so the answer
  // is "" and the caller goes on to write a new copy.
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    // The size is compared before anything is read, so only files of equal length are loaded. A
    // failed size query returns the largest possible value and so skips the entry.
    if (name.rfind(prefix, 0) != 0 || !entry.is_regular_file(ec) || entry.file_size(ec) != bytes.size()) continue;
    if (engine::ReadFileBytes(entry.path().string()) == bytes) return entry.path().string();
  }
  return "";
}

}  // namespace

// The queued task captures no this, only a weak token of alive_ and the values it shows. If the
// context is gone when the queue runs, the token has expired and no alert appears. Only the file
// name is shown, not its folder.
void ALDataContext::TellKeptAside(const std::string& copy, bool unreadable) const {
  const std::string name = std::filesystem::path(copy).filename().string();
  engine::MainThreadQueue::Instance().Enqueue([token = std::weak_ptr<const void>(alive_), name, unreadable] {
    if (!token.lock()) return;
    const auto alert = MultiPlatformApiFactory::GetAlertApi();
    if (!alert) {
      ZentLogger::LogError("the user could not be told of the kept copy: no alert service");
      return;
    }
    const auto strings = LiveStringTable::Instance().Get();
    alert->ShowAlertMessage(unreadable ? strings->savedHomeUnreadableAlert : strings->savedHomeDamagedAlert,
                            engine::Format(strings->savedHomeCopyKeptFormat, name));
  });
}

// If a copy with the same bytes exists already, it is reused and no alert is queued, so loading
// the same damaged file again neither piles up copies nor repeats the message. Otherwise a new
// copy is written and the user is told. When the file cannot be read or the copy cannot be
// written, the path is remembered in unreadableSavedFile_; a kept copy clears that mark again.
void ALDataContext::KeepDamagedCopy(const std::string& path, const StoredBuildingLoad& load) const {
  // Names the first damage and counts the rest: three entries give "<first> (and 2 more)", one
  // entry gives just its text.
  std::string summary = load.damage.empty() ? std::string() : load.damage.front();
  if (load.damage.size() > 1) summary += fmt::format(" (and {} more)", load.damage.size() - 1);
  // The file's bytes as they are on disk, not the text they decode to.
  const std::optional<std::vector<uint8_t>> bytes = engine::ReadFileBytes(path);
  if (bytes) {
    if (const std::string kept = KeptCopyOf(path, *bytes); !kept.empty()) {
      ZentLogger::LogWarningFormat("the saved building read with damage ({0}); its copy is already kept: {1}", summary, kept);
      if (unreadableSavedFile_ == path) unreadableSavedFile_.clear();
      return;
    }
    const std::string copy = AsideName(path, ".damaged-");
    // Written whole and flushed before the building is handed on, so before any save.
    if (engine::WriteFileAtomic(copy, std::span<const uint8_t>(*bytes))) {
      ZentLogger::LogWarningFormat("the saved building read with damage ({0}); a copy is kept: {1} -> {2}", summary,
                                   path, copy);
      if (unreadableSavedFile_ == path) unreadableSavedFile_.clear();
      TellKeptAside(copy, false);
      return;
    }
  }
  ZentLogger::LogErrorFormat(
      "the saved building read with damage ({0}) and no copy could be kept; it is never saved over: {1}", summary, path);
  unreadableSavedFile_ = path;
}

// Unlike a damaged file, which stays in place beside its copy, this one is renamed. After a
// success nothing is left at the path, so the next load takes the missing-file way out and returns
// null without another alert.
void ALDataContext::MoveAsideUnreadable(const std::string& path) const {
  const std::string aside = AsideName(path, ".unreadable-");
  // Moved in one step and flushed, before anything can be saved over the path.
  if (engine::ReplaceFile(path, aside)) {
    ZentLogger::LogWarningFormat("the saved building could not be read and was moved aside: {0} -> {1}", path, aside);
    if (unreadableSavedFile_ == path) unreadableSavedFile_.clear();
    TellKeptAside(aside, true);
    return;
  }
  ZentLogger::LogErrorFormat("the saved building could not be read nor moved aside; it is kept and never saved over: {0}",
                             path);
  unreadableSavedFile_ = path;
}

// Null means there is no building to use: the path is empty, or the file is missing, empty or not
// parseable. With moveAsideUnreadable false the load only reads and logs, and neither copies nor
// renames the file. A building that was read with damage is still returned.
std::shared_ptr<BuildingModel> ALDataContext::LoadBuildingAt(const std::optional<std::string>& path,
                                                             bool moveAsideUnreadable) const {
  const std::string filePath = path.value_or("");
  if (filePath.empty() || !engine::FileExists(filePath)) {
    ZentLogger::LogFormat("BuildingModel is null {0}", filePath);
    return nullptr;
  }
  const std::optional<std::string> text = fileHandler_.ReadItem(filePath);
  if (!text || text->empty()) {
    // An empty file counts as unreadable and is moved aside like one that fails to parse.
    ZentLogger::LogFormat("floorPlanPath data {0} {1}", filePath, LogPayload(text.value_or("")));
    if (moveAsideUnreadable) MoveAsideUnreadable(filePath);
    return nullptr;
  }
  StoredBuildingLoad load = LoadStoredBuilding(*text);
  switch (load.failure) {
    case StoredBuildingLoad::Failure::Unreadable:
      ZentLogger::LogErrorFormat("load floor exception {0}", load.error);
      if (moveAsideUnreadable) MoveAsideUnreadable(filePath);
      return nullptr;
    case StoredBuildingLoad::Failure::SaveVersion:
      ZentLogger::LogErrorFormat("save version is {0} , but expect {1}", load.saveVersion,
                                 BuildingModel::CurrentSaveVersion);
      break;
    case StoredBuildingLoad::Failure::None:
      if (load.damaged && moveAsideUnreadable) {
        KeepDamagedCopy(filePath, load);
      } else if (unreadableSavedFile_ == filePath) {
        unreadableSavedFile_.clear();
      }
      break;
  }
  // The text is already in memory and parsed, so the rename that may follow does not affect the
  // building returned.
  ZentLogger::LogFormat("floorPlanPath data {0} {1}", filePath, LogPayload(*text));
  // A refused generation is kept too, aside: the save that follows must not replace it.
  if (load.failure == StoredBuildingLoad::Failure::SaveVersion && moveAsideUnreadable) MoveAsideUnreadable(filePath);
  return load.building;
}

std::shared_ptr<BuildingModel> ALDataContext::LoadSavedBuilding() const {
  return LoadBuildingAt(dashboardContext.floorPlanPath, true);
}

std::shared_ptr<BuildingModel> ALDataContext::DefaultBuilding() const {
  return BuildingModel::CreateDefaultBuilding(controller_ ? controller_->ModelResourceVersion() : 0);
}

// The file of the old dashboard context is left where it is, whatever its state. A failed load
// gives the default building, so a caller here need not expect the null that LoadSavedBuilding can
// return.
std::shared_ptr<BuildingModel> ALDataContext::LoadOldBuilding() const {
  std::shared_ptr<BuildingModel> building = LoadBuildingAt(oldDashboardContext.floorPlanPath, false);
  return building ? building : DefaultBuilding();
}

// ---- unsaved-edits cache ------------------------------------------------------------------------

std::string ALDataContext::CachePathOf(const std::string& floorPlanPath) {
  static constexpr std::string_view kFrom = ".json";
  static constexpr std::string_view kTo = "_cache.json";
  std::string path;
  size_t start = 0;
  for (size_t at = floorPlanPath.find(kFrom); at != std::string::npos; at = floorPlanPath.find(kFrom, start)) {
    path.append(floorPlanPath, start, at - start);
    path += kTo;
    // The search goes on behind the match in the source path, so inserted text is never searched
    // again and the loop ends.
    start = at + kFrom.size();
  }
  path.append(floorPlanPath, start);
  if (path == floorPlanPath) path += kTo;
  return path;
}

void ALDataContext::RefreshCacheData() {
  if (!_buildingModel || !controller_) return;
  const std::string saved = dashboardContext.floorPlanPath.value_or("");
  if (saved.empty()) return;
  // With nothing modified, a cache from earlier edits is out of date, so it is deleted and not
  // offered at the next check.
  if (!controller_->CurrentBuildingHasModified()) return clearCacheData();
  // Stored in seconds with a fraction: 1700000000123 ms becomes 1700000000.123. checkCacheDataDate
  // measures the age from this value, so both must keep the same unit and clock.
  _buildingModel->cacheTimeStamp = static_cast<double>(engine::GetClock().UnixMillis()) / 1000.0;
  // Live floor data is in the current form; stored as 0 it would be migrated again on recovery.
  if (_buildingModel->floorDataVersion < BuildingModel::currentFloorDataVersion)
    _buildingModel->floorDataVersion = BuildingModel::currentFloorDataVersion;
  const std::string cachePath = CachePathOf(saved);
  // Written through a temporary file and a rename: a crash never leaves a torn cache.
  if (!fileHandler_.WriteItem(cachePath, BuildingToJson(*_buildingModel))) {
    ZentLogger::LogErrorFormat("RefreshCacheData write failed {0}", cachePath);
  }
}

void ALDataContext::clearCacheData() {
  const std::string saved = dashboardContext.floorPlanPath.value_or("");
  if (saved.empty()) return;
  fileHandler_.DeleteFile(CachePathOf(saved));
}

// Drops a cache that does not parse or is too old, and otherwise asks the user. Cancel deletes the
// cache, while the confirm button puts its building in place of the current one.
void ALDataContext::checkCacheDataDate() {
  const std::string saved = dashboardContext.floorPlanPath.value_or("");
  if (saved.empty()) return;
  const std::string cachePath = CachePathOf(saved);
  if (!engine::FileExists(cachePath)) return;
  const std::optional<std::string> text = fileHandler_.ReadItem(cachePath);
  if (!text || text->empty()) return;
  StoredBuildingLoad load = LoadStoredBuilding(*text);
  if (!load.building) {
    ZentLogger::LogErrorFormat("cache data is not a building {0} {1}", cachePath,
                               load.failure == StoredBuildingLoad::Failure::SaveVersion ? load.saveVersion : load.error);
    clearCacheData();
    return;
  }
  const double now = static_cast<double>(engine::GetClock().UnixMillis()) / 1000.0;
  // An age of exactly kCacheExpirySeconds is still offered; only a greater one deletes the cache.
  if (now - load.building->cacheTimeStamp > kCacheExpirySeconds) {
    clearCacheData();
    return;
  }
  const auto alert = MultiPlatformApiFactory::GetAlertApi();
  // Without an alert service nobody can be asked, so the file stays and can be offered at a later
  // check.
  if (!alert) {
    ZentLogger::LogError("checkCacheDataDate: no alert service, the cache is kept");
    return;
  }
  const auto strings = LiveStringTable::Instance().Get();
  // The confirm button's callback shares ownership, so the parsed building lives until the user
  // answers and the file is not read again.
  std::shared_ptr<BuildingModel> cacheBuilding = load.building;
  std::vector<NativeAlert::AlertButton> buttons;
  buttons.emplace_back(strings->cancel, Guarded([this] { clearCacheData(); }), IOSButtonStyle::Cancel);
  buttons.emplace_back(strings->existCacheConfirmBtn,
                       Guarded([this, cacheBuilding] { RecoverCache(cacheBuilding); }), IOSButtonStyle::Default);
  alert->ShowAlertMessage(strings->existCacheTitle, "", buttons);
}

// The swap runs as an ordinary edit and so becomes one undo step. Its before-state comes from the
// old building's floor and its after-state from the recovered one, and it is filed under the
// recovered floor's ID. Undoing it therefore brings a state with a foreign ID to ApplyFloorState,
// which handles that case.
void ALDataContext::RecoverCache(std::shared_ptr<BuildingModel> cacheBuilding) {
  StashEditCommandBlock(
      [this, cacheBuilding] {
        // A cached building without floors is refused before anything changes, and its cache file
        // is left alone.
        if (!cacheBuilding || cacheBuilding->floors.empty()) return;
        setBuildingModel(cacheBuilding);
        if (controller_) controller_->ReloadBuilding(_buildingModel, true);
        // selectedFloorIndex is trusted only if it leads to a floor; otherwise the first floor is
        // chosen.
        const int index = _buildingModel->currentFloor() ? _buildingModel->selectedFloorIndex : 0;
        if (editor_) editor_->SwitchSelectedFloorToIndex(index, false);
        // Deleted only once the recovered building is installed, so until then the edits still
        // exist on disk.
        clearCacheData();
        if (editor_) editor_->RefreshPickRoomMenu(true);
      },
      TraceEditType::Other);
}

// ---- undo steps ---------------------------------------------------------------------------------

std::shared_ptr<StashCommandManager> ALDataContext::currentStashCommandManager() {
  const std::shared_ptr<FloorModel> floor = currentFloorModel();
  // With no floor the caller gets an empty manager that is kept nowhere: it can be used without a
  // null check, but whatever is stored in it is lost.
  if (!floor) return std::make_shared<StashCommandManager>();
  // A reference to the map's slot, so the manager created below is stored for the floor and found
  // again at the next call.
  std::shared_ptr<StashCommandManager>& manager = stashCommandManagerMap[StashCommandManagerUniqueKey(floor->ID())];
  if (!manager) manager = std::make_shared<StashCommandManager>();
  return manager;
}

// Opens a step for the current floor and does nothing without one. Only one step can be open: a
// second begin replaces the first, which is then never recorded.
void ALDataContext::TraceEditCommandBegin(TraceEditType traceEditType) {
  if (!_buildingModel || !currentFloorModel()) return;
  // The command restores a state by handing its JSON to ApplyFloorState together with the edit
  // type, which later decides the kind of reload.
  _currentEditCommand = std::make_shared<FloorEditCommand>(
      Guarded([this, traceEditType](const std::string& json) { ApplyFloorState(json, traceEditType); }));
  // The usual case: nothing changed since the last recorded step, so its after-state is shared.
  const auto manager = stashCommandManagerMap.find(StashCommandManagerUniqueKey(currentFloorModel()->ID()));
  SetBeforeState(*_currentEditCommand, *currentFloorModel(),
                 manager == stashCommandManagerMap.end() ? nullptr : manager->second.get());
}

void ALDataContext::TraceEditCommandEnd() {
  if (_currentEditCommand && _buildingModel && currentFloorModel()) {
    // Closed before it is recorded: a second End never records the same step again.
    const std::shared_ptr<FloorEditCommand> command = std::move(_currentEditCommand);
    const std::shared_ptr<StashCommandManager> manager = currentStashCommandManager();
    SetAfterState(*command, *currentFloorModel());
    manager->StashCommand(command);
    if (editor_) editor_->RefreshUndoRedoButtons();
  }
  // Also drops a step whose building or floor has vanished since the begin, so it cannot be closed
  // later against another floor.
  _currentEditCommand.reset();
  ListenFloorCheckResultChanged();
}

// Blocks must not be nested. An inner block replaces the outer open step and closes its own, so
// the outer end finds nothing to record.
void ALDataContext::StashEditCommandBlock(const std::function<void()>& editAction, TraceEditType traceEditType) {
  if (!editAction) return;
  TraceEditCommandBegin(traceEditType);
  editAction();
  TraceEditCommandEnd();
}

// Puts a recorded floor state in place of the current floor. The JSON is parsed before the model
// is touched, so a state that cannot be read leaves the floor as it was.
void ALDataContext::ApplyFloorState(const std::string& floorJson, TraceEditType type) {
  if (!_buildingModel) return;
  std::string error;
  std::shared_ptr<FloorModel> floor = ReadFloorJson(floorJson, &error);
  if (!floor) {
    ZentLogger::LogErrorFormat("undo step is not a floor {0}", error);
    return;
  }
  // A step recorded across a cache recovery holds another floor's ID; the state goes to the
  // current floor and keeps its ID, so no two floors ever share one.
  const std::shared_ptr<FloorModel> current = currentFloorModel();
  if (current && floor->ID() != current->ID()) {
    ZentLogger::LogWarningFormat("undo step of floor {0} applied to floor {1}", floor->ID(), current->ID());
    std::optional<nlohmann::json> parsed = engine::json::Parse(floorJson);
    if (!parsed || !parsed->is_object()) return;
    (*parsed)["_ID"] = current->ID();
    // The floor is read again from the corrected JSON so that it is built with the current floor's
    // ID from the start.
    floor = ReadFloorJson(parsed->dump(), &error);
    if (!floor) return;
  }
  _buildingModel->ReplaceCurrentFloor(floor);
  bool anyWallSelected = false;
  for (const auto& room : floor->rooms) {
    for (const auto& wall : room->linearWalls()) {
      if (wall && wall->isSelected()) anyWallSelected = true;
    }
  }
  // The restored floor has newly read walls. If none of them is marked as selected, the wall menu
  // would have nothing to act on.
  if (!anyWallSelected && editor_) editor_->HidenMenu(ToolMenuCategory::WallOperation);
  if (controller_) {
    // Decoration and opening edits each set their own flag; every other type passes false for
    // both.
    controller_->ReloadCurrentFloor(floor, type == TraceEditType::Decoration, type == TraceEditType::Opening);
  }
}

void ALDataContext::ListenFloorCheckResultChanged() {
  if (!_savingContextOfID) return;
  // One frame later: the queue runs it at the next drain.
  engine::MainThreadQueue::Instance().Enqueue(Guarded([this] { ReevaluateCheckResults(); }));
}

// Refreshes the state of the recorded errors after an edit. If one of three errors has just been
// resolved, changed is 1: the editor shows the new state at once and the deletion follows after a
// delay. If nothing changed, resolved results are deleted immediately.
void ALDataContext::ReevaluateCheckResults() {
  // Checked again because the contexts may have been cleared between queueing and running.
  if (!_savingContextOfID) return;
  int changed = 0;
  for (const auto& [floorID, context] : *_savingContextOfID) {
    for (const auto& result : context->errorOnlyResults()) {
      const bool was = result->isResolved();
      result->UpdateIsResolved(_buildingModel.get());
      // Counts changes both ways, so an error that an edit brings back also refreshes the editor.
      if (result->isResolved() != was) ++changed;
    }
  }
  if (changed == 0) return DeleteResolvedCheckResults();
  if (editor_) editor_->RefreshFloorCheckUIs(false);
  engine::MainThreadQueue::Instance().Enqueue(Guarded([this] { DeleteResolvedCheckResults(); }),
                                              DelayDeleteFloorCheckResolvedResultsSeconds);
}

void ALDataContext::DeleteResolvedCheckResults() {
  if (!_savingContextOfID) return;
  for (const auto& [floorID, context] : *_savingContextOfID) context->DeleteAllResolvedResults();
  if (editor_) editor_->RefreshFloorCheckUIs(false);
}

// ---- pre-save checks ----------------------------------------------------------------------------

void ALDataContext::setSavingContextOfID(std::optional<SavingContextMap> map) {
  _savingContextOfID = std::move(map);
  // Only an absent map removes the check results from the editor; an empty map does not.
  if (!_savingContextOfID && editor_) editor_->DestroyFloorCheckResultUIs();
}

std::shared_ptr<FloorSavingContext> ALDataContext::currentFloorSavingContext() const {
  const std::shared_ptr<FloorModel> floor = currentFloorModel();
  if (!floor || !_savingContextOfID) return nullptr;
  for (const auto& [floorID, context] : *_savingContextOfID) {
    if (floorID == floor->ID()) return context;
  }
  return nullptr;
}

FloorCheckResults ALDataContext::checkResults() const {
  FloorCheckResults all;
  if (!_savingContextOfID) return all;
  for (const auto& [floorID, context] : *_savingContextOfID) {
    all.insert(all.end(), context->checkResults.begin(), context->checkResults.end());
  }
  return all;
}

FloorCheckResults ALDataContext::errorOnlyResults() const {
  FloorCheckResults out;
  for (const auto& r : checkResults()) {
    if (r->type == FloorCheckResult::AbnormalType::Error) out.push_back(r);
  }
  return out;
}

FloorCheckResults ALDataContext::warningOnlyResults() const {
  FloorCheckResults out;
  for (const auto& r : checkResults()) {
    if (r->type == FloorCheckResult::AbnormalType::Warning) out.push_back(r);
  }
  return out;
}

void ALDataContext::HandleCheckerScheduler(const FloorCheckContext& checkContext,
                                           std::function<void(bool, std::shared_ptr<FloorSavingContext>)> completion) {
  auto savingContext = std::make_shared<FloorSavingContext>();
  FloorCheckerScheduler scheduler;
  // The callback holds the saving context and a copy of the check context by value, so it depends
  // on nothing in this stack frame. The context is filled and passed on whether or not the check
  // succeeded.
  scheduler.Check(checkContext, [savingContext, checkContext, completion](bool ok, const FloorCheckResults& results) {
    savingContext->checkResults = results;
    savingContext->changingLocationDevices = checkContext.changingLocationDevices();
    for (const auto& r : results) ZentLogger::LogWarningFormat("FloorCheckResult : {0}", r->ToString());
    if (completion) completion(ok, savingContext);
  });
}

// ---- floor operations ---------------------------------------------------------------------------

std::shared_ptr<FloorModel> ALDataContext::AddNewFloor() {
  if (!_buildingModel) {
    ZentLogger::LogError("AddNewFloor without a building");
    return nullptr;
  }
  auto floor = std::make_shared<FloorModel>();
  _buildingModel->AddFloor(floor);
  return floor;
}

std::vector<std::shared_ptr<RoomModel>> ALDataContext::wholeBuildingRooms() const {
  std::vector<std::shared_ptr<RoomModel>> rooms;
  if (!_buildingModel) return rooms;
  for (const auto& floor : _buildingModel->floors) rooms.insert(rooms.end(), floor->rooms.begin(), floor->rooms.end());
  return rooms;
}

namespace {

// Items grouped by their room's location ID, in first-seen order; "noLocation" for none.
template <class Item>
using ItemGroups = std::vector<std::pair<std::string, std::vector<std::shared_ptr<Item>>>>;

// Fills the groups with copies, so the source floor's items are not altered. Items with parents A,
// none, A give A with two copies, then "noLocation" with one.
template <class Item>
ItemGroups<Item> GroupCopiesByParentRoom(const std::vector<std::shared_ptr<Item>>& items) {
  ItemGroups<Item> groups;
  for (const auto& item : items) {
    const std::string key = item->parentRoom.empty() ? "noLocation" : item->parentRoom;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
    // insert may move the vector's storage, so the iterator it returns replaces the old one before
    // use.
    if (group == groups.end()) group = groups.insert(groups.end(), {key, {}});
    group->second.push_back(item->CopyForNewFloor());
  }
  return groups;
}

// Hands a group out and removes it. After the rooms have taken theirs, what remains are the items
// that belong to no copied room.
template <class Item>
std::optional<std::vector<std::shared_ptr<Item>>> TakeGroup(ItemGroups<Item>& groups, const std::string& key) {
  const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
  if (group == groups.end()) return std::nullopt;
  std::vector<std::shared_ptr<Item>> items = std::move(group->second);
  groups.erase(group);
  return items;
}

}  // namespace

std::shared_ptr<FloorModel> ALDataContext::CopyExistFloor(const std::shared_ptr<FloorModel>& source) {
  if (!source || !_buildingModel) return nullptr;
  auto floor = std::make_shared<FloorModel>();
  ItemGroups<OpeningModel> openings = GroupCopiesByParentRoom(source->openings);
  ItemGroups<DecorationModel> decorations = GroupCopiesByParentRoom(source->decorations);
  std::set<std::string> names;
  // Names are kept unique over the whole building, not just the new floor.
  for (const auto& room : wholeBuildingRooms()) names.insert(room->name());
  for (const auto& room : source->rooms) {
    std::string newName = room->name();
    // The number is always added to the original name: with "Bedroom" and "Bedroom1" taken, the
    // copy is "Bedroom2", not "Bedroom12".
    for (int n = 1; names.contains(newName); ++n) newName = room->name() + std::to_string(n);
    const std::shared_ptr<RoomModel> copy = room->CopyForNewFloor(newName);
    // A room without a location gets "", which matches no group, because items without a parent
    // are filed under "noLocation".
    const std::string sourceID = room->associatedLocation() ? room->associatedLocation()->ID() : std::string();
    // Relies on CopyForNewFloor giving the copy a location even when the source room has none.
    const std::string copyID = copy->associatedLocation()->ID();
    if (auto items = TakeGroup(openings, sourceID)) {
      // Without this the copied items would not point at their new room. The same objects then go
      // into both the room's list and the floor's.
      for (const auto& item : *items) item->parentRoom = copyID;
      copy->openingModels = *items;
      floor->openings.insert(floor->openings.end(), items->begin(), items->end());
    }
    if (auto items = TakeGroup(decorations, sourceID)) {
      for (const auto& item : *items) item->parentRoom = copyID;
      copy->decorationsModels = *items;
      floor->decorations.insert(floor->decorations.end(), items->begin(), items->end());
    }
    floor->rooms.push_back(copy);
    // Keeps two source rooms of the same name from ending up with the same new name.
    names.insert(newName);
  }
  _buildingModel->AddFloor(floor);
  // Items left without a room still belong to the floor, so they go into its lists only, with
  // parentRoom not reassigned here.
  for (const auto& [key, items] : openings) floor->openings.insert(floor->openings.end(), items.begin(), items.end());
  for (const auto& [key, items] : decorations) {
    floor->decorations.insert(floor->decorations.end(), items.begin(), items.end());
  }
  return floor;
}

void ALDataContext::ClearCurrentFloorData(bool onlyResetDecoration, bool onlyResetOpening) {
  const std::shared_ptr<FloorModel> floor = currentFloorModel();
  if (!floor) return;
  if (onlyResetDecoration) {
    // Items are held by the floor and by their rooms, so both lists are emptied; otherwise the
    // rooms would keep what the floor has dropped.
    floor->decorations.clear();
    for (const auto& room : floor->rooms) room->decorationsModels.clear();
  }
  if (onlyResetOpening) {
    floor->openings.clear();
    for (const auto& room : floor->rooms) room->openingModels.clear();
  }
  if (controller_) controller_->ReloadCurrentFloor(floor, onlyResetDecoration, onlyResetOpening);
}

engine::Bounds ALDataContext::GetFloorBounds() const {
  const std::shared_ptr<FloorModel> floor = currentFloorModel();
  if (!floor || floor->rooms.empty()) return engine::Bounds{};
  // Starts from a real room, since growing a default Bounds would also take in that default's own
  // position.
  engine::Bounds bounds = floor->rooms.front()->GetBounds();
  for (const auto& room : floor->rooms) bounds.Encapsulate(room->GetBounds());
  return bounds;
}

}  // namespace quill
