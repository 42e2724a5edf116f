// Recording stand-ins for the host's services, the controller, the editor and the theme manager.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/clock.h"
#include "engine/base/json_record.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "host/app_interfaces.h"
#include "host/multi_platform_api.h"
#include "host/native_method_center.h"
#include "services/zent_logger.h"

namespace quill::testing {

// Every host call as "javaMethod|arg|arg"; an optional hook runs inside the call (to answer at once).
class RecordingBusinessApi final : public MultiPlatformApi::BusinessApi {
 public:
  // The two edit mode calls take no argument, so their entry is the bare method name with no bar.
  std::vector<std::string> calls;
  // Shorter than calls once an edit mode call is recorded, so the two lists can't be paired by
  // index across one.
  std::vector<std::string> identifiers;  // of every call that carried one, in order
  // Runs on the caller's stack, so a hook that answers here does so before the NativeMethodCenter
  // method that made the call has returned. Left empty, nothing runs.
  std::function<void(const std::string& method, const std::string& identifier)> onCall;

  // The number given to Rec is the slot in kBusinessJavaMethods; a wrong one would record the call
  // under another method's name. The JSON goes by address so that null can mark a call without
  // one.
  void FetchDeviceList(const std::string& i, const std::string& j) override { Rec(0, i, &j); }
  void FetchRoomList(const std::string& i) override { Rec(1, i, nullptr); }
  void FetchRobotMapList(const std::string& i, const std::string& j) override { Rec(2, i, &j); }
  void CreateNativeRoom(const std::string& i, const std::string& j) override { Rec(3, i, &j); }
  void DeleteNativeRoom(const std::string& i, const std::string& j) override { Rec(4, i, &j); }
  void RenameNativeRoom(const std::string& i, const std::string& j) override { Rec(5, i, &j); }
  void SetDeviceState(const std::string& i, const std::string& j) override { Rec(6, i, &j); }
  void OnIconClick(const std::string& i, const std::string& j) override { Rec(7, i, &j); }
  void OnIconLongClick(const std::string& i, const std::string& j) override { Rec(8, i, &j); }
  // Bypasses Rec, having no identifier to record, so identifiers stays as it was and onCall
  // doesn't run.
  void OnEnterEditMode() override { calls.push_back(MultiPlatformApi::kBusinessJavaMethods[9]); }
  void OnExitEditMode() override { calls.push_back(MultiPlatformApi::kBusinessJavaMethods[10]); }
  void OnLoadBuildingComplete(const std::string& i, const std::string& j) override { Rec(11, i, &j); }
  void OnSelectAreaChanged(const std::string& i, const std::string& j) override { Rec(12, i, &j); }
  void RefreshData(const std::string& i) override { Rec(13, i, nullptr); }
  void SaveBuildingSnapshot(const std::string& i, const std::string& j) override { Rec(14, i, &j); }
  void SaveBuilding(const std::string& i, const std::string& j) override { Rec(15, i, &j); }
  void LoadOldBuildingModel(const std::string& i, const std::string& j) override { Rec(16, i, &j); }

 private:
  // A null json leaves out the second bar, while an empty string still adds it. Slot 3 with
  // identifier "7" and {"roomName":"K"} gives createRoom|7|{"roomName":"K"}. Nothing here locks,
  // so calls must not arrive from two threads at once.
  void Rec(int slot, const std::string& identifier, const std::string* json) {
    std::string line = std::string(MultiPlatformApi::kBusinessJavaMethods[slot]) + "|" + identifier;
    if (json) line += "|" + *json;
    calls.push_back(line);
    identifiers.push_back(identifier);
    // Comes after both pushes, so the hook already finds its own call in calls and identifiers.
    if (onCall) onCall(MultiPlatformApi::kBusinessJavaMethods[slot], identifier);
  }
};

struct LogRecord {
  std::string identifier;
  PrintLogRequest request;
};

// Thread safe: log records come from any thread.
class RecordingEventApi final : public MultiPlatformApi::EngineBaseEventApi {
 public:
  // A record that doesn't parse fails the running test but is still stored, so logs_ and raw_ keep
  // one entry each per call.
  void PrintQuillLog(const std::string& identifier, const std::string& json) override {
    PrintLogRequest request;
    EXPECT_TRUE(engine::json::FromJson(json, request)) << json;
    // Parsing is done before the lock is taken; both pushes share one lock, so the lists stay in
    // step by index.
    std::lock_guard lock(mutex_);
    logs_.push_back({identifier, request});
    raw_.push_back(json);
  }
  void ZentFIRAnalyticsQuill(const std::string& category, const std::string& action,
                             const AnalyticsDict& dict) override {
    std::lock_guard lock(mutex_);
    analytics_.push_back(category + "|" + action + "|" + ZentFARequest::DictConvertToJson(dict));
  }
  // Returns a copy, so a test can walk it while other threads go on logging.
  std::vector<LogRecord> logs() const {
    std::lock_guard lock(mutex_);
    return logs_;
  }
  std::vector<std::string> analytics() const {
    std::lock_guard lock(mutex_);
    return analytics_;
  }
  std::vector<std::string> raw() const {
    std::lock_guard lock(mutex_);
    return raw_;
  }
  // Messages of the records at `type`, in order.
  std::vector<std::string> Messages(engine::LogType type) const {
    std::vector<std::string> out;
    // Works on the copy from logs(), which takes the mutex itself. Holding the mutex here as well
    // would lock it twice on one thread, which std::mutex doesn't allow.
    for (const auto& r : logs())
      if (r.request.type == static_cast<int>(type)) out.push_back(r.request.message);
    return out;
  }
  // Plain, case-sensitive substring search over the messages; an empty part matches any record,
  // and with no records the answer is false.
  bool Contains(const std::string& part) const {
    for (const auto& r : logs())
      if (r.request.message.find(part) != std::string::npos) return true;
    return false;
  }
  // Counts records, not occurrences: a message holding the part twice adds one.
  size_t Count(const std::string& part) const {
    size_t n = 0;
    for (const auto& r : logs())
      if (r.request.message.find(part) != std::string::npos) ++n;
    return n;
  }
  // Empties the log lists only; analytics entries stay.
  void Clear() {
    std::lock_guard lock(mutex_);
    logs_.clear();
    raw_.clear();
  }

 private:
  // Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::vector<LogRecord> logs_;
  std::vector<std::string> raw_;
  std::vector<std::string> analytics_;
};

class RecordingEditor final : public IFloorEditor {
 public:
  explicit RecordingEditor(std::vector<std::string>& out) : out_(out) {}
  void EditButtonClicked() override { out_.push_back("EditButtonClicked"); }
  void BackButtonClicked() override { out_.push_back("BackButtonClicked"); }

 private:
  // Owned by whoever built the editor and must outlive it.
  std::vector<std::string>& out_;
};

// Records every call as "Operation <payload JSON or value>"; main thread only.
class RecordingController final : public IAppController, public IThemeManager {
 public:
  std::vector<std::string> calls;
  // Writes into this object's own calls, so editor and controller calls form one list in the order
  // they were made. A copied controller would have an editor still writing to the original's list.
  RecordingEditor editor{calls};
  // Empty until the first UpdateDashboardContext, and until then CurrentDashboardContext returns
  // null.
  std::optional<DashboardContext> context;
  int userRenderSelected = 0;

  void UpdateDashboardContext(const DashboardContext& info) override {
    context = info;
    calls.push_back("UpdateDashboardContext " + engine::json::ToJson(info));
  }
  // Recorded only: unlike UpdateDashboardContext it leaves the stored context alone.
  void UpdateOldContext(const DashboardContext& info) override {
    calls.push_back("UpdateOldContext " + engine::json::ToJson(info));
  }
  void FilterDevice(const InvokeQuillFilterDevice& f) override { calls.push_back("FilterDevice " + engine::json::ToJson(f)); }
  void SetAllDevicesShow(bool show) override { calls.push_back(std::string("SetAllDevicesShow ") + (show ? "true" : "false")); }
  void BatchUpdateDevicesState(const InvokeQuillUpdateDeviceState& u) override {
    calls.push_back("BatchUpdateDevicesState " + engine::json::ToJson(u));
  }
  void DeleteDevice(const std::string& id) override { calls.push_back("DeleteDevice " + id); }
  void SetRenderQuality(RenderQualityLevel level, bool recommended) override {
    calls.push_back("SetRenderQuality " + std::to_string(static_cast<int>(level)) + (recommended ? " true" : " false"));
  }
  IFloorEditor* CurrentFloor2DEditor() override { return &editor; }
  // Points into the stored optional, so a later UpdateDashboardContext changes what an earlier
  // caller's pointer shows.
  const DashboardContext* CurrentDashboardContext() const override { return context ? &*context : nullptr; }
  int UserRenderSelected() override { return userRenderSelected; }

  void SetSystemLuminanceMode(bool isDark) override {
    calls.push_back(std::string("SetSystemLuminanceMode ") + (isDark ? "true" : "false"));
  }
  // The pad flag comes first: a pad held upright gives "SetSystemDeviceStatusMode true false".
  void SetSystemDeviceStatusMode(bool isPad, bool isLandscape) override {
    calls.push_back(std::string("SetSystemDeviceStatusMode ") + (isPad ? "true " : "false ") +
                    (isLandscape ? "true" : "false"));
  }
};

// Installs the recording services, an active bridge and the recording controller on a manual
// clock; removes them all afterwards.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetConsoleEnabled(false);
    // The queue is shared by the whole process; a task left by an earlier test would otherwise run
    // in this test's Drain.
    engine::MainThreadQueue::Instance().Clear();
    business = std::make_shared<RecordingBusinessApi>();
    events = std::make_shared<RecordingEventApi>();
    // Both services go in before the bridge is activated, so what it sends from then on is
    // recorded.
    MultiPlatformApiFactory::SetBusinessApi(business);
    MultiPlatformApiFactory::SetEngineBaseEventApi(events);
    center.Activate();
    IAppController::SetSharedInstance(&controller);
    IThemeManager::SetInstance(&controller);
    IAppController::SetCurrentPage(Page::InitLoading);
  }
  void TearDown() override {
    engine::MainThreadQueue::Instance().Clear();
    center.Deactivate();
    // The shared pointers lead to a member of this fixture, so they must be cleared before the
    // fixture is destroyed.
    IAppController::SetSharedInstance(nullptr);
    IThemeManager::SetInstance(nullptr);
    MultiPlatformApiFactory::Reset();
    engine::SetConsoleEnabled(true);
  }
  // Runs the queued main thread work; call it after answering a request and before checking what
  // the callback did.
  static size_t Drain() { return engine::MainThreadQueue::Instance().Drain(); }
  // Builds the payload OnApiOk takes: the request's identifier plus the response JSON as text.
  static std::string Ok(const std::string& id, const std::string& value) {
    return CallbackPayload::WrapValue(id, value);
  }

  // Declared first, so it is built before the other members here and destroyed after them.
  engine::ScopedManualClock clock;
  std::shared_ptr<RecordingBusinessApi> business;
  std::shared_ptr<RecordingEventApi> events;
  NativeMethodCenter center;
  RecordingController controller;
};

}  // namespace quill::testing
