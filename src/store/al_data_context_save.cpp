// The save road: host rooms and devices, the floor checks, renames and device moves, the
// temporary file, the snapshot, the host's "saveBuilding", and only then the saved file replaced.
#include <algorithm>
#include <filesystem>

#include "engine/base/files.h"
#include "engine/base/main_thread_queue.h"
#include "host/multi_platform_api.h"
#include "host/native_method_center.h"
#include "model/building_json.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "store/al_data_context.h"

namespace quill {

namespace {

// Errors raised on this side of the bridge all carry the code -1, so only the text tells them
// apart; host failures pass on the host's own error.
Error NoBridgeError() { return Error(-1, "no host bridge"); }

}  // namespace

std::string ALDataContext::TemporarySavePath(uint64_t sequence) const {
  // The number is appended to the full saved path, so "home.json" with sequence 3 gives
  // "home.json.temp-3" in the same folder. The later rename then stays in one directory, and the
  // name keeps the ".temp" prefix that RemoveLeftTemporaryFiles looks for.
  const std::string saved = dashboardContext.floorPlanPath.value_or("");
  return saved.empty() ? std::string() : saved + ".temp-" + std::to_string(sequence);
}

void ALDataContext::HandleSaveButtonClicked() {
  if (controller_) controller_->DeselectAll();
  HandleSaveBuilding();
}

void ALDataContext::HandleSaveBuilding(SaveCompletion done) {
  // The version is reset to a fresh model's default before the road starts, because the road
  // writes it into the file and sends it in the request. A direct SaveBuilding call keeps whatever
  // version the building has.
  if (_buildingModel) _buildingModel->version = BuildingModel{}.version;
  StartSaveRoad([this, done = std::move(done)](const SaveRoadEnd& end) {
    // The caller hears the outcome before any toast, reload or leaving, so it still sees the
    // editor as the road's end found it.
    if (done) done(end.succeed);
    // Reloading and leaving belong to the editing the save was started in, and only when the
    // user was not told meanwhile that it failed (they may have gone on editing since).
    const bool actOnEditing = end.succeed && end.sameEditing && !end.gaveWay;
    if (end.succeed && !actOnEditing) {
      ZentLogger::LogFormat("SaveBuilding: saved, but {0}; the editor is left as it is",
                            end.gaveWay ? "the user was told it failed when the wait ran out"
                                        : "the editing it was started in has ended");
    }
    // The editing is compared a second time because the toast may call back later. A road started
    // in generation 5 can end in 5, but if the user leaves while the toast shows, the generation
    // is 6 and nothing is reloaded or left.
    auto afterToast = Guarded([this, actOnEditing, generation = end.editingGeneration] {
      if (!actOnEditing || generation != editingGeneration_) return;
      if (controller_) controller_->ReloadBuilding(nullptr, false);
      if (editor_) editor_->LeaveEditor(false, false);
    });
    const auto strings = LiveStringTable::Instance().Get();
    // Without toasts nobody would call back, so the reload and leaving run at once.
    if (!toasts_) return afterToast();
    toasts_->MakeResult(end.succeed ? strings->succeed : strings->failedAndRetry, end.succeed, afterToast);
  });
}

void ALDataContext::SaveBuilding(SaveCompletion completion) {
  // Only success is passed on. This caller may therefore hear true after the user has already been
  // shown the failure toast.
  StartSaveRoad([completion = std::move(completion)](const SaveRoadEnd& end) {
    if (completion) completion(end.succeed);
  });
}

void ALDataContext::StartSaveRoad(SaveRoadCompletion completion) {
  // Every Save starts its own road at once, even while another one waits for the host: a road
  // the host never answers must not block the next.
  auto road = std::make_shared<SaveRoad>();
  // EditingBegan and EditingEnded both raise this number, so an equal value at the end proves that
  // no editing was opened or closed in between.
  road->editingGeneration = editingGeneration_;
  road->completion = std::move(completion);
  // The counters and the loading toast are set before the checks start, since without a bridge the
  // checks fail inside this same call and FinishSave already undoes them.
  ++savesInFlight_;
  road->holdsLoading = true;
  ++loadingHolders_;
  if (toasts_) toasts_->ShowLoading(LiveStringTable::Instance().Get()->checking, false);
  // The host may never answer (calls have no time-out): the user is not left with a spinner.
  engine::MainThreadQueue::Instance().Enqueue(
      Guarded([this, weak = std::weak_ptr<SaveRoad>(road)] {
        // The timer holds the road weakly, so it does not keep an ended road alive. If the road
        // still exists but has finished, GiveWay returns without a toast.
        if (const auto waiting = weak.lock()) GiveWay(*waiting);
      }),
      kSaveAnswerWaitSeconds);
  CheckToSaveBuilding(Guarded([this, road](bool ok, std::optional<Error> error, std::optional<SavingContextMap> map) {
    // The outcome is stored even when the checks failed. Failed floor checks come with a map and
    // no error, so the editor can show their results; a failed host call comes without a map,
    // which removes the check views.
    setSavingContextOfID(std::move(map));
    if (editor_) editor_->RefreshFloorCheckUIs(true);
    if (!ok) return FinishSave(*road, false, error);
    // This must follow the storing of the outcome above: the renames and device moves are read
    // from it, not passed along.
    DelaySyncEditingToNative(Guarded([this, road](bool synced, std::optional<Error> syncError) {
      if (!synced) return FinishSave(*road, false, syncError);
      WriteAndSendBuilding(road);
    }));
  }));
}

void ALDataContext::GiveWay(SaveRoad& road) {
  // A road that ended in time needs no second message. Giving way leaves the road unfinished and
  // still counted in savesInFlight_, so a late answer goes through FinishSave as usual.
  if (road.finished || road.gaveWay) return;
  road.gaveWay = true;
  ZentLogger::LogWarningFormat("SaveBuilding: no end after {0} s; the user is told it failed, the save goes on",
                               kSaveAnswerWaitSeconds);
  ReleaseLoading(road);
  if (toasts_) toasts_->MakeResult(LiveStringTable::Instance().Get()->failedAndRetry, false, nullptr);
}

void ALDataContext::ReleaseLoading(SaveRoad& road) {
  // Both GiveWay and FinishSave release the road, so the flag keeps a late answer from lowering
  // the shared count twice. With two roads waiting, the first release takes the count from 2 to 1
  // and the toast stays; the second takes it to 0 and dismisses it.
  if (!road.holdsLoading) return;
  road.holdsLoading = false;
  // One loading toast for every road: it goes when no road holds it any more.
  if (--loadingHolders_ > 0) return;
  loadingHolders_ = 0;
  if (toasts_) toasts_->DismissLoading();
}

void ALDataContext::WriteAndSendBuilding(const std::shared_ptr<SaveRoad>& road) {
  // The path is read once here and handed to the answer's callback, so the rename still targets
  // this file if the dashboard context has changed by then.
  const std::string saved = dashboardContext.floorPlanPath.value_or("");
  if (!_buildingModel || saved.empty()) {
    ZentLogger::LogError("SaveBuilding: no building or no saved path");
    return FinishSave(*road, false, Error(-1, "no building or no saved path"));
  }
  // Checked before anything is written, and again in ReplaceSavedFile, because a load made while
  // the host is answering can mark the file in the meantime.
  if (SavedFileIsKeptUnread(saved)) {
    return FinishSave(*road, false, Error(-1, "the saved file could not be read and is kept"));
  }
  // The road's number orders the buildings: one written later is newer.
  road->sequence = ++lastSaveSequence_;
  const std::string temporary = TemporarySavePath(road->sequence);
  // A stale file of that name (a run before this one) must never reach the host or the rename.
  if (!engine::RemoveFile(temporary)) {
    ZentLogger::LogErrorFormat("SaveBuilding: cannot remove the old {0}", temporary);
    return FinishSave(*road, false, Error(-1, "cannot remove " + temporary));
  }
  // Floor data is always kept in the current form: a building stored as version 0 would have
  // every door and window mirror reset by the migration on its next load.
  if (_buildingModel->floorDataVersion < BuildingModel::currentFloorDataVersion) {
    ZentLogger::LogWarningFormat("SaveBuilding: floorDataVersion {0} is saved as {1}", _buildingModel->floorDataVersion,
                                 BuildingModel::currentFloorDataVersion);
    _buildingModel->floorDataVersion = BuildingModel::currentFloorDataVersion;
  }
  const std::string json = BuildingToJson(*_buildingModel);
  // On failure road->temporary is still empty, so whatever was left at that path does not count as
  // in use and the next successful save clears it away.
  if (!fileHandler_.WriteItem(temporary, json)) {
    ZentLogger::LogErrorFormat("SaveBuilding: writing {0} failed", temporary);
    return FinishSave(*road, false, Error(-1, "writing " + temporary + " failed"));
  }
  road->temporary = temporary;
  // Registered before the host learns the path, so another road that ends first does not sweep the
  // file away. FinishSave takes it out again on success and failure alike.
  temporariesInUse_.insert(temporary);
  ZentLogger::LogFormat(ZentLogTag::Floor2D, "save json: {0}", LogPayload(json));

  NativeMethodCenter* bridge = NativeMethodCenter::Instance();
  if (!bridge) return FinishSave(*road, false, NoBridgeError());
  bridge->SaveBuildingSnapshot(CreateBuildingSnapshot());
  // The outcome has served its purpose once renames and moves are sent. Clearing it also removes
  // the check views, and does so before the host has answered.
  setSavingContextOfID(std::nullopt);

  SaveBuildingRequest request;
  request.userId = dashboardContext.userId.value_or("");
  request.familyId = dashboardContext.familyId.value_or("");
  // The host gets the temporary file, since the saved path holds the previous building until the
  // host has reported success.
  request.filePath = temporary;
  request.version = _buildingModel->version;
  bridge->SaveBuilding(request, Guarded([this, road, saved](Result<SaveBuildingResponse> result) {
    if (result.IsFailure()) return FinishSave(*road, false, result.error());
    switch (ReplaceSavedFile(*road, saved)) {
      case Replaced::Failed:
        return FinishSave(*road, false, Error(-1, "replacing " + saved + " failed"));
      case Replaced::Yes:
        // The version changes only when this road's building is the one now on disk; a success
        // without a response body leaves the recorded version as it was.
        if (result.response()) dashboardContext.floorPlanVersion = result.response()->savedVersion;
        break;
      case Replaced::KeptNewer:
        break;  // the version on record is the newer building's
    }
    FinishSave(*road, true, std::nullopt);
  }));
}

bool ALDataContext::SavedFileIsKeptUnread(const std::string& saved) const {
  // The mark counts only while the file is there: once it is gone there is nothing left to protect
  // and saving to that path works again.
  if (unreadableSavedFile_ != saved || !engine::FileExists(saved)) return false;
  // A stored home that could not be read, nor kept aside, is never saved over.
  ZentLogger::LogErrorFormat("SaveBuilding: {0} could not be read and is kept; nothing is saved over it", saved);
  return true;
}

ALDataContext::Replaced ALDataContext::ReplaceSavedFile(const SaveRoad& road, const std::string& saved) {
  if (SavedFileIsKeptUnread(saved)) return Replaced::Failed;
  // A path not yet saved by this context starts at 0, and road numbers start at 1, so the first
  // save passes the comparison. If saves 1 and 2 wait and 2 is answered first, the entry becomes
  // 2; save 1 then finds 1 < 2, drops its own file and still counts as a success.
  uint64_t& onDisk = savedSequence_[saved];
  if (road.sequence < onDisk) {
    // Answers may come in any order: a newer building on disk is never replaced by an older one.
    ZentLogger::LogWarningFormat("SaveBuilding: save {0} is older than the saved file (save {1}); the saved file is kept",
                                 road.sequence, onDisk);
    engine::RemoveFile(road.temporary);
    return Replaced::KeptNewer;
  }
  // Replaced in one step and flushed; only a durable rename counts as saved.
  if (!fileHandler_.RenameFile(road.temporary, saved)) {
    ZentLogger::LogErrorFormat("SaveBuilding: replacing {0} failed", saved);
    return Replaced::Failed;
  }
  // Recorded only after the rename succeeded. Set earlier, a failed rename would make an older
  // road that could still succeed give up its building.
  onDisk = road.sequence;
  RemoveLeftTemporaryFiles(saved);
  return Replaced::Yes;
}

void ALDataContext::RemoveLeftTemporaryFiles(const std::string& saved) {
  // Temporary files of ended roads (failed ones keep theirs until now) and of earlier runs, but
  // never one a waiting road has handed to the host.
  const std::filesystem::path file(saved);
  const std::string prefix = file.filename().string() + ".temp";
  std::error_code ec;
  std::vector<std::string> left;
  // With the error code, a folder that cannot be opened yields no entries instead of throwing.
  // Paths are collected first and deleted afterwards, so the folder does not change while it is
  // being walked.
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || !entry.is_regular_file(ec)) continue;
    if (!temporariesInUse_.contains(entry.path().string())) left.push_back(entry.path().string());
  }
  for (const std::string& path : left) engine::RemoveFile(path);
}

void ALDataContext::FinishSave(SaveRoad& road, bool succeed, const std::optional<Error>& error) {
  // The first end wins; a repeated call must not lower the counters or run the completion again.
  if (road.finished) return;
  road.finished = true;
  if (savesInFlight_ > 0) --savesInFlight_;
  if (!road.temporary.empty()) temporariesInUse_.erase(road.temporary);
  ReleaseLoading(road);
  if (error) ZentLogger::LogErrorFormat("SaveBuilding error {0}", error->ToString());
  // The completion is moved out before it runs, so the road no longer holds it or its captures.
  // The end record is also filled first, because the completion may leave the editor and so change
  // editingGeneration_.
  SaveRoadCompletion completion = std::move(road.completion);
  road.completion = nullptr;
  SaveRoadEnd end;
  end.succeed = succeed;
  end.sameEditing = road.editingGeneration == editingGeneration_;
  end.gaveWay = road.gaveWay;
  end.editingGeneration = road.editingGeneration;
  if (completion) completion(end);
}

// The host calls run one after the other, since the floor checks need both answers. Each early
// exit calls the completion with an error and no map; a result of false without an error means
// that a floor's check failed.
void ALDataContext::CheckToSaveBuilding(CheckCompletion completion) {
  NativeMethodCenter* bridge = NativeMethodCenter::Instance();
  if (!bridge) return completion(false, NoBridgeError(), std::nullopt);
  bridge->FetchRoomList(Guarded([this, completion](Result<FetchRoomResponse> rooms) {
    if (rooms.IsFailure()) return completion(false, rooms.error(), std::nullopt);
    if (!controller_) return completion(false, Error(-1, "no controller"), std::nullopt);
    const FetchRoomResponse roomAnswer = rooms.response().value_or(FetchRoomResponse{});
    controller_->FetchAndUpdateDevices(
        Guarded([this, completion, roomAnswer](Result<FetchDeviceResponse> devices) {
          if (devices.IsFailure()) return completion(false, devices.error(), std::nullopt);
          if (!_buildingModel) return completion(false, Error(-1, "no building"), std::nullopt);
          // The comparison side is read from disk on each call, so the checks see what is stored
          // now. If nothing loads, the default building stands in.
          std::shared_ptr<BuildingModel> saved = LoadSavedBuilding();
          if (!saved) saved = DefaultBuilding();
          const auto floors = _buildingModel->floors;
          // Without this exit an empty building would never complete, because the completion is
          // called only from a floor's report.
          if (floors.empty()) return completion(true, std::nullopt, SavingContextMap{});
          struct Join {
            bool allOk = true;
            size_t reported = 0;
            SavingContextMap map;
          };
          auto join = std::make_shared<Join>();
          // Sized up front so that each floor writes to its own slot: with three floors, the third
          // may report first and still land at index 2. The completion runs when the third report
          // arrives, whichever floor sends it.
          join->map.resize(floors.size());
          for (size_t i = 0; i < floors.size(); ++i) {
            FloorCheckContext context;
            context.edittingFloor = floors[i];
            context.savedFloor = saved->FloorByID(floors[i]->ID());
            // A floor added since the last save has no stored counterpart and is checked against
            // an empty one.
            if (!context.savedFloor) context.savedFloor = std::make_shared<FloorModel>();
            context.fetchRoomResponse = roomAnswer;
            context.fetchDeviceResponse = devices.response().value_or(FetchDeviceResponse{});
            HandleCheckerScheduler(context, [join, i, id = floors[i]->ID(), count = floors.size(), completion](
                                                bool ok, std::shared_ptr<FloorSavingContext> outcome) {
              if (!ok) join->allOk = false;
              join->map[i] = {id, std::move(outcome)};
              if (++join->reported == count) completion(join->allOk, std::nullopt, join->map);
            });
          }
        }),
        false);
  }));
}

void ALDataContext::DelaySyncEditingToNative(SyncCompletion completion) {
  // The rest follows from the host's answers, so the frame the sequence waits changes nothing.
  SyncEditingToNative(std::move(completion));
}

void ALDataContext::SyncEditingToNative(SyncCompletion completion) {
  NativeMethodCenter* bridge = NativeMethodCenter::Instance();
  if (!bridge) return completion(false, NoBridgeError());
  // Without an outcome there is nothing to send, which counts as success.
  if (!_savingContextOfID) return completion(true, std::nullopt);

  // Moves grouped by target location across every floor, in first-seen order.
  std::vector<std::pair<std::string, std::vector<std::string>>> moves;
  // Each target gets one request. Device A to L1 and B to L2 on one floor, then C to L1 on the
  // next, become L1 with A and C, then L2 with B. Devices without a target are left out.
  for (const auto& [floorID, context] : *_savingContextOfID) {
    for (const auto& device : context->changingLocationDevices) {
      const std::string target = device->changingLocationID().value_or("");
      if (target.empty()) continue;
      auto group = std::find_if(moves.begin(), moves.end(), [&](const auto& g) { return g.first == target; });
      // The insertion may move the vector's storage, so the iterator it returns replaces the old
      // one before the device is added.
      if (group == moves.end()) group = moves.insert(moves.end(), {target, {}});
      group->second.push_back(device->deviceID());
      ZentLogger::LogFormat("change device location {0} {1} {2}", target, device->deviceID(),
                            device->deviceInfo().nickName.value_or(""));
    }
    for (const auto& location : context->renamingLocations()) {
      ZentLogger::LogFormat("同步修改Native Location {0}", location->ToString());
      RenameRoomRequest rename;
      rename.roomID = location->ID();
      rename.name = location->name();
      // The answer is only logged, so a failed rename does not fail the save. The callback
      // captures nothing of the context and needs no guard.
      bridge->RenameNativeRoom(rename, [](Result<RenameRoomResponse> answer) {
        ZentLogger::LogFormat("rename Location response {0} error:{1} ", answer.IsSuccess(), answer.error().ToString());
      });
    }
  }
  // With no request to wait for, no answer would ever call the completion, so it is called here.
  if (moves.empty()) return completion(true, std::nullopt);

  struct Awaited {
    size_t remaining = 0;
    std::optional<Error> lastFailure;
  };
  auto awaited = std::make_shared<Awaited>();
  // The full count is set before the first request, so an answer arriving inside the call cannot
  // bring it to zero early.
  awaited->remaining = moves.size();
  for (const auto& [target, deviceIDs] : moves) {
    SetDeviceStateRequest request;
    request.changeLocationCommand = ChangeDeviceLocationCommand(target, deviceIDs);
    bridge->SetDeviceState(request, Guarded([awaited, completion](Result<SetDeviceStateResponse> answer) {
      // A failure does not stop the wait. If the second of three moves fails, the completion still
      // runs once, after the last answer, with false and that error; moves that succeeded are not
      // taken back.
      if (answer.IsFailure()) awaited->lastFailure = answer.error();
      if (--awaited->remaining > 0) return;
      completion(!awaited->lastFailure, awaited->lastFailure);
    }));
  }
}

BuildingSnapshot ALDataContext::CreateBuildingSnapshot() const {
  BuildingSnapshot snapshot;
  snapshot.userId = dashboardContext.userId.value_or("");
  snapshot.familyId = dashboardContext.familyId.value_or("");
  if (!_buildingModel) return snapshot;
  for (size_t i = 0; i < _buildingModel->floors.size(); ++i) {
    const auto& floor = _buildingModel->floors[i];
    // Every floor gets an entry, even one without listed rooms, so index matches the floor's
    // position in the building. Rooms appear only with a non-empty location ID and at least one
    // device.
    BuildingSnapshot::Floor entry;
    entry.index = static_cast<int32_t>(i);
    entry.name = floor->name;
    for (const auto& room : floor->rooms) {
      const auto& location = room->associatedLocation();
      if (!location || location->ID().empty() || room->deviceModels.empty()) continue;
      BuildingSnapshot::Room r;
      r.name = room->name();
      r.location = location->ID();
      for (const auto& device : room->deviceModels) r.deviceIds.push_back(device->deviceID());
      entry.rooms.push_back(std::move(r));
    }
    snapshot.floors.push_back(std::move(entry));
  }
  return snapshot;
}

// ---- analytics ----------------------------------------------------------------------------------

namespace {

// "[item,item]" of the counts by name in first-seen order; "" without items.
std::string CountsText(const std::vector<std::string>& names) {
  // The names "sofa", "bed", "sofa" give two items, sofa with 2 and bed with 1, in that order.
  std::vector<ZentFADecorationDeviceInfomation> counts;
  for (const auto& name : names) {
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.type == name; });
    if (it == counts.end()) counts.push_back({name, 1});
    else ++it->num;
  }
  if (counts.empty()) return "";
  std::string text = "[";
  for (size_t i = 0; i < counts.size(); ++i) {
    if (i > 0) text += ",";
    text += engine::json::ToJson(counts[i]);
  }
  return text + "]";
}

// The counts inline as a JSON array; without items the empty text, written as "".
AnalyticsValue CountsValue(const std::vector<std::string>& names) {
  std::string text = CountsText(names);
  if (text.empty()) return AnalyticsValue(std::string());
  // Marked as raw JSON so that the array goes in as an array rather than as a quoted string.
  return AnalyticsValue::RawJson(std::move(text));
}

void ClearDeviceRecords(FloorModel& floor) {
  // This changes the devices of the floor passed in, so it is meant for throwaway copies and not
  // for the floor being edited.
  for (const auto& device : floor.GetAllDeviceModels()) device->CleanDeviceInfo();
}

}  // namespace

void ALDataContext::firAnalyticsSave() {
  if (!_buildingModel) return;
  // The file on disk is the "before" side of the comparison, so this has to run before a save
  // replaces it; afterwards the building would be compared with itself.
  std::shared_ptr<BuildingModel> saved = LoadSavedBuilding();
  if (!saved) saved = std::make_shared<BuildingModel>();
  // -1 when the saved building already has floors, otherwise 1 for an import started from adding a
  // floor and 0 for one from the root. It is sent only for a new building.
  const int createWay = !saved->floors.empty() ? -1 : importScene == ImportFromRobotScene::fromAddFloor ? 1 : 0;

  std::string floorsText;
  for (size_t i = 0; i < _buildingModel->floors.size(); ++i) {
    const auto& floor = _buildingModel->floors[i];
    std::shared_ptr<FloorModel> counterpart = saved->FloorByID(floor->ID());
    // A floor whose ID is not stored is compared with the saved floor at the same position, so
    // "new" is reported only when neither lookup finds one.
    if (!counterpart) counterpart = saved->FloorAtIndex(static_cast<int>(i));
    // The round trip through JSON gives an independent copy, so clearing its device records below
    // leaves the live floor untouched.
    const std::shared_ptr<FloorModel> copy = ReadFloorJson(FloorToJson(*floor));
    if (!copy) continue;
    std::vector<std::string> decorationNames;
    for (const auto& decoration : copy->decorations) decorationNames.push_back(decoration->name());
    std::vector<std::string> deviceModels;
    // Taken from the live floor, whose device records are not cleared.
    for (const auto& device : floor->GetAllDeviceModels()) deviceModels.push_back(device->deviceInfo().SafeDeviceMIC());
    std::string state = "new";
    if (counterpart) {
      ClearDeviceRecords(*copy);
      ClearDeviceRecords(*counterpart);
      // With device records cleared on both sides, a change in those records alone does not count
      // as an edit. Equal texts give the empty state.
      state = FloorToJson(*copy) != FloorToJson(*counterpart) ? "edit" : "";
    }
    const AnalyticsDict entry = {{"state", state},
                                 {"room_num", static_cast<int>(copy->rooms.size())},
                                 {"devices", CountsValue(deviceModels)},
                                 {"decorations", CountsValue(decorationNames)}};
    if (!floorsText.empty()) floorsText += ",";
    floorsText += ZentFARequest::DictConvertToJson(entry);
  }
  // One JSON array of the floor entries, whatever their number (bare entries joined by commas
  // would not be JSON from the second floor on).
  floorsText = "[" + floorsText + "]";
  ZentLogger::Log(floorsText);

  AnalyticsDict parameters;
  if (isNewBuilding) {
    parameters = {{"is_new_building", true}, {"create_way", createWay}, {"floors", AnalyticsValue::RawJson(floorsText)}};
  } else {
    parameters = {{"is_new_building", false}, {"floors", AnalyticsValue::RawJson(floorsText)}};
  }
  if (const auto events = MultiPlatformApiFactory::GetEngineBaseEventApi()) {
    events->ZentFIRAnalyticsQuill("3D_Dashboard", "save_floor_plan", parameters);
  }
}

}  // namespace quill
