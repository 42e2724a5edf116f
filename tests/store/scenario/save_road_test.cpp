// The whole save road on the desktop fake host: success, each failure point, a failed write, a
// failed rename, and a second save during the first.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "save_scenario_support.h"

namespace quill::store_testing {
namespace {

TEST_F(SaveScenarioTest, SuccessRunsTheRoadInOrderAndReplacesTheFile) {
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath, BuildingToJson(*fixtures::GenerateBuilding({.floors = 1}))));
  context.setBuildingModel(SampleBuilding());
  const std::string temporary = savedPath + ".temp-1";  // the first road's own file
  std::string tempAtSave;
  host->onCall = [&](const std::string& method, const std::string&) {
    if (method == "saveBuilding") tempAtSave = engine::ReadFileText(temporary).value_or("");
  };
  context.HandleSaveButtonClicked();
  RunFor(10, [&] { return editor.Count("LeaveEditor 00") > 0; });

  EXPECT_EQ(host->methods, (std::vector<std::string>{"fetchAllRoomList", "fetchAllDeviceList", "renameNativeRoom",
                                                     "setDeviceState", "saveBuildingSnapshot", "saveBuilding"}));
  // One move for both floors' devices; the rename carries the app's name.
  const auto move = nlohmann::json::parse(host->JsonOf("setDeviceState"));
  EXPECT_EQ(move["changeLocationCommand"]["targetLocationID"], desktop.business->Rooms()[2].roomID);
  EXPECT_EQ(move["changeLocationCommand"]["deviceIDs"].size(), 2u);
  const auto rename = nlohmann::json::parse(host->JsonOf("renameNativeRoom"));
  EXPECT_EQ(rename["name"], "Renamed In App");
  const auto request = nlohmann::json::parse(host->JsonOf("saveBuilding"));
  EXPECT_EQ(request["filePath"], temporary);
  EXPECT_EQ(request["version"], 0);
  EXPECT_EQ(request["userId"], "user123");
  const auto snapshot = nlohmann::json::parse(host->JsonOf("saveBuildingSnapshot"));
  EXPECT_EQ(snapshot["floors"].size(), 2u);
  EXPECT_EQ(snapshot["floors"][1]["index"], 1);
  EXPECT_EQ(snapshot["floors"][0]["rooms"][0]["deviceIds"].size(), 1u);

  // The host was handed the complete building; the rename then put it in place.
  const std::string json = BuildingToJson(*context.buildingModel());
  EXPECT_EQ(tempAtSave, json);
  EXPECT_EQ(engine::ReadFileText(savedPath).value_or(""), json);
  EXPECT_FALSE(engine::FileExists(temporary));
  EXPECT_EQ(context.dashboardContext.floorPlanVersion, "succeed_sha256");
  EXPECT_FALSE(context.savingContextOfID().has_value());
  EXPECT_EQ(toasts.calls, (std::vector<std::string>{"ShowLoading Generating floor plan...", "DismissLoading",
                                                    "MakeResult 1 Success"}));
  EXPECT_EQ(controller.calls.front(), "BackupDeviceLocations");
  EXPECT_TRUE(controller.Called("DeselectAll"));
  EXPECT_TRUE(controller.Called("ReloadBuilding none"));
  EXPECT_EQ(editor.Count("RefreshFloorCheckUIs 1"), 1);
  EXPECT_FALSE(context.isSaving());
  EXPECT_EQ(LogCount("SaveBuilding error"), 0);
}

TEST_F(SaveScenarioTest, EachFailurePointEndsTheSaveAndKeepsTheSavedFile) {
  struct Case {
    const char* failing;
    std::vector<std::string> methods;
    bool errorLogged;
    bool tempWritten;
  };
  const Case cases[] = {
      {"fetchAllRoomList", {"fetchAllRoomList"}, true, false},
      {"fetchAllDeviceList", {"fetchAllRoomList", "fetchAllDeviceList"}, true, false},
      {"setDeviceState", {"fetchAllRoomList", "fetchAllDeviceList", "renameNativeRoom", "setDeviceState"}, true, false},
      {"saveBuilding",
       {"fetchAllRoomList", "fetchAllDeviceList", "renameNativeRoom", "setDeviceState", "saveBuildingSnapshot",
        "saveBuilding"},
       true, true},
  };
  const std::string old = BuildingToJson(*fixtures::GenerateBuilding({.floors = 1}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    ASSERT_TRUE(engine::WriteFileAtomic(savedPath, old));
    for (const auto& temporary : FilesBeside(savedPath, ".temp")) engine::RemoveFile(temporary);
    host->methods.clear();
    host->jsons.clear();
    host->failing = {c.failing};
    toasts.calls.clear();
    editor.calls.clear();
    { std::lock_guard lock(linesMutex); logLines.clear(); }
    context.setBuildingModel(SampleBuilding(std::string("Renamed ") + c.failing));
    context.StashEditCommandBlock([] {}, TraceEditType::Other);

    EXPECT_EQ(Save(), false);
    EXPECT_EQ(host->methods, c.methods);
    EXPECT_EQ(engine::ReadFileText(savedPath).value_or(""), old);
    EXPECT_EQ(FilesBeside(savedPath, ".temp").size(), c.tempWritten ? 1u : 0u);
    EXPECT_EQ(LogCount("SaveBuilding error Error code:-7 message:injected"), c.errorLogged ? 1 : 0);
    EXPECT_EQ(toasts.calls.back(), "DismissLoading");
    EXPECT_EQ(editor.Count("LeaveEditor 00"), 0);
    EXPECT_EQ(context.currentStashCommandManager()->undoStep(), 1);  // undo steps survive
    EXPECT_FALSE(context.isSaving());
  }
}

TEST_F(SaveScenarioTest, FailedCheckKeepsTheOutcomeAndSendsNothing) {
  auto building = SampleBuilding();
  building->floors[1]->rooms.clear();  // an empty floor is an Error
  building->floors[1]->name = "F2";
  context.setBuildingModel(building);
  context.HandleSaveBuilding();
  RunFor(5, [&] { return !context.isSaving(); });
  EXPECT_EQ(host->methods, (std::vector<std::string>{"fetchAllRoomList", "fetchAllDeviceList"}));
  ASSERT_TRUE(context.savingContextOfID().has_value());
  ASSERT_EQ(context.errorOnlyResults().size(), 1u);
  EXPECT_EQ(context.errorOnlyResults()[0]->message, "[F2] No rooms added. Unable to save.");
  EXPECT_EQ(editor.Count("RefreshFloorCheckUIs 1"), 1);
  EXPECT_EQ(toasts.calls.back(), "MakeResult 0 Operation failed. Please try later.");
  EXPECT_EQ(LogCount("SaveBuilding error"), 0);
  EXPECT_FALSE(engine::FileExists(savedPath));
  EXPECT_TRUE(FilesBeside(savedPath, ".temp").empty());
}

TEST_F(SaveScenarioTest, FailedWriteFailsBeforeTheSnapshotAndKeepsTheCache) {
  // The saved file's folder is a plain file: nothing can be written there.
  ASSERT_TRUE(engine::WriteFileAtomic(folder.File("blocked"), std::string_view("x")));
  context.dashboardContext.floorPlanPath = folder.File("blocked/plan.json");
  context.setBuildingModel(SampleBuilding());
  EXPECT_EQ(Save(), false);
  EXPECT_EQ(host->Count("saveBuildingSnapshot"), 0);
  EXPECT_EQ(host->Count("saveBuilding"), 0);
  EXPECT_EQ(LogCount("SaveBuilding error"), 1);
  EXPECT_EQ(editor.Count("LeaveEditor 00"), 0);

  // A leftover in the way of the road's own temporary file (the second road's: ".temp-2") that
  // cannot be removed fails the save the same way; the cache stays.
  context.dashboardContext.floorPlanPath = savedPath;
  const std::string cache = ALDataContext::CachePathOf(savedPath);
  ASSERT_TRUE(engine::WriteFileAtomic(cache, BuildingToJson(*context.buildingModel())));
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath + ".temp-2/stale", std::string_view("old")));
  host->methods.clear();
  EXPECT_EQ(Save(), false);
  EXPECT_EQ(host->Count("saveBuilding"), 0);
  EXPECT_TRUE(engine::FileExists(cache));
}

TEST_F(SaveScenarioTest, StaleTemporaryFileIsReplacedBeforeTheHostSeesIt) {
  // Left by a run before this one under the name the first road takes.
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath + ".temp-1", std::string_view("{\"stale\":true}")));
  context.setBuildingModel(SampleBuilding());
  std::string tempAtSave;
  host->onCall = [&](const std::string& method, const std::string&) {
    if (method == "saveBuilding") tempAtSave = engine::ReadFileText(savedPath + ".temp-1").value_or("");
  };
  EXPECT_EQ(Save(), true);
  EXPECT_EQ(tempAtSave, BuildingToJson(*context.buildingModel()));
}

TEST_F(SaveScenarioTest, FailedRenameIsAFailedSave) {
  // The saved path is a folder with a file in it: rename(2) cannot replace it.
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath + "/keep", std::string_view("x")));
  context.setBuildingModel(SampleBuilding());
  EXPECT_EQ(Save(), false);
  EXPECT_EQ(host->Count("saveBuilding"), 1);
  EXPECT_EQ(LogCount("SaveBuilding error"), 1);
  EXPECT_TRUE(engine::FileExists(savedPath + ".temp-1"));
  EXPECT_FALSE(context.dashboardContext.floorPlanVersion.has_value());
}

// A call the host never answers leaves the next Save working: its own road, its own outcome.
TEST_F(SaveScenarioTest, UnansweredSaveLeavesALaterSaveWorking) {
  for (const char* silentCall : {"saveBuilding", "setDeviceState", "fetchAllRoomList"}) {
    SCOPED_TRACE(silentCall);
    engine::RemoveFile(savedPath);
    host->methods.clear();
    host->silent = {silentCall};
    context.setBuildingModel(SampleBuilding(std::string("First ") + silentCall));
    const int waitingBefore = context.savesInFlight();
    int firstDone = 0;
    context.SaveBuilding([&](bool) { ++firstDone; });
    RunFor(3);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(context.savesInFlight(), waitingBefore + 1);

    host->silent.clear();
    context.setBuildingModel(SampleBuilding(std::string("Second ") + silentCall));
    EXPECT_EQ(Save(), true);
    EXPECT_EQ(firstDone, 0) << "the unanswered road never reports";
    EXPECT_EQ(context.savesInFlight(), waitingBefore + 1);
    EXPECT_EQ(engine::ReadFileText(savedPath).value_or(""), BuildingToJson(*context.buildingModel()));
    EXPECT_EQ(host->Count("fetchAllRoomList"), 2);
  }
  EXPECT_EQ(LogCount("ignored"), 0);
}

// Two roads waiting for "saveBuilding" at once, each with its own temporary file: both end as
// succeeded, in either answer order, and the saved file is whole and holds the newer building
// (the road that wrote later); an older answer that comes last leaves it and says so.
TEST_F(SaveScenarioTest, TwoSavesInFlightLeaveTheNewestBuilding) {
  for (const bool firstAnswersLast : {true, false}) {
    SCOPED_TRACE(firstAnswersLast ? "newer road answered first" : "older road answered first");
    engine::RemoveFile(savedPath);
    host->methods.clear();
    host->jsons.clear();
    host->identifiers.clear();
    host->silent = {"saveBuilding"};
    { std::lock_guard lock(linesMutex); logLines.clear(); }

    std::vector<std::string> outcomes;
    context.setBuildingModel(SampleBuilding(firstAnswersLast ? "One A" : "Two A"));
    context.buildingModel()->floorDataVersion = BuildingModel::currentFloorDataVersion;
    const std::string firstJson = BuildingToJson(*context.buildingModel());
    context.SaveBuilding([&](bool ok) { outcomes.push_back(std::string("first ") + (ok ? "ok" : "failed")); });
    RunFor(3);
    context.setBuildingModel(SampleBuilding(firstAnswersLast ? "One B" : "Two B"));
    context.buildingModel()->floorDataVersion = BuildingModel::currentFloorDataVersion;
    const std::string secondJson = BuildingToJson(*context.buildingModel());
    context.SaveBuilding([&](bool ok) { outcomes.push_back(std::string("second ") + (ok ? "ok" : "failed")); });
    RunFor(3);
    ASSERT_NE(firstJson, secondJson);
    const auto ids = host->IdentifiersOf("saveBuilding");
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(context.savesInFlight(), 2);

    // Each road handed the host its own file, holding its own building.
    const auto temporaries = FilesBeside(savedPath, ".temp");
    ASSERT_EQ(temporaries.size(), 2u);
    std::vector<std::string> handed;
    for (size_t i = 0; i < host->methods.size(); ++i)
      if (host->methods[i] == "saveBuilding") handed.push_back(nlohmann::json::parse(host->jsons[i])["filePath"]);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_NE(handed[0], handed[1]);
    EXPECT_EQ(engine::ReadFileText(handed[0]).value_or(""), firstJson);
    EXPECT_EQ(engine::ReadFileText(handed[1]).value_or(""), secondJson);

    const std::string& lastID = firstAnswersLast ? ids[0] : ids[1];
    const std::string& earlierID = firstAnswersLast ? ids[1] : ids[0];
    NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(earlierID, R"({"savedVersion":"v1"})"));
    RunFor(0.3);
    NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(lastID, R"({"savedVersion":"v2"})"));
    RunFor(0.3);

    EXPECT_EQ(outcomes, firstAnswersLast ? (std::vector<std::string>{"second ok", "first ok"})
                                         : (std::vector<std::string>{"first ok", "second ok"}));
    const std::string onDisk = engine::ReadFileText(savedPath).value_or("");
    EXPECT_EQ(onDisk, secondJson);
    EXPECT_NE(ReadBuildingJson(onDisk, nullptr, ReadMode::Strict), nullptr) << "the file is whole";
    EXPECT_TRUE(FilesBeside(savedPath, ".temp").empty());
    // The version on record is the one the host gave for the building on disk.
    EXPECT_EQ(context.dashboardContext.floorPlanVersion, firstAnswersLast ? "v1" : "v2");
    EXPECT_EQ(context.savesInFlight(), 0);
    EXPECT_EQ(LogCount("is older than the saved file"), firstAnswersLast ? 1 : 0);
    EXPECT_EQ(LogCount("SaveBuilding error"), 0);
  }
}

// A first save the host is slow to answer: after the wait the loading toast gives way to the
// failure text; the user edits on and saves again, and that save lands and leaves the editor. The
// first answer, when it comes at last (the user is editing again by then), completes its road
// and reports it, but neither takes the file back to the older home nor closes the new editing.
TEST_F(SaveScenarioTest, SlowFirstSaveThenARetryEndWithTheRetrysHome) {
  host->silent = {"saveBuilding"};
  context.EditingBegan();
  context.setBuildingModel(SampleBuilding("Older Name"));
  context.buildingModel()->floorDataVersion = BuildingModel::currentFloorDataVersion;
  std::vector<bool> outcomes;
  context.HandleSaveBuilding([&](bool ok) { outcomes.push_back(ok); });
  const std::string loading = "ShowLoading Generating floor plan...";
  RunFor(ALDataContext::kSaveAnswerWaitSeconds - 1);
  EXPECT_EQ(toasts.calls, std::vector<std::string>{loading});
  RunFor(2);
  EXPECT_EQ(toasts.calls, (std::vector<std::string>{loading, "DismissLoading",
                                                    "MakeResult 0 Operation failed. Please try later."}));
  EXPECT_TRUE(outcomes.empty()) << "the road itself stays open";
  EXPECT_EQ(context.savesInFlight(), 1);
  EXPECT_EQ(LogCount("the user is told it failed, the save goes on"), 1);

  host->silent.clear();
  toasts.calls.clear();
  context.setBuildingModel(SampleBuilding("Newer Name"));
  context.buildingModel()->floorDataVersion = BuildingModel::currentFloorDataVersion;
  const std::string newerJson = BuildingToJson(*context.buildingModel());
  context.HandleSaveBuilding([&](bool ok) { outcomes.push_back(ok); });
  RunFor(10, [&] { return editor.Count("LeaveEditor 00") > 0; });
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(toasts.calls, (std::vector<std::string>{loading, "DismissLoading", "MakeResult 1 Success"}));
  EXPECT_EQ(engine::ReadFileText(savedPath).value_or(""), newerJson);

  context.EditingBegan();  // the user enters the editor again
  toasts.calls.clear();
  const auto ids = host->IdentifiersOf("saveBuilding");
  ASSERT_EQ(ids.size(), 2u);
  NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(ids[0], R"({"savedVersion":"late"})"));
  RunFor(0.5);
  EXPECT_EQ(outcomes, (std::vector<bool>{true, true})) << "the late road reports its own outcome";
  EXPECT_EQ(toasts.calls, std::vector<std::string>{"MakeResult 1 Success"});
  EXPECT_EQ(engine::ReadFileText(savedPath).value_or(""), newerJson);
  EXPECT_EQ(context.dashboardContext.floorPlanVersion, "succeed_sha256");
  EXPECT_EQ(LogCount("save 1 is older than the saved file (save 2)"), 1);
  EXPECT_EQ(editor.Count("LeaveEditor 00"), 1);
  EXPECT_EQ(std::count(controller.calls.begin(), controller.calls.end(), "ReloadBuilding none"), 1);
  EXPECT_EQ(context.savesInFlight(), 0);
  EXPECT_TRUE(FilesBeside(savedPath, ".temp").empty());
}

// Two taps on Save start two roads. Whichever of their answers comes after the user left and
// entered the editor again reports its outcome and leaves the new editing open.
TEST_F(SaveScenarioTest, SaveAnswersAfterTheEditorWasEnteredAgainLeaveItOpen) {
  for (const bool firstAnsweredBeforeLeaving : {true, false}) {
    SCOPED_TRACE(firstAnsweredBeforeLeaving ? "the first save left the editor" : "the user left by Back");
    host->silent = {"saveBuilding"};
    host->identifiers.clear();
    host->methods.clear();
    editor.calls.clear();
    controller.calls.clear();
    toasts.calls.clear();
    context.EditingBegan();
    context.setBuildingModel(SampleBuilding(firstAnsweredBeforeLeaving ? "Tap A" : "Tap B"));
    context.HandleSaveButtonClicked();
    clock.Advance(0.05);
    engine::MainThreadQueue::Instance().Drain();
    context.HandleSaveButtonClicked();
    RunFor(3);
    const auto ids = host->IdentifiersOf("saveBuilding");
    ASSERT_EQ(ids.size(), 2u);
    if (firstAnsweredBeforeLeaving) {
      NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(ids[0], R"({"savedVersion":"v1"})"));
      RunFor(1);
      EXPECT_EQ(editor.Count("LeaveEditor 00"), 1);
    } else {
      context.EditingEnded();  // Back leaves the editor
    }
    context.EditingBegan();  // ... and the user enters it again
    const int left = editor.Count("LeaveEditor 00");
    for (size_t i = firstAnsweredBeforeLeaving ? 1 : 0; i < ids.size(); ++i) {
      NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(ids[i], R"({"savedVersion":"v2"})"));
      RunFor(1);
    }
    EXPECT_EQ(editor.Count("LeaveEditor 00"), left) << "the new editing stays open";
    EXPECT_EQ(std::count(controller.calls.begin(), controller.calls.end(), "ReloadBuilding none"), left);
    EXPECT_EQ(toasts.calls.back(), "MakeResult 1 Success");
    EXPECT_EQ(context.savesInFlight(), 0);
    EXPECT_GE(LogCount("the editing it was started in has ended"), 1);
  }
}

// A lenient load that kept a copy: a later save replaces the file and leaves the copy as it was.
// When no copy can be kept, nothing is saved over the file.
TEST_F(SaveScenarioTest, DamagedFilesCopyOutlivesTheNextSave) {
  for (const std::string damaged : {R"({"floors":[{"name":"Kept"}],"floors":[]})", R"({"floors":{"0":{"name":"Kept"}}})"}) {
    SCOPED_TRACE(damaged);
    for (const auto& old : FilesBeside(savedPath, ".damaged-")) std::filesystem::remove(old);
    ASSERT_TRUE(engine::WriteFileAtomic(savedPath, damaged));
    const auto loaded = context.LoadSavedBuilding();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->floors.empty()) << "the new-user entry shows";
    const auto copies = FilesBeside(savedPath, ".damaged-");
    ASSERT_EQ(copies.size(), 1u);

    context.setBuildingModel(SampleBuilding(damaged.size() == 40 ? "After Repeat" : "After Record"));
    EXPECT_EQ(Save(), true);
    EXPECT_EQ(engine::ReadFileText(savedPath).value_or(""), BuildingToJson(*context.buildingModel()));
    EXPECT_EQ(FilesBeside(savedPath, ".damaged-"), copies);
    EXPECT_EQ(engine::ReadFileText(copies[0]).value_or(""), damaged);
  }

  // Every name the copy could take during the load and the save is taken by a folder.
  const std::string damaged = R"({"floors":null})";
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath, damaged));
  const int64_t now = engine::GetClock().UnixMillis() / 1000;
  for (int64_t second = now; second < now + 30; ++second) {
    const std::time_t t = static_cast<std::time_t>(second);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    ASSERT_TRUE(engine::WriteFileAtomic(savedPath + ".damaged-" + stamp + "/keep", std::string_view("x")));
  }
  ASSERT_NE(context.LoadSavedBuilding(), nullptr);
  EXPECT_EQ(LogCount("no copy could be kept; it is never saved over"), 1);
  context.setBuildingModel(SampleBuilding("Not Saved Over"));
  EXPECT_EQ(Save(), false);
  EXPECT_EQ(engine::ReadFileText(savedPath).value_or(""), damaged);
}

// A data folder nothing can be written to: the save fails, the user sees the failure toast, the
// saved file and the editor stay.
TEST_F(SaveScenarioTest, ReadOnlyDataFolderShowsTheFailureToast) {
  const std::string old = BuildingToJson(*fixtures::GenerateBuilding({.floors = 1}));
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath, old));
  context.EditingBegan();
  context.setBuildingModel(SampleBuilding());
  {
    ScopedReadOnlyFolder readOnly(std::filesystem::path(savedPath).parent_path().string());
    context.HandleSaveButtonClicked();
    RunFor(10, [&] { return !context.isSaving(); });
  }
  EXPECT_FALSE(context.isSaving());
  EXPECT_EQ(toasts.calls.back(), "MakeResult 0 Operation failed. Please try later.");
  EXPECT_EQ(LogCount("SaveBuilding error"), 1);
  EXPECT_EQ(host->Count("saveBuilding"), 0);
  EXPECT_EQ(engine::ReadFileText(savedPath).value_or(""), old);
  EXPECT_EQ(editor.Count("LeaveEditor 00"), 0);
}

// A damaged saved file, then the editor's start (load), an edit and a save: the new building is
// saved and the damaged copy is still on disk beside it.
TEST_F(SaveScenarioTest, DamagedSavedFileIsNeverOverwritten) {
  const std::string damaged = R"({"floors":[{"_ID":"f1","rooms":[)";  // cut short
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath, damaged));
  EXPECT_EQ(context.LoadSavedBuilding(), nullptr) << "the user sees the load-failure path";
  EXPECT_FALSE(engine::FileExists(savedPath));

  context.setBuildingModel(SampleBuilding());
  EXPECT_EQ(Save(), true);
  EXPECT_EQ(engine::ReadFileText(savedPath).value_or(""), BuildingToJson(*context.buildingModel()));
  std::vector<std::string> aside;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(savedPath).parent_path())) {
    if (entry.path().string().rfind(savedPath + ".unreadable-", 0) == 0) aside.push_back(entry.path().string());
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(engine::ReadFileText(aside[0]).value_or(""), damaged);
}

// When the damaged file cannot be moved aside it stays, and no save replaces it.
TEST_F(SaveScenarioTest, DamagedFileThatCannotBeMovedAsideIsNotSavedOver) {
  const std::string damaged = "[not a home";
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath, damaged));
  // Every name the file could be moved to during the save is taken by a folder.
  for (int second = 0; second < 30; ++second) {
    const std::string stamp = savedPath + fmt::format(".unreadable-20260101T0000{:02}Z", second);
    ASSERT_TRUE(engine::WriteFileAtomic(stamp + "/keep", std::string_view("x")));
  }
  EXPECT_EQ(context.LoadSavedBuilding(), nullptr);
  EXPECT_EQ(engine::ReadFileText(savedPath).value_or(""), damaged);

  context.setBuildingModel(SampleBuilding());
  EXPECT_EQ(Save(), false);
  EXPECT_EQ(engine::ReadFileText(savedPath).value_or(""), damaged);
  EXPECT_GE(LogCount("never saved over"), 1);
  EXPECT_EQ(host->Count("saveBuilding"), 0) << "the host is not asked to store a plan that cannot replace the file";
}

// Live floor data is in the current form: a building whose floor-data version is 0 is saved as
// version 1 and not migrated, so mirrored doors keep their mirror on the next load.
TEST_F(SaveScenarioTest, FloorDataVersionZeroIsSavedAsOneWithoutMigration) {
  auto building = SampleBuilding();
  ASSERT_EQ(building->floorDataVersion, 0);
  auto door = std::make_shared<OpeningModel>(OpeningType::Door, Vector3{0, 0, 1}, Vector3{0, 0, 2}, 2.0f, "single_door");
  door->modelScale = {-1, 1, -1};
  building->floors[0]->openings.push_back(door);
  context.setBuildingModel(building);
  EXPECT_EQ(Save(), true);
  const auto saved = nlohmann::json::parse(engine::ReadFileText(savedPath).value_or("{}"));
  EXPECT_EQ(saved["floorDataVersion"], 1);
  EXPECT_EQ(saved["floors"][0]["openings"][0]["modelScale"], nlohmann::json::parse(R"({"x":-1,"y":1,"z":-1})"));
  const auto loaded = context.LoadSavedBuilding();
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->floors[0]->openings.size(), 1u);
  EXPECT_EQ(loaded->floors[0]->openings[0]->modelScale.x, -1.0f);
  EXPECT_EQ(loaded->floors[0]->openings[0]->modelScale.z, -1.0f);
}

// The loading toast waits for a save the host never answers, then gives way to the failure text;
// a late answer still completes the road (the file is replaced, the completion runs).
TEST_F(SaveScenarioTest, UnansweredSaveGivesTheLoadingToastABoundedWait) {
  context.setBuildingModel(SampleBuilding());
  host->silent = {"saveBuilding"};
  std::optional<bool> outcome;
  context.SaveBuilding([&](bool succeed) { outcome = succeed; });
  RunFor(10);
  EXPECT_EQ(outcome, std::nullopt);
  EXPECT_EQ(toasts.calls, std::vector<std::string>{"ShowLoading Generating floor plan..."});
  EXPECT_FALSE(engine::FileExists(savedPath));
  const auto ids = host->IdentifiersOf("saveBuilding");
  ASSERT_EQ(ids.size(), 1u);
  RunFor(ALDataContext::kSaveAnswerWaitSeconds);
  EXPECT_EQ(toasts.calls, (std::vector<std::string>{"ShowLoading Generating floor plan...", "DismissLoading",
                                                    "MakeResult 0 Operation failed. Please try later."}));
  EXPECT_TRUE(context.isSaving());
  NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(ids[0], R"({"savedVersion":"late"})"));
  RunFor(0.3);
  EXPECT_EQ(outcome, true);
  EXPECT_FALSE(context.isSaving());
  EXPECT_EQ(engine::ReadFileText(savedPath).value_or(""), BuildingToJson(*context.buildingModel()));
  EXPECT_EQ(context.dashboardContext.floorPlanVersion, "late");
  EXPECT_EQ(toasts.calls.size(), 3u) << "nothing more from the toasts of SaveBuilding";
}

TEST_F(SaveScenarioTest, BuildingWithoutFloorsSavesEmpty) {
  context.setBuildingModel(std::make_shared<BuildingModel>());
  EXPECT_EQ(Save(), true);
  EXPECT_EQ(host->methods, (std::vector<std::string>{"fetchAllRoomList", "fetchAllDeviceList", "saveBuildingSnapshot",
                                                     "saveBuilding"}));
  EXPECT_EQ(nlohmann::json::parse(host->JsonOf("saveBuildingSnapshot"))["floors"].size(), 0u);
  const auto saved = ReadBuildingJson(engine::ReadFileText(savedPath).value_or(""));
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(saved->floors.empty());
}

}  // namespace
}  // namespace quill::store_testing
