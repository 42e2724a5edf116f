// Host commands: both channels reach the recording target with the exact payload, in order,
// after the drain; the two host-thread operations act at once.
#include <thread>

#include "engine/base/message_router.h"
#include "host/native_invoke_quill_proxy.h"
#include "host/quill_android_business.h"
#include "host/quill_support_func.h"
#include "host_fakes.h"

namespace quill::testing {
namespace {

const std::string kDevice = R"({"deviceID":"d1","state":2})";
// What kDevice becomes once it has been read into a device record and written out again. Only
// `deviceID` and `state` come from the input; the other keys show the record's defaults, so a new
// or changed default has to be entered here too.
const std::string kDeviceJson =
    R"({"nickName":"","locationID":"","locationName":"","deviceType":0,"cornerMarkType":0,"batchControlType":0,)"
    R"("deviceID":"d1","deviceMIC":"","alarm":0,"batteryInfo":{"rate":0,"isCharging":false,"isLowBattery":false},)"
    R"("iconTag":"","iconOn":"","iconOff":"","isShared":false,"isSupportIoTCloud":true,"state":2,"deviceData":""})";

// Builds the context text by plain splicing, so arguments must not need JSON escaping. An empty
// `user` gives a context that is refused, which DashboardContext relies on.
std::string Context(const std::string& version, bool old = false, const std::string& user = "u1") {
  return R"({"userId":")" + user + R"(","isOldVersion":)" + (old ? "true" : "false") +
         R"(,"familyId":"f1","floorPlanPath":"/b.json","floorPlanVersion":")" + version + R"("})";
}

// Sends a command over the second channel: method name and value are packed into one JSON payload
// and delivered by the router, while the first channel is a direct call on QuillAndroidBusiness.
void Envelope(const std::string& method, const std::string& value) {
  InvokeQuillPayload payload(value);
  payload.methodName = method;
  engine::MessageRouter::Instance().Deliver("NativeMethodCenter", "OnNativeInvokeQuill", engine::json::ToJson(payload));
}

class HostCommands : public HostTest {
 protected:
  // The receiver of host commands under test. It is not the inherited `business`, which stands on
  // the other side and records calls going out to the host.
  QuillAndroidBusiness business_;
};

TEST_F(HostCommands, EachCommandReachesTheTargetWithItsPayloadAfterTheDrain) {
  // `want` is the full list of controller calls after the drain, so an empty list means that the
  // command must not reach the controller at all.
  struct Command {
    std::function<void(QuillAndroidBusiness&)> send;
    std::vector<std::string> want;
  };
  // Shared by two rows: the direct call turns the types 0 and 9 into 6, while 3 passes unchanged.
  const std::string filterOther = R"({"byDeviceIds":[],"batchControlType":6,"byLocation":"loc"})";
  // Several rows pin how odd input is treated. In a device list, empty, broken and missing entries
  // are skipped and the rest is kept, so four entries with one empty string give three devices. A
  // list without entries sends nothing. Render quality -1 and 7 both become 2, and a missing
  // device id is sent as empty text.
  const std::vector<Command> table = {
      {[](auto& b) { b.filterDevice(3, "loc"); },
       {R"(FilterDevice {"byDeviceIds":[],"batchControlType":3,"byLocation":"loc"})"}},
      {[](auto& b) { b.filterDevice(0, "loc"); }, {"FilterDevice " + filterOther}},
      {[](auto& b) { b.filterDevice(9, "loc"); }, {"FilterDevice " + filterOther}},
      {[](auto& b) { b.filterDevice(std::vector<std::string>{"a", "b"}); },
       {R"(FilterDevice {"byDeviceIds":["a","b"],"batchControlType":0,"byLocation":""})"}},
      {[](auto& b) { b.showAllDevices(true); }, {"SetAllDevicesShow true"}},
      {[](auto& b) { b.updateDeviceState(kDevice); },
       {R"(BatchUpdateDevicesState {"devices":[)" + kDeviceJson + R"(],"forceRefreshDeviceListCaches":false})"}},
      {[](auto& b) { b.updateDeviceState("{broken"); }, {}},
      {[](auto& b) { b.updateDeviceList({kDevice, kDevice, kDevice, std::string()}, true); },
       {R"(BatchUpdateDevicesState {"devices":[)" + kDeviceJson + "," + kDeviceJson + "," + kDeviceJson +
        R"(],"forceRefreshDeviceListCaches":true})"}},
      {[](auto& b) { b.updateDeviceList({kDevice, std::string("{bad"), std::nullopt, kDevice}, false); },
       {R"(BatchUpdateDevicesState {"devices":[)" + kDeviceJson + "," + kDeviceJson +
        R"(],"forceRefreshDeviceListCaches":false})"}},
      {[](auto& b) { b.updateDeviceList({}, true); }, {}},
      {[](auto& b) { b.editHouse(); }, {"EditButtonClicked"}},
      {[](auto& b) { b.removeDevice(std::string("d7")); }, {"DeleteDevice d7"}},
      {[](auto& b) { b.removeDevice(std::string()); }, {"DeleteDevice "}},
      {[](auto& b) { b.removeDevice(std::nullopt); }, {"DeleteDevice "}},
      {[](auto& b) { b.setUILuminanceMode(true); }, {"SetSystemLuminanceMode true"}},
      {[](auto& b) { b.SetRenderQuality(3); }, {"SetRenderQuality 3 true"}},
      {[](auto& b) { b.SetRenderQuality(-1); }, {"SetRenderQuality 2 true"}},
      {[](auto& b) { b.SetRenderQuality(7); }, {"SetRenderQuality 2 true"}},
      {[](auto& b) { b.SetDeviceStatusMode(true, false); }, {"SetSystemDeviceStatusMode true false"}},
      {[](auto& b) {
         // These five calls are accepted but must leave the controller untouched, whatever their
         // arguments.
         b.onFindNewDevice();
         b.setAllDeviceList("i", "r");
         b.setRoomList("i", "r");
         b.setRobotMapList("i", "r");
         b.setCreateRoom("i", "n", "id");
       },
       {}},
  };
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(i);
    // Rows share one controller, so its record is emptied to keep the calls of one row out of the
    // next.
    controller.calls.clear();
    table[i].send(business_);
    // Sending may only queue the command; the controller is called from the drain.
    EXPECT_TRUE(controller.calls.empty()) << "ran before the drain";
    Drain();
    EXPECT_EQ(controller.calls, table[i].want);
  }
}

TEST_F(HostCommands, LogLinesOfTheReceiver) {
  business_.SetRenderQuality(-1);
  business_.updateDeviceList({kDevice, std::string("{bad"), kDevice}, false);
  business_.updateDeviceState("{broken");
  business_.removeDevice(std::string());
  business_.SetDeviceStatusMode(true, false);
  business_.setUILuminanceMode(false);
  Drain();
  const auto log = events->Messages(engine::LogType::Log);
  const auto errors = events->Messages(engine::LogType::Error);
  // The log shows the level as the host sent it, -1, although the controller is given 2.
  EXPECT_TRUE(std::count(log.begin(), log.end(), "setRecommenderLevel-1"));
  // Counts the entries as received, including the broken one that is later skipped.
  EXPECT_TRUE(std::count(log.begin(), log.end(), "updateDeviceList:3"));
  // Log lines write flags as True and False, unlike the lower-case form in the recorded controller
  // calls.
  EXPECT_TRUE(std::count(log.begin(), log.end(), "SetDeviceStatusMode,isPad:True;isLandscape:False"));
  EXPECT_TRUE(std::count(log.begin(), log.end(), "SetUILuminanceMode:False"));
  EXPECT_EQ(events->Count("update deviceList param err:"), 1u);
  EXPECT_EQ(events->Count("update device param err:"), 1u);
  // An empty id is reported as an error, yet the command still goes out, as the "DeleteDevice "
  // row of the table above shows.
  EXPECT_TRUE(std::count(errors.begin(), errors.end(), "RemoveDevice err:"));
}

TEST_F(HostCommands, CommandsRunInArrivalOrder) {
  // The two channels alternate, so the expected list holds only if both feed the same queue.
  // Separate queues could keep their own order and still mix these four up.
  business_.showAllDevices(false);
  Envelope("showEditEntry", "");
  business_.removeDevice(std::string("x"));
  Envelope("setAllDevicesShow", R"({"allShow":true})");
  Drain();
  EXPECT_EQ(controller.calls, (std::vector<std::string>{"SetAllDevicesShow false", "EditButtonClicked",
                                                        "DeleteDevice x", "SetAllDevicesShow true"}));
}

TEST_F(HostCommands, EnvelopeCommands) {
  // Compares the whole list with its order, so adding, removing or moving an envelope command
  // means changing this line too.
  EXPECT_EQ(NativeInvokeQuillProxy::Instance().MethodNames(),
            (std::vector<std::string>{"filterDevice", "updateDeviceState", "setAllDevicesShow", "showEditEntry",
                                      "updateDashboardContext", "setUILuminanceMode", "setDeviceStatusMode"}));
  // `errorLog` is null where no error line is checked. Type 0 stays 0 on this channel, whereas the
  // direct filterDevice call turns it into 6.
  struct EnvelopeCase {
    std::string method, value;
    std::vector<std::string> want;
    const char* errorLog;
  };
  const std::vector<EnvelopeCase> cases = {
      {"filterDevice", R"({"batchControlType":0})",
       {R"(FilterDevice {"byDeviceIds":[],"batchControlType":0,"byLocation":""})"}, nullptr},
      {"updateDeviceState", R"({"devices":[)" + kDevice + R"(],"forceRefreshDeviceListCaches":true})",
       {R"(BatchUpdateDevicesState {"devices":[)" + kDeviceJson + R"(],"forceRefreshDeviceListCaches":true})"},
       nullptr},
      {"setAllDevicesShow", R"({"allShow":true})", {"SetAllDevicesShow true"}, nullptr},
      {"showEditEntry", "anything", {"EditButtonClicked"}, nullptr},
      {"setUILuminanceMode", R"({"isDark":true})", {"SetSystemLuminanceMode true"}, nullptr},
      {"setDeviceStatusMode", R"({"isPad":false,"isLandscape":true})", {"SetSystemDeviceStatusMode false true"},
       nullptr},
      {"setAllDevicesShow", "", {}, "NativeInvokeQuill error setAllDevicesShow "},
      {"filterDevice", R"({"batchControlType":"x"})", {}, "NativeInvokeQuill error filterDevice "},
      {"noSuchCommand", "{}", {}, "NativeInvokeQuill handle is nil noSuchCommand {}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.value);
    controller.calls.clear();
    // Without this, Contains() could be satisfied by a line left from an earlier case.
    events->Clear();
    Envelope(c.method, c.value);
    Drain();
    EXPECT_EQ(controller.calls, c.want);
    if (c.errorLog) {
      EXPECT_TRUE(events->Contains(c.errorLog));
    }
    // Expected in each case, even for an unknown method or an unreadable value, so the arrival of
    // a command can be traced whatever becomes of it.
    EXPECT_TRUE(events->Contains("NativeMethodCenter OnNativeInvokeQuill: " + c.method + " "));
  }
  // An envelope that does not parse is logged and dropped.
  events->Clear();
  // Called directly because Envelope() can only produce text that parses.
  NativeMethodCenter::OnNativeInvokeQuill("{oops");
  Drain();
  EXPECT_TRUE(events->Contains("OnNativeInvokeQuill dropped"));
}

// A storm of large commands: each record carries a bounded prefix of its payload and the
// payload's size; the command itself gets the whole payload.
TEST_F(HostCommands, CommandPayloadsReachTheLogAsABoundedPrefix) {
  std::string devices = R"({"devices":[)";
  // kDevice has 27 characters, so 5000 copies with 4999 commas come to 139,999; with the opening
  // and closing text the payload is 140,013 characters long.
  for (int i = 0; i < 5000; ++i) devices += (i ? "," : "") + kDevice;
  devices += "]}";
  // Covers a command that runs and one without a handler, since the line for an unknown method
  // quotes the payload as well.
  for (const std::string& method : {std::string("updateDeviceState"), std::string("noSuchCommand")}) {
    SCOPED_TRACE(method);
    controller.calls.clear();
    events->Clear();
    Envelope(method, devices);
    Drain();
    EXPECT_EQ(controller.calls.size(), method == "updateDeviceState" ? 1u : 0u);
    const auto logs = events->logs();
    // With no records the loop below would check nothing and pass.
    ASSERT_FALSE(logs.empty());
    // The limit leaves room for two payload prefixes and 200 characters of other text in one
    // record, far below the size of the payload.
    for (const auto& record : logs) EXPECT_LE(record.request.message.size(), 2 * kLogPayloadPrefix + 200);
    EXPECT_TRUE(events->Contains(" bytes in all]"));
  }
}

TEST_F(HostCommands, OnBackPressedAnswersAtOnceForEachPage) {
  for (int p = 0; p <= 6; ++p) {
    const Page page = static_cast<Page>(p);
    SCOPED_TRACE(std::string(PageName(page)));
    IAppController::SetCurrentPage(page);
    controller.calls.clear();
    events->Clear();
    bool answer = false;
    // The call is made on a thread of its own and finishes with no drain, so the answer cannot
    // depend on the queue. Joining before `answer` is read makes the write visible here.
    std::thread host([&] { answer = business_.onBackPressed(); });
    host.join();
    // Pages 2 to 5 take the back press themselves; 0, 1 and 6 leave it to the host.
    const bool handled = p >= 2 && p <= 5;
    EXPECT_EQ(answer, handled);
    EXPECT_TRUE(events->Contains(std::string("OnBackPressed: ") + (handled ? "True" : "False") +
                                 ", currentPage:" + std::string(PageName(page))));
    // Only the answer is immediate. The controller hears of the press in the next drain, and only
    // for a page that handles it.
    EXPECT_TRUE(controller.calls.empty());
    Drain();
    EXPECT_EQ(controller.calls, handled ? std::vector<std::string>{"BackButtonClicked"} : std::vector<std::string>{});
  }
}

TEST_F(HostCommands, DashboardContext) {
  // The steps below build on each other: each context is judged against the one accepted before
  // it, so their order cannot be changed freely.
  const std::string ctx1 = Context("1");
  business_.updateDashboardContext(ctx1);
  Drain();
  ASSERT_EQ(controller.calls.size(), 1u);
  EXPECT_EQ(controller.calls[0].rfind("UpdateDashboardContext ", 0), 0u);
  EXPECT_TRUE(events->Contains("UpdateDashboardContext, userId:u1, familyId:f1, path:/b.json version:1 "
                               "lastUpdateVersion:0 lastUpdateDigest:"));

  // Same path and version: nothing changes.
  controller.calls.clear();
  business_.updateDashboardContext(ctx1);
  Drain();
  EXPECT_TRUE(controller.calls.empty());
  EXPECT_TRUE(events->Contains("UpdateDashboardContext, userInfo not change, return."));

  // A new version reloads and re-applies the stored render choice (level + 1).
  controller.userRenderSelected = 4;
  business_.updateDashboardContext(Context("2"));
  Drain();
  ASSERT_EQ(controller.calls.size(), 2u);
  // The stored choice 4 stands for level 3. The flag is false here, while a quality set by the
  // host goes out with true.
  EXPECT_EQ(controller.calls[1], "SetRenderQuality 3 false");

  // Old version goes to the old path even when unchanged.
  controller.calls.clear();
  business_.updateDashboardContext(Context("2", true));
  Drain();
  ASSERT_EQ(controller.calls.size(), 1u);
  EXPECT_EQ(controller.calls[0].rfind("UpdateOldContext ", 0), 0u);
  EXPECT_TRUE(events->Contains("success to load old version"));

  // Refused and unreadable contexts leave the current one in force.
  controller.calls.clear();
  // Two kinds of bad context, two of each. An empty user and a missing floor plan parse but count
  // as "param err"; text that is not JSON and a numeric user id count as unreadable. A wrong type
  // is thus refused here, unlike in host answers, where the field keeps its default.
  business_.updateDashboardContext(Context("3", false, ""));
  business_.updateDashboardContext(R"({"userId":"u1","familyId":"f1"})");
  business_.updateDashboardContext("not json");
  business_.updateDashboardContext(R"({"userId":5})");
  Drain();
  EXPECT_TRUE(controller.calls.empty());
  EXPECT_EQ(events->Count("UpdateDashboardContext, param err"), 2u);
  EXPECT_EQ(events->Count("unreadable context"), 2u);
  EXPECT_EQ(controller.context->floorPlanVersion, "2");
}

TEST_F(HostCommands, CommandsAndAnswersFromSeveralThreadsAtOnce) {
  constexpr int kThreads = 6;
  constexpr int kEach = 50;
  // One slot for each of the 300 calls. A slot ends at 1 only if its callback ran once with a
  // success; a second run would make it 2, and a failure adds 100.
  std::vector<int> answered(kThreads * kEach, 0);
  std::vector<std::string> ids;
  for (int i = 0; i < kThreads * kEach; ++i) {
    center.RefreshData([&answered, i](Result<RefreshSate> r) { answered[i] += r.IsSuccess() ? 1 : 100; });
    // All calls are made and their identifiers stored before a thread starts, so the threads only
    // read `ids`.
    ids.push_back(business->identifiers.back());
  }
  IAppController::SetCurrentPage(Page::Main);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is copied because the loop goes on changing it while threads run. Everything else is
    // captured by reference and outlives them thanks to the joins below.
    threads.emplace_back([&, t] {
      QuillAndroidBusiness receiver;
      for (int k = 0; k < kEach; ++k) {
        // Gives each thread its own block of calls: thread 2 with k = 3 answers call 103, and no
        // call is answered twice.
        NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(ids[t * kEach + k], "{}"));
        receiver.removeDevice("t" + std::to_string(t) + "-" + std::to_string(k));
        // On the main page the answer is false and no back command is queued, so the controller's
        // total stays at the 300 deletions.
        EXPECT_FALSE(receiver.onBackPressed());
        IAppController::SetCurrentPage(Page::Main);
      }
    });
  }
  // Joining first guarantees that the single drain after it finds all answers and commands already
  // queued.
  for (auto& th : threads) th.join();
  Drain();
  EXPECT_EQ(std::count(answered.begin(), answered.end(), 1), kThreads * kEach);
  ASSERT_EQ(controller.calls.size(), static_cast<size_t>(kThreads * kEach));
  // Each thread's commands keep their order.
  for (int t = 0; t < kThreads; ++t) {
    // Threads may interleave freely, so only the numbers of one thread are followed: they must
    // appear as 0, 1, 2 and so on, and reach 50 with none lost.
    int next = 0;
    const std::string prefix = "DeleteDevice t" + std::to_string(t) + "-";
    for (const auto& call : controller.calls)
      if (call.rfind(prefix, 0) == 0) {
        EXPECT_EQ(call, prefix + std::to_string(next++));
      }
    EXPECT_EQ(next, kEach);
  }
}

TEST_F(HostCommands, CommandWithoutControllerIsLoggedAndDropped) {
  // Takes the controller away before the command is sent. The command must then end in a log line
  // instead of a call through a null pointer.
  IAppController::SetSharedInstance(nullptr);
  business_.showAllDevices(true);
  Drain();
  EXPECT_TRUE(events->Contains("SetAllDevicesShow dropped: no controller"));
}

}  // namespace
}  // namespace quill::testing
