#include "services/global_localization.h"

#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "services/live_string_table.h"

namespace quill {
namespace {

TEST(GlobalLocalization, EnglishTableIsCompleteInDeclaredOrder) {
  const GlobalLocalization english;
  const auto fields = GlobalLocalization::Fields();
  ASSERT_EQ(fields.size(), 265u);
  std::set<std::string_view> names;
  for (const auto& field : fields) {
    EXPECT_TRUE(names.insert(field.name).second) << "duplicate " << field.name;
    EXPECT_FALSE((english.*field.text).empty()) << field.name;
  }
  EXPECT_EQ(fields.front().name, "editPage");
  EXPECT_EQ(fields[34].name, "OK");
  EXPECT_EQ(fields.back().name, "deviceIconOverlapToast");
  EXPECT_EQ(english.delete_, "Delete");
  EXPECT_EQ(english.addNewRoomWithCustomName, "Custom room \"{0}\"");
  EXPECT_EQ(english.succeed, "Success");
  // The JSON form keeps the declared order.
  const std::string json = english.ToJson();
  EXPECT_EQ(json.rfind("{\"editPage\":", 0), 0u);
  EXPECT_LT(json.find("\"delete\":\"Delete\""), json.find("\"OK\":\"OK\""));
}

TEST(GlobalLocalization, GetTextForKeyRules) {
  GlobalLocalization table;
  table.menuSplit.clear();
  const struct {
    std::optional<std::string_view> key;
    const char* text;
  } cases[] = {
      {"OK", "OK"},
      {"ok", "Text Not Found"},
      {"delete", "Delete"},
      {"delete_", "Text Not Found"},
      {"", "Err Key"},
      {std::nullopt, "Err Key"},
      {"menuSplit", "Err Key"},  // a field without text
      {"decorationDoubleBed", "Double Bed"},
  };
  for (const auto& c : cases) EXPECT_EQ(table.GetTextForKey(c.key), c.text) << (c.key ? *c.key : "(none)");
}

TEST(GlobalLocalization, HostTableReplacesOnlyTheKeysItHolds) {
  const auto table = GlobalLocalization::FromJson(R"({"OK":"好的","delete":"删除","menuSplit":null,"unknown":1})");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->OK, "好的");
  EXPECT_EQ(table->delete_, "删除");
  EXPECT_EQ(table->GetTextForKey("menuSplit"), "Err Key");
  EXPECT_EQ(table->cancel, "Cancel");
  EXPECT_EQ(table->roomShouldDeleteAlertFormat, "Delete {0}?");

  std::string error;
  for (const char* bad : {"not json", "[1,2]", R"({"OK":5})", R"({"OK":{"a":1}})", ""}) {
    EXPECT_FALSE(GlobalLocalization::FromJson(bad, &error).has_value()) << bad;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(error.empty(), false);
  // A written table reads back equal.
  const auto back = GlobalLocalization::FromJson(table->ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ToJson(), table->ToJson());
}

TEST(GlobalLocalization, ChineseTableKeepsEnglishWhereItHasNoText) {
  const GlobalLocalization chinese = GlobalLocalization::chineseLocalization();
  EXPECT_EQ(chinese.GetTextForKey("cancel"), "Cancel");
  EXPECT_EQ(chinese.ToJson().size(), GlobalLocalization().ToJson().size());
}

class LiveTable : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GlobalLocalization::Current();
    engine::SetConsoleEnabled(false);
  }
  void TearDown() override {
    engine::SetConsoleEnabled(true);
    GlobalLocalization::SetCurrent(saved_);
  }
  std::shared_ptr<const GlobalLocalization> saved_;
};

TEST_F(LiveTable, BadJsonKeepsTheCurrentTableAndLogs) {
  LiveStringTable& live = LiveStringTable::Instance();
  ASSERT_TRUE(live.SetFromJson(R"({"OK":"Okay"})"));
  EXPECT_EQ(GlobalLocalization::Current()->OK, "Okay");
  std::vector<std::string> errors;
  const int64_t hook = engine::AddLogHook([&](std::string_view m, std::string_view, engine::LogType t) {
    if (t == engine::LogType::Error) errors.emplace_back(m);
  });
  EXPECT_FALSE(live.SetFromJson("{\"OK\":"));
  engine::RemoveLogHook(hook);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(GlobalLocalization::Current()->OK, "Okay");
  GlobalLocalization::SetCurrent(nullptr);
  ASSERT_NE(GlobalLocalization::Current(), nullptr);
  EXPECT_EQ(GlobalLocalization::Current()->OK, "OK");
}

TEST_F(LiveTable, ReadersSeeWholeTablesWhileAHostThreadSwaps) {
  LiveStringTable live;
  std::thread host([&] {
    for (int i = 0; i < 300; ++i) {
      const std::string text = "v" + std::to_string(i);
      live.SetFromJson("{\"OK\":\"" + text + "\",\"cancel\":\"" + text + "\"}");
    }
  });
  for (int i = 0; i < 3000; ++i) {
    const auto table = live.Get();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->OK == "OK", table->cancel == "Cancel");  // never half of each
    if (table->OK != "OK") {
      EXPECT_EQ(table->OK, table->cancel);
    }
  }
  host.join();
  EXPECT_EQ(live.Get()->OK, "v299");
}

}  // namespace
}  // namespace quill
