// Java interface objects backed by C++ handlers, and host messages, on a real VM.
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/message_router.h"
#include "engine/jni/interface_proxy.h"
#include "engine/jni/java_object.h"
#include "engine/jni/jvm.h"
#include "engine/jni/standin_host.h"

namespace {

using namespace engine::jni;
using quill::testing::CallOnHostThread;
using quill::testing::kArraySeparator;
using quill::testing::LogCapture;

constexpr char kBusiness[] = "com.quill3d.business.QuillBusiness";

// Records each call as "method(arg, arg)" and answers what the test set.
struct RecordingHandler {
  // Host calls come in on a host thread while the test reads the list on its own, so both sides
  // take this lock.
  std::mutex mutex;
  std::vector<std::string> calls;
  JavaValue answer;

  JavaMethodHandler Handler() {
    // The handler keeps a pointer to this recorder, so the recorder must outlive every call
    // through the receiver. The tests declare it before the receiver for that reason.
    return [this](std::string_view method, std::span<const JavaValue> args) {
      std::string call = std::string(method) + "(";
      for (size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + Describe(args[i]);
      std::lock_guard lock(mutex);
      calls.push_back(call + ")");
      return answer;
    };
  }
};

// Hands `receiver` to the stand-in as the command receiver, as the module does at start-up.
void HandToHost(const GlobalRef& receiver) {
  const GlobalRef agent = FindAppClass(Env(), "com.quill3d.player.QuillPlayerAgent");
  // The path leads from the agent's static field to the manager and on to its quillProxy field.
  // Both reads return optionals and are dereferenced directly, so this works only with a host that
  // has both objects.
  const GlobalRef manager = *ReadStaticObjectField(agent, "quillEngineMgr");
  const JavaValue args[] = {receiver};
  ASSERT_TRUE(CallVoid(*ReadObjectField(manager, "quillProxy"), "setQuillImpel", args));
}

class InterfaceProxy : public ::testing::Test {
 protected:
  // Clears the host's state, including the scripts and calls of earlier tests.
  void SetUp() override { quill::testing::ResetHost(); }
};

TEST_F(InterfaceProxy, ForwardsHostCallsWithTheirArguments) {
  RecordingHandler recorder;
  const GlobalRef receiver = NewInterfaceProxy(kBusiness, recorder.Handler());
  ASSERT_TRUE(receiver);
  HandToHost(receiver);
  ASSERT_TRUE(quill::testing::ImpelIsQuillBusiness());

  struct Case {
    std::string method;
    std::vector<std::string> args;
    std::string expected;
  };
  // The separator turns one text argument into a Java string array of two elements. filterDevice
  // is therefore called in two forms, with two strings or with one array.
  const std::string two = std::string("a") + kArraySeparator + "b \xF0\x9F\x92\xA1";
  // An empty text depends on the parameter type: for a string parameter it arrives as "", for an
  // array parameter as an array without elements.
  const Case cases[] = {
      {"filterDevice", {"9", ""}, "filterDevice(9, \"\")"},
      {"filterDevice", {two}, "filterDevice([\"a\", \"b \xF0\x9F\x92\xA1\"])"},
      {"updateDeviceList", {two, "true"}, "updateDeviceList([\"a\", \"b \xF0\x9F\x92\xA1\"], true)"},
      {"updateDeviceList", {"", "false"}, "updateDeviceList([], false)"},
      {"SetRenderQuality", {"-1"}, "SetRenderQuality(-1)"},
      {"SetDeviceStatusMode", {"true", "false"}, "SetDeviceStatusMode(true, false)"},
      {"setCreateRoom", {"id", "Kids \xF0\x9F\xA7\xB8", "r1"}, "setCreateRoom(\"id\", \"Kids \xF0\x9F\xA7\xB8\", \"r1\")"},
      {"editHouse", {}, "editHouse()"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CallOnHostThread(c.method, c.args)) << c.method;
    std::lock_guard lock(recorder.mutex);
    // Only the newest entry is compared, since the recorder is shared by all cases and its list
    // keeps growing.
    EXPECT_EQ(recorder.calls.back(), c.expected);
  }
}

TEST_F(InterfaceProxy, ReturnsTheHandlersAnswerOrTheTypesDefault) {
  RecordingHandler recorder;
  const GlobalRef receiver = NewInterfaceProxy(kBusiness, recorder.Handler());
  HandToHost(receiver);
  recorder.answer = true;
  EXPECT_EQ(std::get<bool>(*CallOnHostThread("onBackPressed", {})), true);
  recorder.answer = std::monostate{};  // null for a primitive boolean must not reach Java as null
  EXPECT_EQ(std::get<bool>(*CallOnHostThread("onBackPressed", {})), false);
  // A text is not converted to a boolean. An answer of the wrong type is treated like a missing
  // one and gives false.
  recorder.answer = std::string("not a flag");
  EXPECT_EQ(std::get<bool>(*CallOnHostThread("onBackPressed", {})), false);
}

TEST_F(InterfaceProxy, AThrowingHandlerNeverReachesJava) {
  LogCapture log;
  const GlobalRef receiver = NewInterfaceProxy(kBusiness, [](std::string_view, std::span<const JavaValue>) -> JavaValue {
    throw std::runtime_error("receiver broke");
  });
  HandToHost(receiver);
  const std::optional<JavaValue> answer = CallOnHostThread("onBackPressed", {});
  ASSERT_TRUE(answer);  // the host thread did not see an exception
  // The host sees the same default as for a handler that returned nothing. Only the log tells the
  // two apart.
  EXPECT_EQ(std::get<bool>(*answer), false);
  EXPECT_TRUE(log.HasError("Native receiver threw: receiver broke"));
}

TEST_F(InterfaceProxy, ObjectMethodsStayInJava) {
  RecordingHandler recorder;
  const GlobalRef receiver = NewInterfaceProxy(kBusiness, recorder.Handler());
  // A Java int comes back widened to int64_t, the alternative checked for here.
  EXPECT_TRUE(std::holds_alternative<int64_t>(*CallMethod(receiver, "hashCode")));
  const std::string text = std::get<std::string>(*CallMethod(receiver, "toString"));
  EXPECT_EQ(text.rfind(kBusiness, 0), 0u) << text;
  const JavaValue self[] = {receiver};
  EXPECT_EQ(std::get<bool>(*CallMethod(receiver, "equals", self)), true);
  // hashCode, toString and equals were answered without the handler, so a receiver can be compared
  // or printed in Java without causing a recorded call.
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(InterfaceProxy, OneShotReceiversAreReleasedByTheirFirstCall) {
  LogCapture log;
  RecordingHandler recorder;
  const size_t before = LiveProxyCount();
  const GlobalRef receiver = NewInterfaceProxy(kBusiness, recorder.Handler(), ProxyLifetime::UntilFirstCall);
  EXPECT_EQ(LiveProxyCount(), before + 1);
  HandToHost(receiver);
  ASSERT_TRUE(CallOnHostThread("editHouse", {}));
  // The handler is released although the receiver still refers to the Java object. The object
  // lives on with nothing behind it, which is the state the second call meets.
  EXPECT_EQ(LiveProxyCount(), before);
  ASSERT_TRUE(CallOnHostThread("editHouse", {}));  // dropped, not a crash
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"editHouse()"});
}

TEST_F(InterfaceProxy, UnknownInterfaceGivesNoObject) {
  LogCapture log;
  EXPECT_FALSE(NewInterfaceProxy("com.quill3d.business.NoSuchInterface", RecordingHandler().Handler()));
  EXPECT_TRUE(log.HasError("Java class com.quill3d.business.NoSuchInterface not found"));
  // A missing handler is refused even though the interface exists, so no Java object is ever made
  // without one.
  EXPECT_FALSE(NewInterfaceProxy(kBusiness, nullptr));
}

TEST(HostMessages, ReachTheNamedReceiverOnTheSendingThread) {
  std::mutex mutex;
  std::vector<std::string> received;
  engine::MessageRouter::Instance().Register("TestReceiver", "Echo", [&](const std::string& text) {
    std::lock_guard lock(mutex);
    received.push_back(text);
  });
  // The list is read right after this returns, with no waiting: the receiver has run by then.
  quill::testing::SendHostMessage("TestReceiver", "Echo", "{\"name\":\"Balcony \xF0\x9F\x8C\xB1\"}");
  LogCapture log;
  quill::testing::SendHostMessage("NoSuchObject", "Echo", "dropped");
  EXPECT_EQ(received, std::vector<std::string>{"{\"name\":\"Balcony \xF0\x9F\x8C\xB1\"}"});
  EXPECT_TRUE(log.HasError("no receiver for NoSuchObject.Echo"));
  // The registered function refers to local variables of this test and the router outlives them,
  // so it must be removed before they go.
  engine::MessageRouter::Instance().Unregister("TestReceiver");
}

}  // namespace
