/*
 * Feeds JSON text to ParseMaterialRecord and checks the record or the error that comes back. A
 * full text must land in the matching fields, an empty object must yield usable defaults, and a
 * value of the wrong type must give no record but an error text that holds the key. Hex colours
 * are also tested on their own.
 */
#include "engine/assets/material_record.h"

#include <gtest/gtest.h>

namespace {

TEST(MaterialRecord, ReadsEveryPropertyKind) {
  const auto record = engine::ParseMaterialRecord(R"({
    "shader": "Quill/DashLine", "color": "#FF000080", "renderQueue": 3100,
    "floats": {"_DashLength": 0.1, "_DashGap": 2}, "ints": {"_Mode": 1},
    "vectors": {"_DashDir": [1, 0]}, "colors": {"_Edge": "#00FF00"}, "keywords": ["DASHED"]})");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->shader, "Quill/DashLine");
  EXPECT_FLOAT_EQ(record->color[0], 1);
  // The last two hex digits are alpha: 0x80 is 128, so 128 / 255, about 0.502.
  EXPECT_NEAR(record->color[3], 128 / 255.0f, 1e-6);
  EXPECT_EQ(record->renderQueue, 3100);
  EXPECT_FLOAT_EQ(record->floats.at("_DashLength"), 0.1f);
  EXPECT_FLOAT_EQ(record->floats.at("_DashGap"), 2);
  EXPECT_EQ(record->ints.at("_Mode"), 1);
  // Two numbers are padded with zeros to four; five are refused, as the _V case below shows.
  EXPECT_EQ(record->vectors.at("_DashDir"), (std::array<float, 4>{1, 0, 0, 0}));
  EXPECT_EQ(record->colors.at("_Edge"), (engine::Rgba{0, 1, 0, 1}));
  EXPECT_EQ(record->keywords, std::vector<std::string>{"DASHED"});
}

TEST(MaterialRecord, EmptyRecordTakesDefaults) {
  const auto record = engine::ParseMaterialRecord("{}");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->shader, "Quill/Standard");
  EXPECT_EQ(record->color, (engine::Rgba{1, 1, 1, 1}));
  EXPECT_EQ(record->renderQueue, 2000);
}

TEST(MaterialRecord, WrongTypesFailNamingTheKey) {
  struct Case {
    const char* json;
    const char* key;
  };
  for (const Case& c : {Case{"[]", "not a JSON object"}, Case{R"({"color": "red"})", "color"},
                        Case{R"({"color": "#12345"})", "color"}, Case{R"({"floats": {"_A": "x"}})", "floats._A"},
                        Case{R"({"ints": {"_M": 1.5}})", "ints._M"}, Case{R"({"vectors": {"_V": [1, 2, 3, 4, 5]}})", "vectors._V"},
                        Case{R"({"keywords": [1]})", "keywords"}, Case{R"({"renderQueue": "x"})", "renderQueue"}}) {
    std::string error;
    EXPECT_FALSE(engine::ParseMaterialRecord(c.json, &error).has_value()) << c.json;
    // A substring search, so the wording around the key may change; nested keys carry their group,
    // as in "floats._A".
    EXPECT_NE(error.find(c.key), std::string::npos) << c.json << " -> " << error;
  }
}

TEST(HexColor, AcceptsOnlyHashedSixOrEightDigits) {
  EXPECT_EQ(engine::ParseHexColor("#0088E3"), (engine::Rgba{0, 0x88 / 255.0f, 0xE3 / 255.0f, 1}));
  EXPECT_EQ(engine::ParseHexColor("#FFFFFF99")->at(3), 0x99 / 255.0f);
  // "#+1+1+1" has the right length, but a sign is no hex digit, though common number parsers
  // accept one.
  for (const char* bad : {"0088E3", "#0088E", "#0088E3F", "#GG88E3", "", "#+1+1+1"})
    EXPECT_FALSE(engine::ParseHexColor(bad).has_value()) << bad;
}

}  // namespace
