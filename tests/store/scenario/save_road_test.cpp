// The whole save road on the desktop fake host: success, each failure point, a failed write, a
// failed rename, and a second save during the first.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "save_scenario_support.h"

namespace quill::store_testing {
namespace {

TEST_F(SaveScenarioTest, SuccessRunsTheRoadInOrderAndReplacesTheFile) {
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath, BuildingToJson(*fixtures::GenerateBuilding({.floors = 1}))));
  context.setBuildingModel(SampleBuilding());
  const std::string temporary = savedPath + ".temp";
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
    engine::RemoveFile(savedPath + ".temp");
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
    EXPECT_EQ(engine::FileExists(savedPath + ".temp"), c.tempWritten);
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
  EXPECT_FALSE(engine::FileExists(savedPath + ".temp"));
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

  // A leftover ".temp" that cannot be removed fails the save the same way; the cache stays.
  context.dashboardContext.floorPlanPath = savedPath;
  const std::string cache = ALDataContext::CachePathOf(savedPath);
  ASSERT_TRUE(engine::WriteFileAtomic(cache, BuildingToJson(*context.buildingModel())));
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath + ".temp/stale", std::string_view("old")));
  host->methods.clear();
  EXPECT_EQ(Save(), false);
  EXPECT_EQ(host->Count("saveBuilding"), 0);
  EXPECT_TRUE(engine::FileExists(cache));
}

TEST_F(SaveScenarioTest, StaleTemporaryFileIsReplacedBeforeTheHostSeesIt) {
  ASSERT_TRUE(engine::WriteFileAtomic(savedPath + ".temp", std::string_view("{\"stale\":true}")));
  context.setBuildingModel(SampleBuilding());
  std::string tempAtSave;
  host->onCall = [&](const std::string& method, const std::string&) {
    if (method == "saveBuilding") tempAtSave = engine::ReadFileText(savedPath + ".temp").value_or("");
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
  EXPECT_TRUE(engine::FileExists(savedPath + ".temp"));
  EXPECT_FALSE(context.dashboardContext.floorPlanVersion.has_value());
}

TEST_F(SaveScenarioTest, SecondSaveWhileOneRunsIsIgnored) {
  context.setBuildingModel(SampleBuilding());
  int firstDone = 0;
  int secondDone = 0;
  context.SaveBuilding([&](bool ok) { firstDone += ok ? 1 : 100; });
  RunFor(0.3);
  context.SaveBuilding([&](bool) { ++secondDone; });
  RunFor(10, [&] { return firstDone > 0; });
  EXPECT_EQ(firstDone, 1);
  EXPECT_EQ(secondDone, 0);
  EXPECT_EQ(host->Count("fetchAllRoomList"), 1);
  EXPECT_EQ(host->Count("saveBuilding"), 1);
  EXPECT_EQ(LogCount("SaveBuilding ignored"), 1);
  // Once it has ended, saving works again.
  EXPECT_EQ(Save(), true);
  EXPECT_EQ(host->Count("saveBuilding"), 2);
}

TEST_F(SaveScenarioTest, UnansweredSaveKeepsTheLoadingToast) {
  context.setBuildingModel(SampleBuilding());
  host->silent = {"saveBuilding"};
  EXPECT_EQ(Save(), std::nullopt);
  EXPECT_EQ(toasts.calls, std::vector<std::string>{"ShowLoading Generating floor plan..."});
  EXPECT_FALSE(engine::FileExists(savedPath));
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
