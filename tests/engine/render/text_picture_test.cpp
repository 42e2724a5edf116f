// Shaped text as the renderer draws it (Mesa, headless): Arabic right to left in joined forms,
// colour emoji, a joined-emoji family as one glyph, CJK from its own font, rich-text colours on
// shaped runs.
#include <gtest/gtest.h>

#include <climits>

#include "engine/render/glyph_atlas.h"
#include "picture_support.h"

namespace engine::test {
namespace {

// Pixels that differ from the white background, and where they are.
struct Ink {
  int count = 0;
  int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
  double sumX = 0;
  int width() const { return count ? maxX - minX + 1 : 0; }
  double meanX() const { return count ? sumX / count : 0; }
  void Add(int x, int y) {
    ++count;
    sumX += x;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
};

bool IsReddish(Color32 c) { return c.r > 150 && c.g < 110 && c.b < 110; }
bool IsDark(Color32 c) { return Luma(c) < 140 && !IsReddish(c); }
// Clearly coloured: channels far apart (grey and black text are not).
bool IsColourful(Color32 c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 80; }

class TextPictureTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    if (HasFatalFailure()) return;
    TopDownCamera(5);
    renderer_->SetUiSource([this](Scene&, std::vector<UiCanvasDraw>& out) { out = canvases; });
  }
  // Draws runs left-aligned in the middle of the picture at `size` and returns the picture.
  RgbaImage Draw(std::vector<TextRun> runs, float size = 28) {
    UiDrawItem item;
    UiText text;
    text.runs = std::move(runs);
    text.fontSize = size;
    text.box = {4, 0, kSize - 8.0f, static_cast<float>(kSize)};
    text.anchor = TextAnchor::MiddleLeft;
    item.shape = text;
    canvases = {{false, nullptr, 0, {item}}};
    return Frame();
  }
  template <class F>
  static Ink InkOf(const RgbaImage& image, F pass) {
    Ink ink;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (pass(image.At(x, y))) ink.Add(x, y);
    return ink;
  }
  static Ink AnyInk(const RgbaImage& image) {
    return InkOf(image, [](Color32 c) { return Luma(c) < 235 || IsColourful(c); });
  }
  std::vector<UiCanvasDraw> canvases;
};

// "غرفة" (room): four letters that join into one word.
constexpr const char* kArabicFirst = "\u063A";         // غ
constexpr const char* kArabicRest = "\u0631\u0641\u0629";  // رفة

TEST_F(TextPictureTest, ArabicIsDrawnRightToLeftInJoinedForms) {
  // The first logical letter in red, through the rich-text tags (bold dropped): it must land at
  // the right of the word, still joined to the next letter across the colour change.
  const RgbaImage word =
      Draw(ParseRichText(std::string("<color=#ff0000>") + kArabicFirst + "</color><b>" + kArabicRest + "</b>", Color::black));
  const Ink first = InkOf(word, IsReddish), rest = InkOf(word, IsDark);
  ASSERT_GT(first.count, 20);
  ASSERT_GT(rest.count, 20);
  EXPECT_GT(first.meanX(), rest.meanX()) << "the first letter is drawn at the right end";
  EXPECT_GT(first.maxX, rest.maxX);
  const int joined = AnyInk(word).width();

  // The same letters drawn one by one take their isolated forms, which side by side are wider.
  int isolated = 0;
  for (const char* letter : {"\u063A", "\u0631", "\u0641", "\u0629"}) isolated += AnyInk(Draw({{letter, Color::black}})).width();
  EXPECT_LT(joined, isolated) << "joined forms are narrower than the isolated letters side by side";
}

TEST_F(TextPictureTest, EmojiKeepTheirColoursAndAFamilyIsOneGlyph) {
  // Drawn in black, a smiley still shows its own (yellow) colours.
  const RgbaImage smiley = Draw({{"\U0001F600", Color::black}});
  const Ink colourful = InkOf(smiley, IsColourful);
  EXPECT_GT(colourful.count, 100);
  const Ink one = AnyInk(smiley);

  // Man, woman, girl, boy joined by ZWJ: one glyph about one emoji wide, not four; drawn in red
  // it keeps its own (grey) colours, so it is the colour font's family glyph.
  const RgbaImage family = Draw({{"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", Color::red}});
  const Ink joined = AnyInk(family);
  EXPECT_GT(InkOf(family, [](Color32 c) { return Luma(c) < 235 && !IsReddish(c) && c.r < 235; }).count, 100);
  EXPECT_NEAR(joined.width(), one.width(), one.width() * 0.35) << "the family is drawn as one emoji";
}

TEST_F(TextPictureTest, CjkDrawsFromItsOwnFontAndRichColoursFollowTheShapedRuns) {
  const RgbaImage image = Draw({{"\u5BA2", Color::red}, {"\u5385 ok", Color::black}});  // 客 in red, 厅 ok in black
  const Ink ke = InkOf(image, IsReddish), rest = InkOf(image, IsDark);
  ASSERT_GT(ke.count, 40);
  ASSERT_GT(rest.count, 40);
  EXPECT_LT(ke.maxX, rest.meanX()) << "left to right: 客 before 厅";
  // Drawn by the CJK face: both glyphs come from WenQuanYi Micro Hei, and full width.
  const GlyphAtlas* atlas = renderer_->atlas();
  ASSERT_NE(atlas, nullptr);
  const auto shaped = atlas->fonts().Shape(U"\u5BA2\u5385");
  ASSERT_EQ(shaped->runs.size(), 1u);
  EXPECT_EQ(atlas->fonts().familyName(shaped->runs[0].glyphs[0].face), "WenQuanYi Micro Hei");
  EXPECT_GT(ke.width(), 28 * 0.7);
}

}  // namespace
}  // namespace engine::test
