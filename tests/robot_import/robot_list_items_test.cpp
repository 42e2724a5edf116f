// The robot list's rows from the host's answers: robots only, offline and mapless robots marked,
// valid rows first, map answers in any order completing once; the map grid's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/host_fakes.h"
#include "robot_import/robot_list_items.h"

namespace quill::testing {
namespace {

// Plays the host's part for FetchChooseRobotListItems: a test starts a fetch, looks up the
// identifiers of the calls it made, then answers or fails them one by one. The device list has to
// be answered first, because the map calls it leads to are recorded only after that. What the
// callback received is kept in the fixture, so the completion count adds up over the fetches of
// one test while the rows and error are replaced. The sorting of maps is tested apart, without a
// host.
std::string Device(const std::string& id, const std::string& name, int type, int state) {
  return R"({"deviceID":")" + id + R"(","nickName":")" + name + R"(","deviceType":)" + std::to_string(type) +
         R"(,"state":)" + std::to_string(state) + "}";
}

class RobotListItemsTest : public HostTest {
 protected:
  // Answers the call with this identifier.
  void Answer(const std::string& id, const std::string& value) {
    NativeMethodCenter::OnApiOk(Ok(id, value));
    Drain();
  }
  // The code 3 in this payload is the one the failure test expects back from Error::Code().
  void Fail(const std::string& id) {
    NativeMethodCenter::OnApiError(Ok(id, R"({"code":3,"message":"host down"})"));
    Drain();
  }
  // Identifiers of the map-list calls so far, with the robot each asked about.
  std::vector<std::pair<std::string, std::string>> MapCalls() const {
    std::vector<std::pair<std::string, std::string>> out;
    // calls and identifiers run in parallel, so index i names the same call in both.
    for (size_t i = 0; i < business->calls.size(); ++i) {
      const std::string& c = business->calls[i];
      if (c.rfind("fetchRobotMapList|", 0) != 0) continue;
      const size_t at = c.find("\"deviceID\":\"");
      // The 12 is the length of the searched text "deviceID":" with its quotes, so the substring
      // runs from the first character of the ID up to its closing quote.
      out.emplace_back(business->identifiers[i], c.substr(at + 12, c.find('"', at + 12) - at - 12));
    }
    return out;
  }

  // A count, not a flag, so that a second completion of the same fetch shows.
  int completions = 0;
  std::vector<ChooseRobotListItem> items;
  std::optional<Error> error;
  RobotItemsCompletion Collect() {
    return [this](std::vector<ChooseRobotListItem> got, std::optional<Error> e) {
      ++completions;
      items = std::move(got);
      error = std::move(e);
    };
  }
};

TEST_F(RobotListItemsTest, RobotsOnlyOfflineAtOnceMapsInAnyOrderValidFirst) {
  FetchChooseRobotListItems(Collect());
  ASSERT_EQ(business->calls.size(), 1u);
  EXPECT_NE(business->calls[0].find("fetchAllDeviceList|"), std::string::npos);
  EXPECT_NE(business->calls[0].find("\"fromCacheOnly\":false"), std::string::npos);
  // Type 8 is kept as a robot and type 1 is left out. State 0 makes a robot offline, while states
  // 1 and 2 are both asked for maps, which leaves r1, r3 and r4.
  Answer(business->identifiers[0], R"({"devices":[)" + Device("lamp", "Lamp", 1, 2) + "," +
                                       Device("r1", "Robot1", 8, 2) + "," + Device("r2", "扫地机2", 8, 0) + "," +
                                       Device("r3", "Robot3", 8, 2) + "," + Device("r4", "Robot4", 8, 1) + "]}");
  const auto calls = MapCalls();
  ASSERT_EQ(calls.size(), 3u);  // the offline robot is not asked
  EXPECT_EQ(calls[0].second, "r1");
  EXPECT_NE(business->calls.back().find("\"needMapPreview\":false"), std::string::npos);
  // Answers come back last first; one fails, one is empty.
  Answer(calls[2].first, R"({"maps":[{"mapID":"a"}]})");
  Fail(calls[1].first);
  // Two of the three map calls are settled here, one of them by an error, and the fetch still
  // waits for the last.
  EXPECT_EQ(completions, 0);
  Answer(calls[0].first, R"({"maps":[]})");
  ASSERT_EQ(completions, 1);
  EXPECT_FALSE(error.has_value());
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].robotName, "Robot4");
  EXPECT_TRUE(items[0].isValid());
  for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(items[i].isValid()) << i;
  auto find = [&](const std::string& name) {
    return std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.robotName == name; });
  };
  // The failed call (Robot3) reads the same as the empty list (Robot1), and neither sets the
  // fetch's error.
  EXPECT_EQ(find("扫地机2")->invalidTips, "Offline");
  EXPECT_EQ(find("Robot1")->invalidTips, "No maps available");
  EXPECT_EQ(find("Robot3")->invalidTips, "No maps available");
  EXPECT_EQ(find("Robot3")->robot.ID(), "r3");
  // A late duplicate answer changes nothing.
  Answer(calls[0].first, R"({"maps":[{"mapID":"b"}]})");
  EXPECT_EQ(completions, 1);
}

TEST_F(RobotListItemsTest, FailureNoRobotAndAllOfflineCompleteAtOnce) {
  FetchChooseRobotListItems(Collect());
  Fail(business->identifiers[0]);
  ASSERT_EQ(completions, 1);
  EXPECT_TRUE(items.empty());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Code(), 3);

  FetchChooseRobotListItems(Collect());
  // The fake keeps the calls of earlier fetches, so the newest identifier is taken from the back.
  Answer(business->identifiers.back(), R"({"devices":[)" + Device("lamp", "Lamp", 1, 2) + "]}");
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(items.empty());
  EXPECT_FALSE(error.has_value());

  FetchChooseRobotListItems(Collect());
  Answer(business->identifiers.back(), "not json");
  EXPECT_EQ(completions, 3);
  EXPECT_TRUE(items.empty());

  FetchChooseRobotListItems(Collect());
  // With no robot online there is no map call to wait for, so the device answer alone completes
  // the fetch. An empty nickname still gets a row.
  Answer(business->identifiers.back(), R"({"devices":[)" + Device("r9", "", 8, 0) + "]}");
  ASSERT_EQ(completions, 4);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].invalidTips, "Offline");
}

TEST_F(RobotListItemsTest, LateAnswersToAGoneAskerAreDropped) {
  LivenessToken popup;
  // The handle is taken before the reset. Reset kills the handles given out so far, yet the token
  // itself can give out live ones afterwards.
  const auto handle = popup.Handle();
  FetchChooseRobotListItems([&, handle](std::vector<ChooseRobotListItem>, std::optional<Error>) {
    if (LivenessToken::Alive(handle)) ++completions;
  });
  popup.Reset();  // Back before the answer
  Answer(business->identifiers[0], R"({"devices":[)" + Device("r1", "R", 8, 0) + "]}");
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(LivenessToken::Alive(popup.Handle()));
}

TEST(RobotMapOrder, ByIdEachOnce) {
  std::vector<NativeRobotMap> maps(4);
  const char* ids[] = {"b", "a", "c", "a"};
  for (size_t i = 0; i < 4; ++i) {
    maps[i].mapID = ids[i];
    // The name holds the input position, which tells the two maps with ID "a" apart: "1" came
    // before "3".
    maps[i].mapName = std::to_string(i);
  }
  const auto sorted = SortedUniqueRobotMaps(maps);
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[0].mapID, "a");
  EXPECT_EQ(sorted[0].mapName, "1");  // the first of the repeated ID
  EXPECT_EQ(sorted[1].mapID, "b");
  EXPECT_EQ(sorted[2].mapID, "c");
  EXPECT_TRUE(SortedUniqueRobotMaps({}).empty());
}

}  // namespace
}  // namespace quill::testing
