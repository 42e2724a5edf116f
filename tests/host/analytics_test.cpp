// The analytics parameter text.
#include <gtest/gtest.h>

#include "engine/base/json_record.h"
#include "host/analytics.h"

namespace quill {
namespace {

// Feeds dictionaries through DictConvertToJson and compares the exact text, including the space
// after each colon and comma. The text is then parsed back as JSON unless it holds a bare enum
// word.
TEST(DictConvertToJson, Forms) {
  struct Case {
    AnalyticsDict dict;
    std::string want;
  };
  const std::vector<Case> cases = {
      {{}, "{}"},
      {{{"page", "main"}, {"btn", "refresh"}, {"time", 12}}, R"({"page": "main", "btn": "refresh", "time": 12})"},
      {{{"is_new_building", true}, {"floors", AnalyticsValue::RawJson(R"([{"a":1}])")}},
       R"({"is_new_building": true, "floors": [{"a":1}]})"},
      {{{"quality", AnalyticsValue::Enum("Medium")}, {"big", int64_t{1} << 40}, {"off", false}},
       R"({"quality": medium, "big": 1099511627776, "off": false})"},
      {{{"empty", ""}}, R"({"empty": ""})"},
      // Plain texts are escaped, and a text that merely starts with a bracket stays a text.
      {{{"name", "say \"hi\" \\ now"}}, R"({"name": "say \"hi\" \\ now"})"},
      {{{"typed", "[not json"}, {"obj", "{x"}}, R"({"typed": "[not json", "obj": "{x"})"},
  };
  for (const Case& c : cases) {
    const std::string text = ZentFARequest::DictConvertToJson(c.dict);
    EXPECT_EQ(text, c.want);
    // An Enum value is written in lower case and without quotes, so "Medium" comes out as medium,
    // which is not valid JSON. The row expecting that word is therefore compared as text only.
    if (c.want.find("medium") == std::string::npos) {
      EXPECT_TRUE(engine::json::Parse(text)) << text;
    }
  }
}

}  // namespace
}  // namespace quill
