// Recording stand-ins for what the building store calls: the controller, the editor, the toasts,
// the host's log, analytics and alert services, and a scripted host that answers on command.
#pragma once

#include "support/temp_folder.h"
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/json_record.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "host/host_call.h"
#include "host/multi_platform_api.h"
#include "host/native_method_center.h"
#include "model/building_json.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "store/al_data_context.h"

namespace quill::store_testing {

using TempFolder = quill::testing::TempFolder;

// Every ZentLogger record and analytics event.
class RecordingEvents final : public MultiPlatformApi::EngineBaseEventApi {
 public:
  struct Event {
    std::string category;
    std::string action;
    AnalyticsDict dict;
  };
  void PrintQuillLog(const std::string&, const std::string& json) override {
    PrintLogRequest request;
    // Text that does not parse into a request is dropped, so Count and Errors see well-formed
    // records only.
    if (!engine::json::FromJson(json, request)) return;
    std::lock_guard lock(mutex);
    logs.push_back(request);
  }
  void ZentFIRAnalyticsQuill(const std::string& category, const std::string& action,
                             const AnalyticsDict& dict) override {
    std::lock_guard lock(mutex);
    events.push_back({category, action, dict});
  }
  // Records whose message contains `part`, at `type` (any type when none).
  int Count(std::string_view part, std::optional<engine::LogType> type = std::nullopt) {
    std::lock_guard lock(mutex);
    int n = 0;
    for (const auto& r : logs) {
      // Without a `type` the second test passes at once; with one, both must hold. Count("save",
      // engine::LogType::Error) skips a matching record of another type.
      if (r.message.find(part) != std::string::npos && (!type || r.type == static_cast<int>(*type))) ++n;
    }
    return n;
  }
  // Counts by type alone, whatever the message says, so a test can require that nothing at all was
  // logged as an error.
  int Errors() {
    std::lock_guard lock(mutex);
    int n = 0;
    for (const auto& r : logs) n += r.type == static_cast<int>(engine::LogType::Error);
    return n;
  }

  // Guards both lists. Count and Errors lock it themselves and it is not recursive, so it must not
  // be held when calling them; code that reads the lists directly while another thread may still
  // log has to take it.
  std::mutex mutex;
  std::vector<PrintLogRequest> logs;
  std::vector<Event> events;
};

class RecordingAlerts final : public MultiPlatformApi::AlertApi {
 public:
  struct Shown {
    std::string title;
    std::string message;
    std::vector<NativeAlert::AlertButton> buttons;
  };
  void ShowAlertMessage(const std::string& title, const std::string& message) override {
    // Recorded with an empty button list, so a later Press on this alert fails its index check.
    shown.push_back({title, message, {}});
  }
  void ShowAlertMessage(const std::string& title, const std::string& message,
                        const std::vector<NativeAlert::AlertButton>& buttons) override {
    shown.push_back({title, message, buttons});
  }
  // Acts on the newest alert and leaves it in `shown`, so the same button can be pressed again.
  // With two buttons, 0 and 1 are valid. A failed assertion returns from Press but does not stop
  // the calling test.
  void Press(size_t button) {
    ASSERT_FALSE(shown.empty());
    ASSERT_LT(button, shown.back().buttons.size());
    // Copied out before it runs: the callback may show another alert, which can reallocate `shown`
    // and would leave a reference into it dangling.
    const auto callback = shown.back().buttons[button].Callback;
    if (callback) callback();
  }
  std::vector<Shown> shown;
};

// The controller's part, close to what AppController does with the data context.
class FakeController final : public IStoreController {
 public:
  explicit FakeController(ALDataContext& context) : context_(context) {}

  void BackupDeviceLocationsOfFloorViews() override { calls.push_back("BackupDeviceLocations"); }
  bool CurrentBuildingHasModified() override { return modified; }
  void ReloadBuilding(std::shared_ptr<BuildingModel> building, bool resetFloors) override {
    // The entry spells out the arguments: a building with a reset gives "ReloadBuilding building
    // reset", a null one without a reset "ReloadBuilding none".
    calls.push_back(std::string("ReloadBuilding ") + (building ? "building" : "none") + (resetFloors ? " reset" : ""));
    // A reset also changes the shared context, dropping the stashed command managers and the
    // saving context's id, so store code that runs after the reload meets that state.
    if (resetFloors) {
      context_.stashCommandManagerMap.clear();
      context_.setSavingContextOfID(std::nullopt);
    }
  }
  void ReloadCurrentFloor(std::shared_ptr<FloorModel>, bool onlyDecoration, bool onlyOpening) override {
    // The digits are `onlyDecoration`, then `onlyOpening`: "ReloadCurrentFloor 10" means
    // decoration only.
    calls.push_back(std::string("ReloadCurrentFloor ") + (onlyDecoration ? "1" : "0") + (onlyOpening ? "1" : "0"));
  }
  void FetchAndUpdateDevices(std::function<void(Result<FetchDeviceResponse>)> callback, bool fromCacheOnly) override {
    calls.push_back("FetchAndUpdateDevices");
    NativeMethodCenter* bridge = NativeMethodCenter::Instance();
    // With no bridge instance the callback gets an error inside this call, so the caller is still
    // answered. Otherwise the callback moves into the bridge request and waits for the host's
    // answer.
    if (!bridge) return callback(Result<FetchDeviceResponse>::Error(Error(-1, "no bridge")));
    FetchDeviceRequest request;
    request.fromCacheOnly = fromCacheOnly;
    bridge->FetchDeviceList(request, std::move(callback));
  }
  void DeselectAll() override { calls.push_back("DeselectAll"); }
  int ModelResourceVersion() const override { return 7; }

  // Compares whole entries, arguments included: after "ReloadBuilding building reset",
  // Called("ReloadBuilding") is false.
  bool Called(std::string_view call) const {
    for (const auto& c : calls)
      if (c == call) return true;
    return false;
  }

  // Set by the test to choose what CurrentBuildingHasModified reports.
  bool modified = false;
  std::vector<std::string> calls;

 private:
  ALDataContext& context_;
};

class FakeEditor final : public IStoreEditor {
 public:
  // The entry holds the index only; the flag is not recorded, so tests can't tell its two values
  // apart.
  void SwitchSelectedFloorToIndex(int index, bool) override { calls.push_back("Switch " + std::to_string(index)); }
  void RefreshPickRoomMenu(bool) override { calls.push_back("RefreshPickRoomMenu"); }
  void RefreshUndoRedoButtons() override { calls.push_back("RefreshUndoRedoButtons"); }
  void HidenMenu(ToolMenuCategory category) override {
    calls.push_back("HidenMenu " + std::to_string(static_cast<int>(category)));
  }
  void RefreshFloorCheckUIs(bool forceShow) override {
    calls.push_back(std::string("RefreshFloorCheckUIs ") + (forceShow ? "1" : "0"));
  }
  void DestroyFloorCheckResultUIs() override { calls.push_back("DestroyFloorCheckResultUIs"); }
  void LeaveEditor(bool dontClearCache, bool useLast) override {
    // Recorded before the context hears of it, so whatever EditingEnded makes the store call on
    // this editor comes later in `calls`.
    calls.push_back(std::string("LeaveEditor ") + (dontClearCache ? "1" : "0") + (useLast ? "1" : "0"));
    if (context) context->EditingEnded();  // as the editor reports its leaving
  }
  // Not owned. The fixture sets it; while it is null, LeaveEditor just records.
  ALDataContext* context = nullptr;
  // Matches whole entries, so the argument belongs in the text, as in Count("Switch 0").
  int Count(std::string_view call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
  std::vector<std::string> calls;
};

// Toasts that go away at once when `autoDismiss`.
class FakeToasts final : public IStoreToasts {
 public:
  void ShowLoading(const std::string& text, bool) override { calls.push_back("ShowLoading " + text); }
  void DismissLoading() override { calls.push_back("DismissLoading"); }
  void MakeResult(const std::string& text, bool succeed, std::function<void()> onDismiss) override {
    calls.push_back(std::string("MakeResult ") + (succeed ? "1 " : "0 ") + text);
    // Runs before MakeResult returns, so store code that waits for the toast to go continues
    // without a frame. The entry is already in `calls` by then.
    if (onDismiss) onDismiss();
  }
  std::vector<std::string> calls;
};

// A host that records each call and answers only when told to.
class ScriptedHost final : public MultiPlatformApi::BusinessApi {
 public:
  struct Call {
    std::string method;
    // Ties an answer to its request; it is also how answered calls are told from open ones.
    std::string identifier;
    std::string json;
  };
  void FetchDeviceList(const std::string& i, const std::string& j) override { Rec("fetchAllDeviceList", i, j); }
  void FetchRoomList(const std::string& i) override { Rec("fetchAllRoomList", i, ""); }
  void FetchRobotMapList(const std::string& i, const std::string& j) override { Rec("fetchRobotMapList", i, j); }
  void CreateNativeRoom(const std::string& i, const std::string& j) override { Rec("createRoom", i, j); }
  void DeleteNativeRoom(const std::string& i, const std::string& j) override { Rec("deleteRoom", i, j); }
  void RenameNativeRoom(const std::string& i, const std::string& j) override { Rec("renameNativeRoom", i, j); }
  void SetDeviceState(const std::string& i, const std::string& j) override { Rec("setDeviceState", i, j); }
  // Ignored: it leaves no entry in `calls`, and there is nothing to answer.
  void OnIconClick(const std::string&, const std::string&) override {}
  void OnIconLongClick(const std::string&, const std::string&) override {}
  void OnEnterEditMode() override {}
  void OnExitEditMode() override {}
  void OnLoadBuildingComplete(const std::string&, const std::string&) override {}
  void OnSelectAreaChanged(const std::string&, const std::string&) override {}
  void RefreshData(const std::string&) override {}
  void SaveBuildingSnapshot(const std::string& i, const std::string& j) override { Rec("saveBuildingSnapshot", i, j); }
  void SaveBuilding(const std::string& i, const std::string& j) override { Rec("saveBuilding", i, j); }
  void LoadOldBuildingModel(const std::string&, const std::string&) override {}

  // Lists calls in the order they arrived, answered or not, which lets a test compare a whole
  // sequence at once.
  std::vector<std::string> Methods() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.method);
    return out;
  }
  // The newest unanswered call of `method`; fails the test when there is none.
  const Call* Pending(std::string_view method) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      // Goes from newest to oldest. With two open "saveBuilding" calls, the first answer goes to
      // the second call and the next answer to the first.
      if (it->method == method && !answered_.contains(it->identifier)) return &*it;
    }
    // AnswerOk and AnswerError turn this null into a test failure; code that calls Pending
    // directly has to check for it.
    return nullptr;
  }
  template <class T>
  void AnswerOk(std::string_view method, const T& record) {
    const Call* call = Pending(method);
    ASSERT_NE(call, nullptr) << method;
    // Marked before the answer goes out. The answer may set off new host calls, which can grow
    // `calls` and invalidate `call`, and a nested answer must not pick this call again.
    answered_.insert(call->identifier);
    NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(call->identifier, engine::json::ToJson(record)));
  }
  // Takes the same path as AnswerOk, with an Error record as the payload and the bridge's error
  // entry in place of the success one.
  void AnswerError(std::string_view method, int code, const std::string& message) {
    const Call* call = Pending(method);
    ASSERT_NE(call, nullptr) << method;
    answered_.insert(call->identifier);
    NativeMethodCenter::OnApiError(CallbackPayload::WrapValue(call->identifier, engine::json::ToJson(Error(code, message))));
  }

  std::vector<Call> calls;
  // Called inside each call (answer at once from here).
  std::function<void(const Call&)> onCall;

 private:
  void Rec(std::string method, const std::string& identifier, const std::string& json) {
    calls.push_back({std::move(method), identifier, json});
    // The call is recorded first, so the hook can find it through Pending and answer it on the
    // spot. The reference points into `calls` and holds only until another call is recorded.
    if (onCall) onCall(calls.back());
  }
  // Identifiers that already have an answer. Nothing is removed, so a call is answered at most
  // once through AnswerOk and AnswerError.
  std::set<std::string> answered_;
};

// The files beside `saved` whose names start with its name + `suffix`, sorted.
inline std::vector<std::string> FilesBeside(const std::string& saved, const std::string& suffix) {
  std::vector<std::string> found;
  const std::filesystem::path path(saved);
  std::error_code ec;
  // With the error code passed in, a folder that can't be opened gives an empty range, and so an
  // empty result, instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
    // A prefix test on the file name. For plan.json and the suffix ".bak", "plan.json.bak1"
    // matches and "old_plan.json.bak" does not.
    if (entry.path().filename().string().rfind(path.filename().string() + suffix, 0) == 0)
      found.push_back(entry.path().string());
  }
  // Directory order is unspecified, so sorting keeps comparisons in tests stable.
  std::sort(found.begin(), found.end());
  return found;
}

// A folder nothing can be written to while this lives: its mode is 0555 and, when the tests run
// as root (who may write anyway), this thread's file-system user is "nobody" meanwhile.
class ScopedReadOnlyFolder {
 public:
  explicit ScopedReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
    using P = std::filesystem::perms;
    // Everyone may look in (the test folder's root is the owner's only), nobody may write.
    parent_ = std::filesystem::path(folder_).parent_path().string();
    // Without the search bit on the parent, the "nobody" user could not even reach the folder, and
    // reads would fail along with writes.
    std::filesystem::permissions(parent_, P::group_exec | P::others_exec, std::filesystem::perm_options::add);
    std::filesystem::permissions(folder_, P::group_exec | P::others_exec | P::group_read | P::others_read,
                                 std::filesystem::perm_options::add);
    // From a folder at 0700, the step above gives 0755, and removing the three write bits leaves
    // 0555.
    std::filesystem::permissions(folder_, P::owner_write | P::group_write | P::others_write,
                                 std::filesystem::perm_options::remove);
    // Comes after the mode changes, which "nobody" could not make on a folder owned by root. It
    // affects this thread only, so writes from other threads of a root process still succeed.
    if (::geteuid() == 0) {
      ::setfsuid(65534);
      ::setfsgid(65534);
    }
  }
  ~ScopedReadOnlyFolder() {
    // The effective user is still root, as only the file-system ids were switched, so this test
    // gives the same result as in the constructor. The ids must be restored before the modes below
    // can be changed.
    if (::geteuid() == 0) {
      ::setfsuid(0);
      ::setfsgid(0);
    }
    // Gives the owner write access back, without which an ordinary user could not delete the
    // folder's contents during cleanup.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    // Takes back the search bits the constructor added, on the premise that the parent was open to
    // its owner alone.
    std::filesystem::permissions(parent_, std::filesystem::perms::group_exec | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::remove);
  }
  // A copy's destructor would restore write access while the original still counts on the folder
  // being read-only.
  ScopedReadOnlyFolder(const ScopedReadOnlyFolder&) = delete;
  ScopedReadOnlyFolder& operator=(const ScopedReadOnlyFolder&) = delete;

 private:
  std::string folder_;
  std::string parent_;
};

// A data context wired to the fakes above, with a saved path in a fresh folder and a manual clock.
class StoreTest : public ::testing::Test {
 protected:
  // Puts the recording services and the scripted host in the factory, activates the bridge, then
  // wires the context to its fakes. Nothing is answered by itself: a test calls AnswerOk or
  // AnswerError and then pumps frames.
  void SetUp() override {
    engine::MainThreadQueue::Instance().Clear();
    engine::SetConsoleEnabled(false);
    ASSERT_FALSE(folder.path().empty());
    MultiPlatformApiFactory::SetEngineBaseEventApi(events);
    MultiPlatformApiFactory::SetAlertApi(alerts);
    MultiPlatformApiFactory::SetBusinessApi(host);
    bridge.Activate();
    context.SetController(&controller);
    context.SetEditor(&editor);
    context.SetToasts(&toasts);
    editor.context = &context;
    savedPath = folder.File("plan.json");
    context.dashboardContext.userId = "user1";
    context.dashboardContext.familyId = "family1";
    context.dashboardContext.floorPlanPath = savedPath;
  }
  void TearDown() override {
    bridge.Deactivate();
    MultiPlatformApiFactory::Reset();
    engine::MainThreadQueue::Instance().Clear();
    // The table is shared by the whole process, so strings a test installed would otherwise reach
    // the next one.
    LiveStringTable::Instance().Set(nullptr);
    engine::SetConsoleEnabled(true);
  }

  // One frame: time moves on, then the main-thread queue drains.
  void Frame(double seconds = 0) {
    // With the default of 0 only queued work runs, and time stays where it was.
    clock.Advance(seconds);
    engine::MainThreadQueue::Instance().Drain();
  }
  // Enough frames for a host answer to reach its callback.
  void Pump() {
    // These frames add no time, so work waiting for a later moment stays pending; Frame with a
    // number of seconds makes it due.
    for (int i = 0; i < 3; ++i) Frame();
  }

  engine::ScopedManualClock clock;
  TempFolder folder;
  std::shared_ptr<RecordingEvents> events = std::make_shared<RecordingEvents>();
  std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
  // Shared with the factory, so the test keeps its own handle to script answers and read the
  // recorded calls.
  std::shared_ptr<ScriptedHost> host = std::make_shared<ScriptedHost>();
  NativeMethodCenter bridge;
  ALDataContext context;
  // Built from `context`, which therefore has to be declared above it.
  FakeController controller{context};
  FakeEditor editor;
  FakeToasts toasts;
  std::string savedPath;
};

}  // namespace quill::store_testing
