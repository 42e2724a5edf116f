// The logger's records and the fuzzy text match.
#include <thread>

#include "host/host_fakes.h"
#include "services/string_utils.h"
#include "services/zent_logger.h"

namespace quill::testing {
namespace {

// Fixture that routes the logger's records into a recorder. GoogleTest builds a new fixture object
// for each test, so `events` starts empty and record counts and indexes begin at zero.
class Logger : public ::testing::Test {
 protected:
  void SetUp() override { MultiPlatformApiFactory::SetEngineBaseEventApi(events); }
  // The sink is set through a static call and would outlive the test; without this reset, later
  // tests would log into this fixture's recorder.
  void TearDown() override { MultiPlatformApiFactory::Reset(); }
  std::shared_ptr<RecordingEventApi> events = std::make_shared<RecordingEventApi>();
};

// Record i belongs to the i-th call, so adding or moving a call shifts the indexes below. The
// expected types are 0 for error, 1 for assertion, 2 for warning and 3 for plain log.
TEST_F(Logger, RecordsAndFormats) {
  ZentLogger::Log("SetStringLocalization");
  ZentLogger::LogFormat("FetchRoomList {0}", "id-1");
  // Plain Log does no formatting, so the placeholder must come through literally.
  ZentLogger::Log("FetchRoomList {0}");
  ZentLogger::LogErrorFormat(ZentLogTag::MethodCenter, "NativeMethodCenter OnApiError: {0}", "x");
  ZentLogger::LogWarning("w", ZentLogTag::Floor2D);
  ZentLogger::LogAssertionFormat(ZentLogTag::Common, "{0} and {{braces}} {1}", true, 3);
  ZentLogger::LogFormat("{1}", "only one");  // does not fit: sent as it stands
  ZentLogger::Log(true);
  ZentLogger::LogError(42, ZentLogTag::Floor2D);

  const auto raw = events->raw();
  // Stops the test here on a wrong count, since the lines below index up to 8.
  ASSERT_EQ(raw.size(), 9u);
  // Compares the raw text, which pins key order, the default tag and the empty trace as well as
  // the values.
  EXPECT_EQ(raw[0], R"({"type":3,"tag":"Common","message":"SetStringLocalization","trace":""})");
  const auto logs = events->logs();
  EXPECT_EQ(logs[1].request.message, "FetchRoomList id-1");
  EXPECT_EQ(logs[2].request.message, "FetchRoomList {0}");
  EXPECT_EQ(logs[3].request.type, 0);
  EXPECT_EQ(logs[3].request.tag, "MethodCenter");
  EXPECT_EQ(logs[3].request.message, "NativeMethodCenter OnApiError: x");
  EXPECT_EQ(logs[4].request.type, 2);
  EXPECT_EQ(logs[4].request.tag, "Floor2D");
  EXPECT_EQ(logs[5].request.type, 1);
  // The bool prints as "True" with a capital, and the doubled braces collapse to single ones.
  EXPECT_EQ(logs[5].request.message, "True and {braces} 3");
  EXPECT_EQ(logs[6].request.message, "{1}");
  EXPECT_EQ(logs[7].request.message, "True");
  EXPECT_EQ(logs[8].request.message, "42");
  EXPECT_EQ(logs[8].request.tag, "Floor2D");
  // Each record has its own fresh identifier.
  EXPECT_NE(logs[0].identifier, logs[1].identifier);
  EXPECT_EQ(logs[0].identifier.size(), 36u);
}

// Large texts (saved homes, host payloads) reach the record as a prefix and their size, and no
// message is longer than its bound; full payloads (the desktop's --verbose) carry everything.
TEST_F(Logger, PayloadsAndLongMessagesAreCutToTheirBoundWithTheirSize) {
  std::string home = "{\"floors\":[\"";
  while (home.size() < 2'700'000) home += "客厅 Living room, ";  // three-byte characters on the cut
  home += "\"]}";
  // Taken after the closing characters are appended, because the record must state the size of the
  // whole text.
  const std::string total = std::to_string(home.size()) + " bytes in all]";
  ZentLogger::LogFormat(ZentLogTag::Floor2D, "save json: {0}", LogPayload(home));
  ZentLogger::Log("floorPlanPath data " + home);  // a caller that did not mark its payload
  ZentLogger::LogFormat("small {0}", LogPayload("{}"));
  ZentLogger::SetFullPayloads(true);
  ZentLogger::LogFormat(ZentLogTag::Floor2D, "save json: {0}", LogPayload(home));
  ZentLogger::Log(home);
  // The switch is static, so leaving it on would carry over into later tests.
  ZentLogger::SetFullPayloads(false);

  const auto logs = events->logs();
  ASSERT_EQ(logs.size(), 5u);
  const std::string& payload = logs[0].request.message;
  // The 40 leaves room for the suffix: with a seven-digit size, "... [", the digits and " bytes in
  // all]" come to 26 bytes.
  EXPECT_LE(payload.size(), std::string("save json: ").size() + kLogPayloadPrefix + 40);
  EXPECT_EQ(payload.rfind("save json: {\"floors\":[\"客厅", 0), 0u);
  EXPECT_NE(payload.find("... [" + total), std::string::npos) << payload.substr(payload.size() - 60);
  const std::string& longMessage = logs[1].request.message;
  EXPECT_LE(longMessage.size(), kLogMessageLimit + 40);
  // The prefix "floorPlanPath data " is 19 bytes, and here the stated size is that of the whole
  // message, not of the payload alone.
  EXPECT_NE(longMessage.find("... [" + std::to_string(home.size() + 19) + " bytes in all]"), std::string::npos);
  // Cut at character boundaries: the records are valid UTF-8 (the JSON reader checks), and a
  // small payload is left whole.
  EXPECT_EQ(logs[2].request.message, "small {}");
  EXPECT_EQ(logs[3].request.message, "save json: " + home);
  EXPECT_EQ(logs[4].request.message, home);
  // é takes two bytes, so "héllo" has 6; a cut at 2 would split it, and the cut moves back to 1.
  EXPECT_EQ(ZentLogger::Abridged("héllo", 2), "h... [6 bytes in all]");  // not inside the é
}

TEST_F(Logger, DroppedWithoutASinkAndConsoleFamilyNeverSent) {
  MultiPlatformApiFactory::SetEngineBaseEventApi(nullptr);
  ZentLogger::Log("dropped");
  MultiPlatformApiFactory::SetEngineBaseEventApi(events);
  engine::SetConsoleEnabled(false);
  ZentLogger::DebugLog("console");
  ZentLogger::DebugLogFormat("console {0}", 1);
  ZentLogger::DebugLogError("console");
  ZentLogger::DebugLogWarning("console");
  ZentLogger::DebugLogAssertion("console");
  ZentLogger::LogException(ZentLogTag::Common, std::runtime_error("console"));
  engine::SetConsoleEnabled(true);
  // Covers both halves: "dropped" is not kept and replayed once a sink returns, and the six
  // console calls never reach the sink.
  EXPECT_TRUE(events->logs().empty());
}

TEST_F(Logger, AnyThreadMayLog) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      // `t` is captured by value because the loop changes it while the threads run.
      for (int i = 0; i < 100; ++i) ZentLogger::LogFormat("thread {0} record {1}", t, i);
    });
  for (auto& th : threads) th.join();
  // 8 threads times 100 records; the order between threads is left unchecked.
  EXPECT_EQ(events->logs().size(), 800u);
}

TEST(FuzzyMatch, InOrderIgnoringCase) {
  struct Case {
    // Optional, so that an absent text differs from an empty one: an empty target matches, an
    // absent one does not.
    std::optional<std::string_view> source, target;
    bool want;
  };
  // Each source character can be used once, so "aaa" fails on "aa"; "cb" fails on "abc" because no
  // b follows the c. Case is ignored beyond ASCII too, as Ä against ä shows.
  const Case cases[] = {
      {"Living Room", "lvr", true},  {"abc", "cb", false},         {"abc", "", true},
      {std::nullopt, "a", false},    {"abc", std::nullopt, false}, {"", "", true},
      {"", "a", false},              {"Kitchen", "KITCHEN", true}, {"aa", "aaa", false},
      {"ÄRGER Raum", "är", true},    {"客厅主卧", "厅卧", true},    {"客厅", "卧", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StringUtils::FuzzyMatch(c.source, c.target), c.want)
        << c.source.value_or("<none>") << " / " << c.target.value_or("<none>");
}

}  // namespace
}  // namespace quill::testing
