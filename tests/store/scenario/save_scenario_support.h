// The save road on the desktop fake host: the fake host's business service behind a decorator
// that records each call in order and can make chosen calls fail or never answer.
#pragma once

#include <gtest/gtest.h>

#include <set>

#include "engine/base/files.h"
#include "host/desktop/desktop_host.h"
#include "model/support/building_fixtures.h"
#include "store/store_test_support.h"

namespace quill::store_testing {

// Runs saves of a building against the desktop host while logging the host calls and breaking
// chosen ones. SaveScenarioTest installs that host first, then registers FaultyHost over its
// business service. Overrides that go through Pass are logged, then forwarded, answered with an
// error or left open. Save starts a save on the context, and RunFor moves the manual clock and
// drains the main-thread queue until the completion reports or time runs out. Tests then read the
// call log, or the host's log lines under their mutex.
class FaultyHost final : public MultiPlatformApi::BusinessApi {
 public:
  explicit FaultyHost(std::shared_ptr<MultiPlatformApi::BusinessApi> inner) : inner_(std::move(inner)) {}

  // These three lists are parallel: Pass appends to each, so one index describes one call across
  // them.
  std::vector<std::string> methods;
  std::vector<std::string> jsons;
  std::vector<std::string> identifiers;
  std::set<std::string> failing;  // answered at once with Error {-7, "injected"}
  std::set<std::string> silent;   // never answered
  // Runs once the call is logged but before `silent` and `failing` are consulted, so it can add
  // the method to either set and still affect this very call.
  std::function<void(const std::string& method, const std::string& json)> onCall;

  void FetchDeviceList(const std::string& i, const std::string& j) override {
    if (Pass("fetchAllDeviceList", i, j)) inner_->FetchDeviceList(i, j);
  }
  void FetchRoomList(const std::string& i) override {
    if (Pass("fetchAllRoomList", i, "")) inner_->FetchRoomList(i);
  }
  // Forwarded without Pass, so this method leaves no entry in the lists, and naming it in
  // `failing` or `silent` changes nothing.
  void FetchRobotMapList(const std::string& i, const std::string& j) override { inner_->FetchRobotMapList(i, j); }
  void CreateNativeRoom(const std::string& i, const std::string& j) override { inner_->CreateNativeRoom(i, j); }
  void DeleteNativeRoom(const std::string& i, const std::string& j) override { inner_->DeleteNativeRoom(i, j); }
  void RenameNativeRoom(const std::string& i, const std::string& j) override {
    if (Pass("renameNativeRoom", i, j)) inner_->RenameNativeRoom(i, j);
  }
  void SetDeviceState(const std::string& i, const std::string& j) override {
    if (Pass("setDeviceState", i, j)) inner_->SetDeviceState(i, j);
  }
  void OnIconClick(const std::string& i, const std::string& j) override { inner_->OnIconClick(i, j); }
  void OnIconLongClick(const std::string& i, const std::string& j) override { inner_->OnIconLongClick(i, j); }
  void OnEnterEditMode() override { inner_->OnEnterEditMode(); }
  void OnExitEditMode() override { inner_->OnExitEditMode(); }
  void OnLoadBuildingComplete(const std::string& i, const std::string& j) override { inner_->OnLoadBuildingComplete(i, j); }
  void OnSelectAreaChanged(const std::string& i, const std::string& j) override { inner_->OnSelectAreaChanged(i, j); }
  void RefreshData(const std::string& i) override { inner_->RefreshData(i); }
  void SaveBuildingSnapshot(const std::string& i, const std::string& j) override {
    if (Pass("saveBuildingSnapshot", i, j)) inner_->SaveBuildingSnapshot(i, j);
  }
  void SaveBuilding(const std::string& i, const std::string& j) override {
    if (Pass("saveBuilding", i, j)) inner_->SaveBuilding(i, j);
  }
  void LoadOldBuildingModel(const std::string& i, const std::string& j) override { inner_->LoadOldBuildingModel(i, j); }

  // Takes the names the overrides hand to Pass, such as "fetchAllRoomList" for FetchRoomList, not
  // the C++ method names.
  int Count(std::string_view method) const {
    int n = 0;
    for (const auto& m : methods) n += m == method;
    return n;
  }
  // The identifiers of the calls of `method`, in call order.
  std::vector<std::string> IdentifiersOf(std::string_view method) const {
    std::vector<std::string> out;
    for (size_t i = 0; i < methods.size(); ++i)
      if (methods[i] == method) out.push_back(identifiers[i]);
    return out;
  }
  // The oldest call of `method` wins; payloads of its later calls have to be read from `jsons`.
  std::string JsonOf(std::string_view method) const {
    for (size_t i = 0; i < methods.size(); ++i)
      if (methods[i] == method) return jsons[i];
    return "";
  }

 private:
  bool Pass(const std::string& method, const std::string& identifier, const std::string& json) {
    methods.push_back(method);
    jsons.push_back(json);
    identifiers.push_back(identifier);
    if (onCall) onCall(method, json);
    // Checked before `failing`, so a method in both sets gets no answer.
    if (silent.contains(method)) return false;
    if (failing.contains(method)) {
      // The error carries the call's own identifier, which ties it to its request, and goes out
      // before the host method returns.
      NativeMethodCenter::OnApiError(CallbackPayload::WrapValue(identifier, engine::json::ToJson(Error(-7, "injected"))));
      return false;
    }
    return true;
  }
  std::shared_ptr<MultiPlatformApi::BusinessApi> inner_;
};

class SaveScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops work an earlier test may have left queued, which would otherwise run in this test's
    // first frame.
    engine::MainThreadQueue::Instance().Clear();
    engine::SetConsoleEnabled(false);
    // A fatal failure here ends SetUp; gtest then skips the test body but still runs TearDown.
    ASSERT_FALSE(folder.path().empty());
    desktop = desktop::InstallDesktopHost(folder.path(), [this](std::string_view line) {
      std::lock_guard lock(linesMutex);
      logLines.emplace_back(line);
    });
    // Has to follow the install, because the decorator wraps the business service that the install
    // returns.
    host = std::make_shared<FaultyHost>(desktop.business);
    MultiPlatformApiFactory::SetBusinessApi(host);
    bridge.Activate();
    context.SetController(&controller);
    context.SetEditor(&editor);
    context.SetToasts(&toasts);
    // Lets the fake editor report the end of editing to this context when the store tells it to
    // leave.
    editor.context = &context;
    savedPath = folder.File("building/user123_family123.json");
    context.dashboardContext.userId = "user123";
    context.dashboardContext.familyId = "family123";
    context.dashboardContext.floorPlanPath = savedPath;
  }
  void TearDown() override {
    bridge.Deactivate();
    MultiPlatformApiFactory::Reset();
    // Queued tasks may refer to this fixture's members, so they are dropped before those are
    // destroyed.
    engine::MainThreadQueue::Instance().Clear();
    engine::SetConsoleEnabled(true);
  }

  // Frames of 0.1 s until `done` holds or `seconds` have passed.
  void RunFor(double seconds, const std::function<bool()>& done = [] { return false; }) {
    // `done` is tested before each frame, so a condition that already holds costs no frame.
    // RunFor(0.3) without a condition runs three frames, at t = 0, 0.1 and 0.2.
    for (double t = 0; t < seconds && !done(); t += 0.1) {
      clock.Advance(0.1);
      engine::MainThreadQueue::Instance().Drain();
    }
  }
  // Saves and runs frames until the completion (at most 10 s of engine time).
  std::optional<bool> Save() {
    // Stays empty when no completion came in time, which keeps that case apart from a save that
    // reported false.
    std::optional<bool> outcome;
    context.SaveBuilding([&](bool succeed) { outcome = succeed; });
    RunFor(10, [&] { return outcome.has_value(); });
    return outcome;
  }
  int LogCount(std::string_view part) {
    std::lock_guard lock(linesMutex);
    int n = 0;
    // Counts lines, not occurrences: a line that holds `part` twice adds one.
    for (const auto& line : logLines) n += line.find(part) != std::string::npos;
    return n;
  }

  // Two floors bound to sample host rooms: the first room renamed in the app (the fake host
  // remembers renames, so each save wants a new name), and on each floor
  // a device moved to the third host room.
  std::shared_ptr<BuildingModel> SampleBuilding(const std::string& renamedTo = "Renamed In App") {
    const auto& rooms = desktop.business->Rooms();
    std::vector<NativeDevice> movable;
    for (const auto& d : desktop.business->Devices()) {
      // Devices already in the third room are left out, since moving them there would change
      // nothing.
      if (!d.isShared && d.HasLocation() && *d.locationID != rooms[2].roomID) movable.push_back(d);
    }
    // Each of the two floors takes its own device, movable[0] and movable[1].
    EXPECT_GE(movable.size(), 2u);
    auto building = std::make_shared<BuildingModel>();
    for (int f = 0; f < 2; ++f) {
      auto floor = std::make_shared<FloorModel>();
      const NativeRoom& hostRoom = rooms[f];
      // Floor 0 takes the new name and floor 1 keeps the host's, so with a fresh `renamedTo` just
      // one room differs from the host.
      const std::string name = f == 0 ? renamedTo : hostRoom.roomName;
      floor->rooms.push_back(fixtures::MakeRectRoom(0, 0, 4, 4, name, hostRoom.roomID));
      auto device = std::make_shared<DeviceModel>(movable[f]);
      floor->rooms[0]->deviceModels.push_back(device);
      // Changes the model built from the copied record; the host's own device list still has the
      // old location, and that difference is what a save has to send.
      device->ChangeAssociatedLocationID(rooms[2].roomID);
      building->AddFloor(floor);
    }
    return building;
  }

  engine::ScopedManualClock clock;
  TempFolder folder;
  desktop::DesktopHost desktop;
  std::shared_ptr<FaultyHost> host;
  NativeMethodCenter bridge;
  ALDataContext context;
  // Holds a reference to `context`, so it must be declared after it and is destroyed before it.
  FakeController controller{context};
  FakeEditor editor;
  FakeToasts toasts;
  std::string savedPath;
  std::mutex linesMutex;
  std::vector<std::string> logLines;
};

}  // namespace quill::store_testing
