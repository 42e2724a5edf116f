// The Android adapters and the command receiver against the Java stand-in host on a real VM:
// what the host receives, and what the host's threads make happen on the main thread.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/main_thread_queue.h"
#include "engine/jni/interface_proxy.h"
#include "engine/jni/standin_host.h"
#include "host/android/android_host.h"
#include "host/android/engine_base_event_android.h"
#include "host/app_interfaces.h"
#include "host/multi_platform_api.h"
#include "host/native_method_center.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"

namespace {

using namespace quill;
using quill::testing::AwaitHostAnswers;
using quill::testing::CallOnHostThread;
using quill::testing::HostCalls;
using quill::testing::HostCallsNamed;
using quill::testing::kArraySeparator;
using quill::testing::LogCapture;
using quill::testing::ScriptHost;

// Splits a recorded host call at its bars into the method name and its arguments. Empty fields are
// kept, so "a||b" gives "a", "" and "b", and a text without a bar comes back as a single part. A
// bar inside an argument would split it as well.
std::vector<std::string> Split(const std::string& call) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t bar; (bar = call.find('|', start)) != std::string::npos; start = bar + 1) {
    parts.push_back(call.substr(start, bar - start));
  }
  parts.push_back(call.substr(start));
  return parts;
}

// The controller, editor and theme manager as the host commands reach them, on the main thread.
struct RecordingTarget : IAppController, IFloorEditor, IThemeManager {
  std::vector<std::string> effects;
  // Taken when the fixture is built, which is on the test's own thread. That is also the thread
  // that calls Drain, so it stands for the main thread here.
  std::thread::id mainThread = std::this_thread::get_id();
  bool offMainThread = false;

  void Note(std::string effect) {
    // Once set, the flag stays set, so one check at the end of a test covers every effect before
    // it. The list itself has no lock and relies on the effects arriving on the draining thread.
    offMainThread |= std::this_thread::get_id() != mainThread;
    effects.push_back(std::move(effect));
  }
  void UpdateDashboardContext(const DashboardContext& info) override { Note("UpdateDashboardContext"); }
  void UpdateOldContext(const DashboardContext& info) override { Note("UpdateOldContext"); }
  void FilterDevice(const InvokeQuillFilterDevice& f) override {
    Note("FilterDevice " + std::to_string(int(f.batchControlType)) + " " + std::to_string(f.byDeviceIds.size()));
  }
  void SetAllDevicesShow(bool show) override { Note(std::string("SetAllDevicesShow ") + (show ? "true" : "false")); }
  void BatchUpdateDevicesState(const InvokeQuillUpdateDeviceState& u) override {
    std::string ids;
    // A device without an ID shows up as "?". Each ID is followed by a comma, so two devices give
    // "d1,d2," before the optional " force".
    for (const NativeDevice& d : u.devices) ids += d.deviceID.value_or("?") + ",";
    Note("BatchUpdateDevicesState " + ids + (u.forceRefreshDeviceListCaches ? " force" : ""));
  }
  void DeleteDevice(const std::string& id) override { Note("DeleteDevice " + id); }
  void SetRenderQuality(RenderQualityLevel level, bool recommended) override {
    Note("SetRenderQuality " + std::to_string(int(level)));
  }
  // The target is its own floor editor, so editor commands land in the same list as controller
  // commands and their relative order can be compared.
  IFloorEditor* CurrentFloor2DEditor() override { return this; }
  const DashboardContext* CurrentDashboardContext() const override { return nullptr; }
  int UserRenderSelected() override { return 0; }
  void EditButtonClicked() override { Note("EditButtonClicked"); }
  void BackButtonClicked() override { Note("BackButtonClicked"); }
  void SetSystemLuminanceMode(bool dark) override { Note(std::string("SetSystemLuminanceMode ") + (dark ? "true" : "false")); }
  void SetSystemDeviceStatusMode(bool pad, bool landscape) override { Note("SetSystemDeviceStatusMode"); }
};

// Connects a recording target and an active method center for each test and takes them down again.
// The queue, the API factory and the shared instances are global and outlive a test, so both SetUp
// and TearDown put them into a known state.
class AndroidAdapters : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path holds a space and a four-byte UTF-8 character, so the start-up test also covers
    // text conversion between Java and C++.
    quill::testing::ResetHost("/data/quill/\xF0\x9F\x93\xA6 bundle");
    engine::MainThreadQueue::Instance().Clear();
    MultiPlatformApiFactory::Reset();
    // The shared instances are set to the address of a fixture member, so TearDown has to set them
    // back to null before the fixture goes away.
    IAppController::SetSharedInstance(&target_);
    IThemeManager::SetInstance(&target_);
    IAppController::SetCurrentPage(Page::Main);
    center_.Activate();
  }
  void TearDown() override {
    // Comes first because answers can arrive from host threads: one that came after the queue was
    // cleared would be left for the next test.
    AwaitHostAnswers();
    center_.Deactivate();
    // The event adapter is a singleton, so it is given empty host objects here. Otherwise the next
    // test would start with the ones this test found.
    android::EngineBaseEventAndroid::Instance()->init({});
    MultiPlatformApiFactory::Reset();
    IAppController::SetSharedInstance(nullptr);
    IThemeManager::SetInstance(nullptr);
    engine::MainThreadQueue::Instance().Clear();
  }
  static size_t Drain() { return engine::MainThreadQueue::Instance().Drain(); }

  // Declared before the center, so it is destroyed after it.
  RecordingTarget target_;
  NativeMethodCenter center_;
};

TEST_F(AndroidAdapters, StartUpReadsTheHostObjectsAndHandsOverTheReceiver) {
  const android::AndroidHostObjects objects = android::InitAndroidInterface();
  EXPECT_TRUE(objects.complete);
  EXPECT_TRUE(objects.quillEngineMgr && objects.androidProxy && objects.quillProxy);
  EXPECT_TRUE(objects.isDarkMode);  // a private boolean on the host side
  EXPECT_EQ(objects.mainBundlePath, "/data/quill/\xF0\x9F\x93\xA6 bundle");
  // Start-up applies the host's dark mode directly: the effect is there without a drain.
  EXPECT_EQ(target_.effects, std::vector<std::string>{"SetSystemLuminanceMode true"});
  EXPECT_EQ(HostCallsNamed("setQuillImpel").size(), 1u);
  EXPECT_TRUE(quill::testing::ImpelIsQuillBusiness());
  EXPECT_TRUE(android::CurrentAndroidHostObjects().androidProxy);
}

TEST_F(AndroidAdapters, EachBusinessOperationReachesItsJavaMethod) {
  android::InitAndroidInterface();
  // The calls pass empty requests and null callbacks. What is tested is which Java method is
  // reached and with how many arguments, not the content.
  NativeMethodCenter& c = center_;
  struct Case {
    std::string javaMethod;
    size_t hostArgs;  // (identifier, json) 2, (identifier) 1, none 0
    std::function<void()> call;
  };
  // The two edit mode cases call the business API directly instead of the center. They carry no
  // identifier, which is why their argument count is 0.
  const Case cases[] = {
      {"fetchAllDeviceList", 2, [&] { c.FetchDeviceList({}, nullptr); }},
      {"fetchAllRoomList", 1, [&] { c.FetchRoomList(nullptr); }},
      {"fetchRobotMapList", 2, [&] { c.FetchRobotMapList({}, nullptr); }},
      {"createRoom", 2, [&] { c.CreateNativeRoom({}, nullptr); }},
      {"deleteRoom", 2, [&] { c.DeleteNativeRoom({}, nullptr); }},
      {"renameNativeRoom", 2, [&] { c.RenameNativeRoom({}, nullptr); }},
      {"setDeviceState", 2, [&] { c.SetDeviceState({}, nullptr); }},
      {"onIconClick", 2, [&] { c.OnIconClick({}); }},
      {"OnIconLongClick", 2, [&] { c.OnIconLongClick({}); }},
      {"onEnterEditMode", 0, [] { MultiPlatformApiFactory::GetBusinessApi()->OnEnterEditMode(); }},
      {"onExitEditMode", 0, [] { MultiPlatformApiFactory::GetBusinessApi()->OnExitEditMode(); }},
      {"onLoadBuildingComplete", 2, [&] { c.OnLoadBuildingComplete({}); }},
      {"onSelectAreaChanged", 2, [&] { c.OnSelectAreaChanged({}); }},
      {"refreshData", 1, [&] { c.RefreshData(nullptr); }},
      {"saveBuildingSnapshot", 2, [&] { c.SaveBuildingSnapshot({}); }},
      {"saveBuilding", 2, [&] { c.SaveBuilding({}, nullptr); }},
      {"loadOldBuilding", 2, [&] { c.LoadOldBuildingModel({}); }},
  };
  for (const Case& test : cases) {
    // Drops the calls recorded so far, start-up and earlier cases included, so that exactly one
    // business call can be demanded below. The adapters stay connected to the host objects read at
    // start-up.
    quill::testing::ResetHost();
    test.call();
    std::vector<std::string> business;
    size_t logs = 0;
    for (const std::string& call : HostCalls()) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // Log lines are counted apart because they accompany the business call.
      if (call.rfind("printQuillLog|", 0) == 0) {
        ++logs;
      } else {
        business.push_back(call);
      }
    }
    ASSERT_EQ(business.size(), 1u) << test.javaMethod;
    const std::vector<std::string> parts = Split(business[0]);
    EXPECT_EQ(parts[0], test.javaMethod);
    // Stops the test on a mismatch because the checks below index into parts. The extra 1 is the
    // method name: two host arguments make three parts.
    ASSERT_EQ(parts.size(), 1 + test.hostArgs) << business[0];
    if (test.hostArgs >= 1) {
      EXPECT_EQ(parts[1].size(), 36u) << "identifier of " << test.javaMethod;
    }
    if (test.hostArgs == 2) {
      EXPECT_EQ(parts[2].front(), '{') << "json of " << test.javaMethod;
    }
    // Every identified call is logged to the host; entering and leaving edit mode are not.
    EXPECT_EQ(logs > 0, test.hostArgs > 0) << test.javaMethod;
  }
}

TEST_F(AndroidAdapters, AnswersReachTheirCallbackOnTheMainThreadAfterTheNextDrain) {
  android::InitAndroidInterface();
  // One answer is scripted inline as a success, the other from a thread as an error. Both routes
  // have to hold their callback back until the drain.
  ScriptHost("fetchAllRoomList", "inline:ok:{\"rooms\":[{\"roomName\":\"Kids \xF0\x9F\xA7\xB8\",\"roomID\":\"7\"}]}");
  ScriptHost("createRoom", "thread:error:{\"code\":-2,\"message\":\"same name\"}");
  std::vector<std::string> results;
  // The count is static and shared, so the test compares it with its value before the calls rather
  // than with zero.
  const size_t pendingBefore = NativeMethodCenter::PendingCount();
  const std::thread::id mainThread = std::this_thread::get_id();
  bool offMainThread = false;

  center_.FetchRoomList([&](Result<FetchRoomResponse> r) {
    offMainThread |= std::this_thread::get_id() != mainThread;
    // The response is checked before it is read, so a success without a body is reported as
    // "failed" instead of being dereferenced.
    results.push_back(r.IsSuccess() && r.response() ? "rooms " + r.response()->rooms.at(0).roomName : "failed");
  });
  center_.CreateNativeRoom({}, [&](Result<CreateRoomResponse> r) {
    offMainThread |= std::this_thread::get_id() != mainThread;
    results.push_back(r.IsFailure() ? "error " + std::to_string(r.error().Code()) + " " + r.error().Message() : "ok");
  });
  // Waits until the host has answered. Without it, the empty check below could pass merely because
  // the answers were still on their way.
  AwaitHostAnswers();
  EXPECT_TRUE(results.empty());  // both answers are in, neither callback ran yet
  Drain();
  // The callbacks run in the order the answers came in, and the host's error code and message get
  // through unchanged.
  EXPECT_EQ(results, (std::vector<std::string>{"rooms Kids \xF0\x9F\xA7\xB8", "error -2 same name"}));
  EXPECT_FALSE(offMainThread);
  EXPECT_EQ(NativeMethodCenter::PendingCount(), pendingBefore);
}

TEST_F(AndroidAdapters, HostCommandsFromJavaThreadsTakeEffectInOrderAfterTheDrain) {
  android::InitAndroidInterface();
  // Start-up has already recorded the luminance effect, which would otherwise head the list
  // compared below.
  target_.effects.clear();
  // Two separators in a row put an empty element between the devices. It is skipped: the expected
  // effect lists d1 and d2 with no "?" for a third device.
  const std::string devices = std::string("{\"deviceID\":\"d1\"}") + kArraySeparator + kArraySeparator +
                              "{\"deviceID\":\"d2\"}";
  ASSERT_TRUE(CallOnHostThread("showAllDevices", {"true"}));
  ASSERT_TRUE(CallOnHostThread("filterDevice", {"9", ""}));
  ASSERT_TRUE(CallOnHostThread("removeDevice", {"d1"}));
  ASSERT_TRUE(CallOnHostThread("updateDeviceList", {devices, "true"}));
  // This command travels as a JSON envelope instead of an interface method. It goes through the
  // same queue, so it keeps its place between the calls around it.
  quill::testing::SendEnvelope("setAllDevicesShow", "{\"allShow\":false}");
  ASSERT_TRUE(CallOnHostThread("editHouse", {}));
  EXPECT_TRUE(target_.effects.empty());
  Drain();
  EXPECT_EQ(target_.effects, (std::vector<std::string>{
                                 "SetAllDevicesShow true",
                                 "FilterDevice 6 0",  // a type outside 1..7 becomes Other
                                 "DeleteDevice d1",
                                 "BatchUpdateDevicesState d1,d2, force",
                                 "SetAllDevicesShow false",
                                 "EditButtonClicked",
                             }));
  EXPECT_FALSE(target_.offMainThread);
}

TEST_F(AndroidAdapters, BackKeyIsAnsweredOnTheHostThread) {
  android::InitAndroidInterface();
  target_.effects.clear();
  IAppController::SetCurrentPage(Page::Main);
  // On the main page the key is not consumed: the host gets false and no click is queued.
  EXPECT_EQ(std::get<bool>(*CallOnHostThread("onBackPressed", {})), false);
  Drain();
  EXPECT_TRUE(target_.effects.empty());
  IAppController::SetCurrentPage(Page::Preview);
  // The host needs its answer at once, so the call returns true before anything has run. The click
  // itself waits in the queue for the drain, as the two checks below show.
  EXPECT_EQ(std::get<bool>(*CallOnHostThread("onBackPressed", {})), true);
  EXPECT_TRUE(target_.effects.empty());
  Drain();
  EXPECT_EQ(target_.effects, std::vector<std::string>{"BackButtonClicked"});
}

TEST_F(AndroidAdapters, AlertButtonsArriveByRoleAndRunOnTheMainThread) {
  android::InitAndroidInterface();
  std::vector<std::string> pressed;
  const std::thread::id mainThread = std::this_thread::get_id();
  bool offMainThread = false;
  const auto action = [&](std::string name) {
    // The name is captured by value because the parameter is gone when the button is pressed. The
    // flag and the list are captured by reference and live until the test ends.
    return [&, name] {
      offMainThread |= std::this_thread::get_id() != mainThread;
      pressed.push_back(name);
    };
  };
  const size_t proxies = engine::jni::LiveProxyCount();
  // Cancel is passed first, yet the host receives OK in the first button field and Cancel in the
  // last. The style decides the field, not the position, and the unused middle field stays empty.
  MultiPlatformApiFactory::GetAlertApi()->ShowAlertMessage(
      "Leave?", "Unsaved changes",
      {NativeAlert::AlertButton("Cancel", action("cancel"), IOSButtonStyle::Cancel),
       NativeAlert::AlertButton("OK", action("confirm"), IOSButtonStyle::Default)});
  EXPECT_EQ(HostCallsNamed("showAlertMessage"),
            std::vector<std::string>{"showAlertMessage|Leave?|Unsaved changes|OK||Cancel"});

  quill::testing::PressAlert("confirm");
  EXPECT_TRUE(pressed.empty());
  Drain();
  EXPECT_EQ(pressed, std::vector<std::string>{"confirm"});
  EXPECT_FALSE(offMainThread);
  // The proxy count is back at its starting value, so the pending cancel button holds nothing
  // either. One callback object serves the whole alert.
  EXPECT_EQ(engine::jni::LiveProxyCount(), proxies);  // one press releases the callback
  quill::testing::PressAlert("cancel");               // a second press is dropped
  Drain();
  EXPECT_EQ(pressed, std::vector<std::string>{"confirm"});
}

TEST_F(AndroidAdapters, OneButtonAlertUsesTheLiveOkText) {
  android::InitAndroidInterface();
  auto table = std::make_shared<GlobalLocalization>();
  table->OK = "\xE7\xA1\xAE\xE5\xAE\x9A";  // 确定
  LiveStringTable::Instance().Set(table);
  // No buttons are passed, so the adapter supplies one itself and takes its label from the string
  // table in force at this moment.
  MultiPlatformApiFactory::GetAlertApi()->ShowAlertMessage("Saved", "Done");
  // The alert has already taken its text, so the table can go. It is global, and leaving it set
  // would change the labels in later tests.
  LiveStringTable::Instance().Set(nullptr);
  EXPECT_EQ(HostCallsNamed("showAlertMessage"),
            std::vector<std::string>{"showAlertMessage|Saved|Done|\xE7\xA1\xAE\xE5\xAE\x9A||"});
  quill::testing::PressAlert("confirm");  // a button without an action: nothing to run
  // Zero shows that the press queued nothing at all, not even an empty action.
  EXPECT_EQ(Drain(), 0u);
}

TEST_F(AndroidAdapters, LogsReachTheHostFromAnyThreadOnlyAfterInit) {
  // Installed before start-up, so the first log has an adapter to go to but no host objects behind
  // it. That message is missing from the expected events, so it is dropped rather than kept for
  // later.
  MultiPlatformApiFactory::SetEngineBaseEventApi(android::EngineBaseEventAndroid::Instance());
  ZentLogger::Log("before init");
  android::InitAndroidInterface();
  // A thread started in C++ is unknown to the VM and has to be attached before it can call Java.
  // The join makes sure the message is in before the calls are read.
  std::thread worker([] { ZentLogger::LogWarning("from a worker \xF0\x9F\x94\xA7"); });
  worker.join();
  // The values keep their types in the JSON: the page is quoted, the number 12 is not.
  MultiPlatformApiFactory::GetEngineBaseEventApi()->ZentFIRAnalyticsQuill(
      "3D_Dashboard", "btn_click_main", {{"page", "main"}, {"time", 12}});
  std::vector<std::string> events;
  for (const std::string& call : HostCalls()) {
    if (call.rfind("printQuillLog|", 0) == 0 || call.rfind("reportAnalytics|", 0) == 0) events.push_back(call);
  }
  EXPECT_EQ(events, (std::vector<std::string>{
                        "printQuillLog|{\"type\":2,\"tag\":\"Common\",\"message\":\"from a worker "
                        "\xF0\x9F\x94\xA7\",\"trace\":\"\"}",
                        "reportAnalytics|3D_Dashboard|btn_click_main|{\"page\": \"main\", \"time\": 12}",
                    }));
}

TEST_F(AndroidAdapters, LifecycleReportsGoToTheEngineManager) {
  android::InitAndroidInterface();
  const auto lifecycle = MultiPlatformApiFactory::GetLifecycleSubscriber();
  lifecycle->onAwake();
  lifecycle->onStart();
  lifecycle->onPause();
  lifecycle->onResume();
  // Arrives at the host as onQuillDestroy, although the two names are spelled differently.
  lifecycle->onDestory();
  std::vector<std::string> reports;
  for (const std::string& call : HostCalls()) {
    if (call.rfind("onQuill", 0) == 0) reports.push_back(call);
  }
  EXPECT_EQ(reports, (std::vector<std::string>{"onQuillAwake", "onQuillStart", "onQuillPause", "onQuillResume",
                                                "onQuillDestroy"}));
}

TEST_F(AndroidAdapters, AHostWithoutQuillProxyIsLoggedAndLeftOut) {
  // Set up before start-up because the first expected error is logged during it.
  LogCapture log;
  const android::AndroidHostObjects objects = android::InitAndroidInterface("com.quill3d.standin.NoQuillProxyAgent");
  // One absent object is enough to make the result incomplete, but the others are still used: the
  // engine manager is called below.
  EXPECT_FALSE(objects.complete);
  EXPECT_FALSE(objects.quillProxy);
  EXPECT_TRUE(log.HasError("InitAndroidInterface: no host object quillProxy"));
  // Its engine manager has no lifecycle methods: the reports are dropped, logged.
  MultiPlatformApiFactory::GetLifecycleSubscriber()->onAwake();
  EXPECT_TRUE(log.HasError("No Java method fits the call: onQuillAwake/0"));
}

TEST_F(AndroidAdapters, AMissingHostClassLeavesEveryCallDropped) {
  LogCapture log;
  const android::AndroidHostObjects objects = android::InitAndroidInterface("com.quill3d.standin.NoSuchAgent");
  EXPECT_FALSE(objects.complete);
  EXPECT_TRUE(log.HasError("InitAndroidInterface: no host class com.quill3d.standin.NoSuchAgent"));
  // Each adapter is called once with no host behind it. The calls must return normally and leave
  // only log entries, so the host's record stays empty.
  center_.FetchRoomList(nullptr);
  MultiPlatformApiFactory::GetAlertApi()->ShowAlertMessage("t", "m");
  MultiPlatformApiFactory::GetLifecycleSubscriber()->onStart();
  ZentLogger::Log("dropped");
  EXPECT_TRUE(HostCalls().empty());
  EXPECT_TRUE(log.HasError("ShowAlertMessage dropped, no host proxy"));
}

TEST_F(AndroidAdapters, AnAlertTheHostRefusedKeepsNoCallback) {
  android::InitAndroidInterface();
  LogCapture log;
  ScriptHost("showAlertMessage", "throw");
  // Taken before the alert so that the comparison below covers the callback object made for it.
  const size_t proxies = engine::jni::LiveProxyCount();
  MultiPlatformApiFactory::GetAlertApi()->ShowAlertMessage(
      "t", "m", {NativeAlert::AlertButton("OK", [] {}, IOSButtonStyle::Default)});
  EXPECT_TRUE(log.HasError("stand-in showAlertMessage failed"));
  // A refused alert can never be pressed, so its callback would have no first call to release it.
  // It has to be released when the host call fails.
  EXPECT_EQ(engine::jni::LiveProxyCount(), proxies);
}

TEST_F(AndroidAdapters, AThrowingHostMethodIsLoggedAndTheNextCallWorks) {
  android::InitAndroidInterface();
  LogCapture log;
  ScriptHost("refreshData", "throw");
  // The exception raised in Java has to be cleared on the way back, because most JNI calls are not
  // allowed while one is pending. The second call below proves that it was.
  center_.RefreshData(nullptr);
  EXPECT_TRUE(log.HasError("stand-in refreshData failed"));
  ScriptHost("refreshData", "inline:ok:{\"hasExecuted\":true}");
  bool executed = false;
  // Stays false if the answer has no response, so the final check needs a parsed body and not just
  // a callback that ran.
  center_.RefreshData([&](Result<RefreshSate> r) { executed = r.response() && r.response()->hasExecuted; });
  Drain();
  EXPECT_TRUE(executed);
}

}  // namespace
