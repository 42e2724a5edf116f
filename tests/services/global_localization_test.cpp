/*
 * Checks the table of user-visible texts, its lookup by key, its JSON form and the way a new table
 * replaces the current one. A table starts out in English, and parsing JSON lays the host's texts
 * over it. The field list pairs each JSON key with a member pointer, which lets the tests walk
 * whole tables without naming members. The later tests swap the process-wide table and a live
 * table, including from a second thread, so their fixture saves the current table and restores it.
 */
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
  ASSERT_EQ(fields.size(), 268u);  // the host's 265, then the module's own
  std::set<std::string_view> names;
  for (const auto& field : fields) {
    // insert reports false for a name already in the set, which is how a repeated key is caught.
    EXPECT_TRUE(names.insert(field.name).second) << "duplicate " << field.name;
    EXPECT_FALSE((english.*field.text).empty()) << field.name;
  }
  EXPECT_EQ(fields.front().name, "editPage");
  EXPECT_EQ(fields[34].name, "OK");
  // Indices start at 0, so 264 is the last of the host's 265 fields, and what follows belongs to
  // the module.
  EXPECT_EQ(fields[264].name, "deviceIconOverlapToast");
  EXPECT_EQ(fields.back().name, "savedHomeCopyKeptFormat");
  // delete is a C++ keyword, so the member carries an underscore, while the key in JSON and in
  // lookups stays "delete".
  EXPECT_EQ(english.delete_, "Delete");
  EXPECT_EQ(english.addNewRoomWithCustomName, "Custom room \"{0}\"");
  EXPECT_EQ(english.succeed, "Success");
  // The JSON form keeps the declared order.
  const std::string json = english.ToJson();
  // rfind with position 0 can match only at the start, so this tests the prefix of the JSON text.
  EXPECT_EQ(json.rfind("{\"editPage\":", 0), 0u);
  EXPECT_LT(json.find("\"delete\":\"Delete\""), json.find("\"OK\":\"OK\""));
}

// Two fallbacks are kept apart: a key that names no field gives "Text Not Found", while an absent
// key, an empty key or a field with no text gives "Err Key". Matching is case-sensitive, so "ok"
// does not find "OK".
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
  // Three cases meet here: null empties a known field, a key left out keeps its English text, and
  // an unknown key is ignored even though its value is a number.
  const auto table = GlobalLocalization::FromJson(R"({"OK":"好的","delete":"删除","menuSplit":null,"unknown":1})");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->OK, "好的");
  EXPECT_EQ(table->delete_, "删除");
  EXPECT_EQ(table->GetTextForKey("menuSplit"), "Err Key");
  EXPECT_EQ(table->cancel, "Cancel");
  EXPECT_EQ(table->roomShouldDeleteAlertFormat, "Delete {0}?");

  std::string error;
  // A known key must hold a string or null. A number or an object there rejects the whole input,
  // as do a top-level array and empty text.
  for (const char* bad : {"not json", "[1,2]", R"({"OK":5})", R"({"OK":{"a":1}})", ""}) {
    EXPECT_FALSE(GlobalLocalization::FromJson(bad, &error).has_value()) << bad;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(error.empty(), false);
  // A written table reads back equal.
  const auto back = GlobalLocalization::FromJson(table->ToJson());
  ASSERT_TRUE(back);
  // Keys missing from the JSON would come back in English, so equality also shows that the emptied
  // menuSplit was written out and not dropped.
  EXPECT_EQ(back->ToJson(), table->ToJson());
}

// Whether the text holds a character of the CJK Unified Ideographs block (U+4E00 to U+9FFF).
bool HasChineseCharacter(const std::string& text) {
  // In UTF-8 the block runs from E4 B8 80 to E9 BF BF, so the lead byte decides, except that E4
  // also needs a second byte of at least B8. For example, 取 is E5 8F 96 and matches on E5.
  // Continuation bytes lie between 80 and BF, so stepping one byte at a time cannot mistake one
  // for a lead byte. Writing i + 2 < size avoids unsigned wraparound on short texts.
  for (size_t i = 0; i + 2 < text.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(text[i]), b1 = static_cast<unsigned char>(text[i + 1]);
    if (b0 >= 0xE4 && b0 <= 0xE9 && (b0 != 0xE4 || b1 >= 0xB8)) return true;
  }
  return false;
}

TEST(GlobalLocalization, ChineseTableHasChineseTextsAndKeepsEnglishForTheRest) {
  const GlobalLocalization chinese = GlobalLocalization::chineseLocalization();
  const GlobalLocalization english;
  const std::pair<const char*, const char*> sample[] = {
      {"cancel", "取消"},
      {"confirm", "确认"},
      {"save", "保存"},
      {"loading", "加载中..."},
      {"roomShouldDeleteAlertFormat", "删除{0}？"},
      {"breakThroughWall", "合并{0}和{1}？"},
      {"checkFloorRoomEmptyErrorFormat", "[{0}] 未添加房间，无法保存。"},
      {"addNewRoomWithCustomName", "自定义房间“{0}”"},
      {"menuFlipHorizontal", "水平翻转"},
      {"decorationBabyCrib", "婴儿床"},
      {"GuideListTitle", "入门指南"},
      {"Guide3DDashboardBubble", "点击设备图标可开关设备。\n长按查看设备详情。"},
      {"switchRenderTitle", "显示质量"},
      {"menuType", "房间类型"},
      {"chooseafloor", "选择楼层"},
  };
  for (const auto& [key, text] : sample) EXPECT_EQ(chinese.GetTextForKey(key), text) << key;
  // Fragments joined with other texts, the onboarding pages and the scale note stay English.
  for (const char* key : {"robotAutoMatch", "robotAutoMatchAnd", "floorScaleTipSubTitle", "GuideDrawRobotPage1Title",
                          "loadLUVHighToastTitle"})
    EXPECT_EQ(chinese.GetTextForKey(key), english.GetTextForKey(key)) << key;

  size_t translated = 0;
  std::set<std::string> placeholdersLost;
  for (const auto& field : GlobalLocalization::Fields()) {
    const std::string& zh = chinese.*field.text;
    const std::string& en = english.*field.text;
    // A text equal to the English one counts as not translated and skips the checks below.
    if (zh == en) continue;
    ++translated;
    EXPECT_TRUE(HasChineseCharacter(zh)) << field.name << ": " << zh;
    // The screens fill {0} and {1}: a translation keeps every placeholder its English text has.
    for (const char* mark : {"{0}", "{1}"})
      if ((en.find(mark) == std::string::npos) != (zh.find(mark) == std::string::npos))
        placeholdersLost.insert(std::string(field.name));
  }
  // The bounds leave room for single texts to change, yet catch a table that is mostly English or
  // one that translates the texts meant to stay English.
  EXPECT_GE(translated, 180u);
  EXPECT_LE(translated, 230u);
  // The message is evaluated only when the check fails, so begin() is not dereferenced on an empty
  // set.
  EXPECT_TRUE(placeholdersLost.empty()) << *placeholdersLost.begin();
  // A fresh English table each time; the Chinese one is complete and reads back.
  const auto back = GlobalLocalization::FromJson(chinese.ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ToJson(), chinese.ToJson());
}

// The current table is shared by the whole process. Holding the saved pointer keeps the old table
// alive while a test installs others, and TearDown puts it back.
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
  // The hook captures a local vector by reference, so it has to be removed before the test
  // returns.
  const int64_t hook = engine::AddLogHook([&](std::string_view m, std::string_view, engine::LogType t) {
    if (t == engine::LogType::Error) errors.emplace_back(m);
  });
  EXPECT_FALSE(live.SetFromJson("{\"OK\":"));
  engine::RemoveLogHook(hook);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(GlobalLocalization::Current()->OK, "Okay");
  // Setting null does not leave readers without a table: the built-in English one takes over, so
  // OK reads "OK" and no longer "Okay".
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
    // The pointer is fetched once per pass, so both fields are read from the same table even if
    // the host thread swaps in between.
    const auto table = live.Get();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->OK == "OK", table->cancel == "Cancel");  // never half of each
    if (table->OK != "OK") {
      // Each swap gives both keys the same text, so differing values would mean a mix of two
      // updates.
      EXPECT_EQ(table->OK, table->cancel);
    }
  }
  // Joining first guarantees that the last swap, i = 299, is done before the final check.
  host.join();
  EXPECT_EQ(live.Get()->OK, "v299");
}

}  // namespace
}  // namespace quill
