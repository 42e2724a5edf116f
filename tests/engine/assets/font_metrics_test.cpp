#include "engine/assets/font_metrics.h"
#include "engine/assets/font_collection.h"
#include "engine/assets/freetype_font.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using Lines = std::vector<std::string>;

TEST(FixedAdvanceFont, MeasuresByCharacterCount) {
  const engine::FixedAdvanceFont font(0.5f, 1.25f);
  EXPECT_FLOAT_EQ(font.LineWidth("abcd", 40), 80);
  EXPECT_FLOAT_EQ(font.LineWidth("ab℃", 40), 60);  // one character, however many bytes
  EXPECT_FLOAT_EQ(font.LineHeight(40), 50);
  EXPECT_FLOAT_EQ(font.PreferredWidth("ab\nabcdef\nabc", 10), 30);
  EXPECT_FLOAT_EQ(font.PreferredHeight("ab\nabcdef\nabc", 10, 0), 3 * 12.5f);
}

TEST(FixedAdvanceFont, WrapsAtSpacesThenCjkThenInsideWords) {
  const engine::FixedAdvanceFont font(1.0f, 1.0f);  // one unit per character at size 1
  struct Case {
    const char* text;
    float width;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"", 5, {""}},
      {"hello world", 0, {"hello world"}},           // no box: no wrapping
      {"hello world", 11, {"hello world"}},          // fits exactly
      {"hello world", 8, {"hello", "world"}},        // breaks at the space, which is dropped
      {"a b c d", 3, {"a b", "c d"}},
      {"abcdefgh", 3, {"abc", "def", "gh"}},         // one long word breaks where it must
      {"客厅主卧室", 2, {"客厅", "主卧", "室"}},       // CJK breaks between any two characters
      {"Living 客厅", 8, {"Living 客", "厅"}},
      {"one\n\ntwo", 10, {"one", "", "two"}},
  };
  for (const auto& c : cases) EXPECT_EQ(font.WrapLines(c.text, 1, c.width), c.lines) << c.text << " @" << c.width;
  EXPECT_FLOAT_EQ(font.PreferredHeight("hello world", 1, 8), 2);
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(engine::DecodeUtf8("a\xC3\xA9" "b"), U"a\u00E9b");
  EXPECT_EQ(engine::DecodeUtf8("\xE2\x84\x83"), U"\u2103");           // ℃
  EXPECT_EQ(engine::DecodeUtf8("\xF0\x9F\x98\x80"), U"\U0001F600");
  EXPECT_EQ(engine::DecodeUtf8("a\xFF" "b"), U"a\uFFFDb");
  EXPECT_EQ(engine::DecodeUtf8("\xC3"), U"\uFFFD");                   // cut short at the end
  EXPECT_EQ(engine::DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");         // overlong '/'
  EXPECT_EQ(engine::DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // a surrogate
}

class FreeTypeFontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { font_ = engine::FreeTypeFont::LoadDefault().release(); }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }
  static engine::FreeTypeFont* font_;
};
engine::FreeTypeFont* FreeTypeFontTest::font_ = nullptr;

TEST_F(FreeTypeFontTest, LoadsTheWholeFallbackChain) {
  ASSERT_NE(font_, nullptr);
  ASSERT_EQ(font_->faceCount(), 3u);
  const engine::FontCollection& fonts = font_->fonts();
  EXPECT_EQ(fonts.familyName(0), "DejaVu Sans");
  EXPECT_EQ(fonts.familyName(1), "WenQuanYi Micro Hei");
  EXPECT_EQ(fonts.familyName(2), "Noto Color Emoji");
  EXPECT_FALSE(fonts.isColor(0));
  EXPECT_TRUE(fonts.isColor(2));
  const float lineHeight = font_->LineHeight(40);
  EXPECT_GT(lineHeight, 40);
  EXPECT_LT(lineHeight, 60);
}

TEST_F(FreeTypeFontTest, WidthsGrowWithTextAndSize) {
  ASSERT_NE(font_, nullptr);
  const float a = font_->LineWidth("Living", 40);
  const float b = font_->LineWidth("Living room", 40);
  EXPECT_GT(a, 0);
  EXPECT_GT(b, a);
  EXPECT_NEAR(font_->LineWidth("Living room", 80), 2 * b, 0.01f);
  EXPECT_LT(font_->LineWidth("iiii", 40), font_->LineWidth("WWWW", 40));  // proportional, not fixed
}

TEST_F(FreeTypeFontTest, FindsDegreeSignsAndCjkByFallback) {
  ASSERT_NE(font_, nullptr);
  for (char32_t c : {U'\u2103', U'\u2109', U'\u00B0', U'客', U'厅', U'卧'}) {
    EXPECT_TRUE(font_->HasGlyph(c)) << static_cast<uint32_t>(c);
    EXPECT_GT(font_->Advance(c, 40), 0) << static_cast<uint32_t>(c);
  }
  // CJK characters are full width: about one em each.
  EXPECT_NEAR(font_->Advance(U'客', 40), 40, 4);
  EXPECT_GT(font_->LineWidth("客厅客厅", 40), font_->LineWidth("客厅", 40));
  // A character no font has still takes the missing-glyph box's room.
  EXPECT_FALSE(font_->HasGlyph(U'\U000F0000'));
  EXPECT_GT(font_->Advance(U'\U000F0000', 40), 0);
}

// Shaping, as measured: the widths the widgets fit by are the shaped widths the renderer draws.
TEST_F(FreeTypeFontTest, MeasuresShapedClusters) {
  ASSERT_NE(font_, nullptr);
  const engine::FontCollection& fonts = font_->fonts();
  const std::u32string arabic = U"\u063A\u0631\u0641\u0629";  // "room", four joining letters
  const std::u32string family = U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
  struct Case {
    const char* name;
    std::u32string text;
    size_t clusters;
    const char* family;
    bool rightToLeft;
  };
  const std::vector<Case> cases = {
      {"latin", U"Living", 6, "DejaVu Sans", false},
      {"arabic", arabic, 4, "DejaVu Sans", true},
      {"cjk", U"\u5BA2\u5385", 2, "WenQuanYi Micro Hei", false},
      {"emoji", U"\U0001F600", 1, "Noto Color Emoji", false},
      {"zwj family", family, 1, "Noto Color Emoji", false},
      {"heart with emoji selector", U"\u2764\uFE0F", 1, "Noto Color Emoji", false},
      {"skin tone", U"\U0001F44D\U0001F3FD", 1, "Noto Color Emoji", false},
  };
  for (const Case& c : cases) {
    const auto shaped = fonts.Shape(c.text);
    size_t clusters = 0;
    for (const engine::CharAdvance& a : shaped->chars) clusters += a.clusterStart ? 1 : 0;
    EXPECT_EQ(clusters, c.clusters) << c.name;
    ASSERT_FALSE(shaped->runs.empty()) << c.name;
    EXPECT_EQ(fonts.familyName(shaped->runs[0].glyphs.at(0).face), c.family) << c.name;
    EXPECT_EQ((shaped->runs[0].level & 1) != 0, c.rightToLeft) << c.name;
    for (const auto& g : shaped->runs[0].glyphs) EXPECT_NE(g.index, 0u) << c.name << ": a missing glyph";
  }

  // Joined Arabic is narrower than its letters alone; its first letter is drawn rightmost.
  float isolated = 0;
  for (char32_t ch : arabic) isolated += fonts.AdvanceEm(ch);
  const auto word = fonts.Shape(arabic);
  std::vector<engine::PlacedGlyph> line;
  const float joined = fonts.VisualLine(*word, 0, arabic.size(), line);
  EXPECT_LT(joined, isolated * 0.95f);
  ASSERT_EQ(line.size(), 4u);
  EXPECT_EQ(line.back().glyph.cluster, 0u);
  EXPECT_NEAR(font_->LineWidth(engine::EncodeUtf8(arabic), 40), joined * 40, 1e-3f);

  // The family is one emoji wide, and a narrow box never splits it.
  const std::string familyUtf8 = engine::EncodeUtf8(family);
  EXPECT_NEAR(font_->LineWidth(familyUtf8, 40), font_->Advance(U'\U0001F468', 40), 0.5f);
  EXPECT_EQ(font_->WrapLines(familyUtf8 + familyUtf8, 40, 10), (Lines{familyUtf8, familyUtf8}));
}

TEST_F(FreeTypeFontTest, MixedDirectionsReorderByRun) {
  ASSERT_NE(font_, nullptr);
  const engine::FontCollection& fonts = font_->fonts();
  // "Room غرفة ok": the Arabic word reads right to left inside a left-to-right line.
  const std::u32string text = U"Room \u063A\u0631\u0641\u0629 ok";
  const auto shaped = fonts.Shape(text);
  std::vector<engine::PlacedGlyph> line;
  fonts.VisualLine(*shaped, 0, text.size(), line);
  std::vector<uint32_t> order;
  for (const auto& g : line) order.push_back(g.glyph.cluster);
  EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 3, 4, 8, 7, 6, 5, 9, 10, 11}));
  // An Arabic paragraph keeps a Latin word left to right inside it.
  const std::u32string rtl = U"\u063A\u0631\u0641\u0629 TV";
  std::vector<engine::PlacedGlyph> rtlLine;
  fonts.VisualLine(*fonts.Shape(rtl), 0, rtl.size(), rtlLine);
  order.clear();
  for (const auto& g : rtlLine) order.push_back(g.glyph.cluster);
  EXPECT_EQ(order, (std::vector<uint32_t>{5, 6, 4, 3, 2, 1, 0}));
}

TEST(FreeTypeFontLoad, SkipsFilesThatAreNotFonts) {
  assets_test::TempDir dir;
  const auto junk = dir.Write("junk.ttf", "not a font");
  assets_test::LogRecorder log;
  const std::vector<std::filesystem::path> none = {dir.path() / "missing.ttf", junk};
  EXPECT_EQ(engine::FreeTypeFont::Load(none), nullptr);
  EXPECT_TRUE(log.AnyContains("font not loaded: " + junk.string()));
  EXPECT_TRUE(log.AnyContains("no font loaded"));

  const std::vector<std::filesystem::path> some = {junk, engine::FreeTypeFont::DefaultFontFiles().front()};
  auto font = engine::FreeTypeFont::Load(some);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->faceCount(), 1u);
  EXPECT_FALSE(font->HasGlyph(U'客'));  // DejaVu alone has no CJK
}

}  // namespace
