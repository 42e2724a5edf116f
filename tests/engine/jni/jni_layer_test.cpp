// The JNI layer on a real VM: strings, field reads by name, calls by name and arity, exceptions,
// threads.
#include <gtest/gtest.h>

#include <thread>

#include "engine/jni/java_object.h"
#include "engine/jni/jstrings.h"
#include "engine/jni/jvm.h"
#include "engine/jni/standin_host.h"

namespace {

using namespace engine::jni;
using quill::testing::LogCapture;

// The static field is read again on each call, so a test gets the manager made by its own reset
// and not one kept from an earlier test. A failed read becomes an empty reference, which the
// caller has to check.
GlobalRef EngineMgr() {
  const GlobalRef agent = FindAppClass(Env(), "com.quill3d.player.QuillPlayerAgent");
  return ReadStaticObjectField(agent, "quillEngineMgr").value_or(GlobalRef());
}

class JniLayer : public ::testing::Test {
 protected:
  // The path ends in a four-byte UTF-8 character, so a test that reads it back also proves that
  // such text gets into a Java field whole. The reset also empties the call record, which lets a
  // test compare HostCalls() with an exact list.
  void SetUp() override { quill::testing::ResetHost("/sdcard/quill/bundle \xF0\x9F\x8F\xA0"); }
};

// Each pair is checked in both directions against a written-out value, since two conversions with
// matching errors would still pass a plain round trip.
TEST(JniStrings, Utf8AndUtf16RoundTrip) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"", u""},
      {"Room", u"Room"},
      {"\xE5\x8D\xA7\xE5\xAE\xA4", u"\u5367\u5BA4"},                   // 卧室
      {"Kids \xF0\x9F\xA7\xB8 room", u"Kids \U0001F9F8 room"},         // an emoji: a surrogate pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
  // Broken input never throws or runs past the end: it becomes U+FFFD.
  EXPECT_EQ(Utf8ToUtf16("a\xF0\x9F"), u"a\uFFFD\uFFFD");
  // 0xC0 can never start a valid sequence and 0xAF is then a stray continuation byte, so each
  // gives its own U+FFFD. The cut-off emoji above likewise gives one for each of its two bytes.
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong '/'
  // A high surrogate without its partner has no UTF-8 form, so the three bytes of U+FFFD (EF BF
  // BD) take its place.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD83D))), "\xEF\xBF\xBD");
}

// The length is asked of the VM itself, which shows that Java holds a true surrogate pair. JNI's
// own UTF functions use a modified UTF-8 that writes such a character as two three-byte halves, so
// plain UTF-8 cannot go through them unchanged.
TEST(JniStrings, EmojiSurvivesJava) {
  JNIEnv* env = Env();
  const std::string name = "Kids \xF0\x9F\xA7\xB8 room";
  LocalRef<jstring> text = ToJavaString(env, name);
  ASSERT_TRUE(text);
  EXPECT_EQ(env->GetStringLength(text.get()), 12);  // 10 chars + one surrogate pair
  EXPECT_EQ(FromJavaString(env, text.get()), name);
  // A null Java string reads as empty text, so the result alone does not tell null from "".
  EXPECT_EQ(FromJavaString(env, nullptr), "");
}

TEST_F(JniLayer, HostClassesAreFoundThroughTheAppClassLoader) {
  JNIEnv* env = Env();
  // As on a phone's native thread, plain FindClass does not see the app's classes...
  LocalRef<jclass> direct(env, env->FindClass("com/quill3d/player/QuillPlayerAgent"));
  EXPECT_FALSE(direct);
  // The failed lookup leaves a Java exception pending, and most JNI functions must not be called
  // until it is cleared.
  env->ExceptionClear();
  // ...the app's loader does, with dotted or slashed names.
  EXPECT_TRUE(FindAppClass(env, "com.quill3d.player.QuillPlayerAgent"));
  EXPECT_TRUE(FindAppClass(env, "com/quill3d/business/QuillBusiness"));
}

TEST_F(JniLayer, ReadsFieldsByNameWhateverTheirType) {
  const GlobalRef manager = EngineMgr();
  ASSERT_TRUE(manager);
  EXPECT_EQ(ReadBoolField(manager, "isDarkMode"), true);  // private boolean
  EXPECT_EQ(ReadStringField(manager, "mainBundlePath"), "/sdcard/quill/bundle \xF0\x9F\x8F\xA0");
  const std::optional<GlobalRef> proxy = ReadObjectField(manager, "androidProxy");
  // Two separate conditions: the optional says that the field could be read, the reference inside
  // it that the field was not null.
  ASSERT_TRUE(proxy && *proxy);
}

TEST_F(JniLayer, MissingOrMismatchedFieldsAreLoggedNotFatal) {
  // Capturing starts with the constructor, so the log object has to exist before the calls whose
  // errors are checked.
  LogCapture log;
  const GlobalRef manager = EngineMgr();
  EXPECT_FALSE(ReadField(manager, "noSuchField"));
  EXPECT_TRUE(log.HasError("Java field not found: noSuchField of com.quill3d.player.EngineMgr"));
  EXPECT_FALSE(ReadBoolField(manager, "mainBundlePath"));  // a String, not a flag
  // androidProxy exists, but as an instance field of the manager, so the static read must refuse
  // it with a message of its own instead of "not found".
  EXPECT_FALSE(ReadStaticField(FindAppClass(Env(), "com.quill3d.player.EngineMgr"), "androidProxy"));
  EXPECT_TRUE(log.HasError("Java field is not static: androidProxy"));
  EXPECT_FALSE(ReadField(GlobalRef(), "androidProxy"));
  EXPECT_FALSE(FindAppClass(Env(), "com.quill3d.player.NoSuchAgent"));
  EXPECT_TRUE(log.HasError("Java class com.quill3d.player.NoSuchAgent not found"));
  // The VM is still usable: no exception was left pending.
  EXPECT_EQ(ReadBoolField(manager, "isDarkMode"), true);
}

TEST_F(JniLayer, CallsByNameAndArgumentCount) {
  const GlobalRef proxy = *ReadObjectField(EngineMgr(), "androidProxy");
  // The texts are wrapped in std::string so that the value surely holds text; under older variant
  // rules a bare char pointer could pick the bool alternative.
  const JavaValue twoTexts[] = {std::string("id-1"), std::string("{\"a\":1}")};
  EXPECT_TRUE(CallVoid(proxy, "saveBuilding", twoTexts));
  const JavaValue oneText[] = {std::string("id-2")};
  EXPECT_TRUE(CallVoid(proxy, "refreshData", oneText));
  EXPECT_TRUE(CallVoid(proxy, "onEnterEditMode"));
  // The whole list is compared, so an extra, missing or reordered call fails too. A call without
  // arguments is recorded as its bare name, with no separator.
  EXPECT_EQ(quill::testing::HostCalls(),
            (std::vector<std::string>{"saveBuilding|id-1|{\"a\":1}", "refreshData|id-2", "onEnterEditMode"}));
}

TEST_F(JniLayer, CallsThatCannotRunAreLoggedAndDropped) {
  LogCapture log;
  const GlobalRef proxy = *ReadObjectField(EngineMgr(), "androidProxy");
  const JavaValue twoTexts[] = {std::string("id"), std::string("{}")};
  // The name is case-sensitive: "OnIconLongClick" exists, "onIconLongClick" does not.
  EXPECT_FALSE(CallVoid(proxy, "onIconLongClick", twoTexts));
  // The logged form is name/argument count, here 2 for the two texts.
  EXPECT_TRUE(log.HasError("No Java method fits the call: onIconLongClick/2"));
  EXPECT_TRUE(CallVoid(proxy, "OnIconLongClick", twoTexts));
  // Wrong argument count or kinds.
  EXPECT_FALSE(CallVoid(proxy, "refreshData", twoTexts));
  // The count of two fits saveBuilding, which took two texts above; only the kind of the first
  // value is wrong, so matching must look at kinds as well as the count.
  const JavaValue flagAndText[] = {true, std::string("{}")};
  EXPECT_FALSE(CallVoid(proxy, "saveBuilding", flagAndText));
  // A method that throws: the exception is cleared and reported, the next call works.
  quill::testing::ScriptHost("saveBuilding", "throw");
  EXPECT_FALSE(CallVoid(proxy, "saveBuilding", twoTexts));
  EXPECT_TRUE(log.HasError("Java call failed: saveBuilding/2"));
  EXPECT_TRUE(log.HasError("stand-in saveBuilding failed"));
  EXPECT_TRUE(CallVoid(proxy, "onExitEditMode"));
  EXPECT_FALSE(CallVoid(GlobalRef(), "onExitEditMode"));
}

TEST_F(JniLayer, WorkerThreadsAttachOnTheirOwn) {
  const GlobalRef proxy = *ReadObjectField(EngineMgr(), "androidProxy");
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    // i is captured by value because the loop changes it while workers run. proxy can be shared by
    // reference: it outlives the joins below, and a JNI global reference is valid on every thread,
    // unlike a local one.
    workers.emplace_back([&proxy, i] {
      for (int n = 0; n < 50; ++n) {
        const JavaValue args[] = {std::to_string(i), std::string("\xF0\x9F\x93\x9D")};
        // The result is not checked here; a dropped call shows up as a count below 200 (4 threads
        // times 50 calls).
        CallVoid(proxy, "printQuillLog", args);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  const std::vector<std::string> logs = quill::testing::HostCallsNamed("printQuillLog");
  ASSERT_EQ(logs.size(), 200u);
  // The expected record holds the text but not the thread number passed before it, so it does not
  // matter which worker came first.
  EXPECT_EQ(logs.front(), "printQuillLog|\xF0\x9F\x93\x9D");
}

TEST_F(JniLayer, AttachedThreadsAreDetachedWhenTheyEnd) {
  const GlobalRef threadClass = FindAppClass(Env(), "java.lang.Thread");
  // A Java int comes back in the int64_t alternative; std::get would throw on any other.
  const auto liveThreads = [&] { return std::get<int64_t>(*CallStaticMethod(threadClass, "activeCount")); };
  const int64_t before = liveThreads();
  int64_t during = 0;
  std::thread worker([&] { during = liveThreads(); });  // attaches this native thread
  // Joining first makes `during` safe to read and guarantees that the native thread has ended. A
  // thread that ended while still attached would stay in Java's count, and the last check would
  // see before + 1.
  worker.join();
  EXPECT_EQ(during, before + 1);
  EXPECT_EQ(liveThreads(), before);
}

}  // namespace
