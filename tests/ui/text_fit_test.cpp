// Fitting texts to their boxes, measured with the fixed-advance font (every character 0.5 em,
// lines 1.3 em apart) so each size can be worked out by hand: a word too wide for the box shrinks
// the text rather than breaking, lines lost below the box shrink it, and a pill widens to its text
// before its text shrinks.
#include "ui/text_fit.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/font_metrics.h"
#include "engine/widgets/graphic.h"
#include "ui/support/ui_test.h"

namespace quill::testing {
namespace {

TEST(TextFitTest, LargestSizeWithWholeWordsAndEveryLine) {
  const engine::FixedAdvanceFont font;
  struct Case {
    const char* text;
    int nominal;
    engine::Vector2 box;
    bool wrap;
    int fitted;
  };
  const Case cases[] = {
      // Fits as made: "Add" / "Furniture" is 162 wide, two lines 93.6 high.
      {"Add Furniture", 36, {176, 96}, true, 36},
      // Two lines of 36 would take 93.6 of 80: smaller until they fit (30: 78).
      {"Add Furniture", 36, {176, 80}, true, 30},
      // The hyphenated word is 16 characters: whole at 19 (152 of 153), never broken at 28.
      {"Floor-to-Ceiling Window", 28, {153, 78}, true, 19},
      // One line only: 8 characters in 73.
      {"Outdoors", 24, {73, 40}, false, 18},
      // Ideographs may break anywhere: four and two at 40 fit 80 x 160.
      {"\u4E3B\u5367\u5BA4\u548C\u513F\u7AE5", 40, {80, 160}, true, 40},
      // Explicit lines count: two lines of 40 need 104.
      {"Room\nType", 40, {200, 100}, true, 38},
      // Nothing fits: the floor.
      {"Bedroom", 40, {10, 10}, true, 16},
      {"", 40, {100, 60}, true, 40},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FittedFontSize(font, c.text, c.nominal, 16, c.box, c.wrap), c.fitted) << c.text;
    if (c.fitted > 16) {
      EXPECT_TRUE(TextFitsBox(font, c.text, static_cast<float>(c.fitted), c.box, c.wrap)) << c.text;
    }
  }
}

TEST(TextFitTest, WordBrokenAcrossLinesDoesNotFit) {
  const engine::FixedAdvanceFont font;
  // At 28 the engine's wrap breaks "Floor-to-Ceiling" inside the word: lines fit, the word does not.
  EXPECT_GT(font.WrapLines("Floor-to-Ceiling", 28, 152).size(), 1u);
  EXPECT_FALSE(TextFitsBox(font, "Floor-to-Ceiling", 28, {152, 400}, true));
  EXPECT_TRUE(TextFitsBox(font, "Floor to Ceiling", 28, {152, 400}, true));
}

class FitTextInBoxTest : public UiTest {};

// A chip widens to its text within its bounds; past its widest its text shrinks; a size the owner
// sets later is the new size shown when it fits.
TEST_F(FitTextInBoxTest, PillGrowsThenTextShrinks) {
  ui.defaultFont = std::make_shared<engine::FixedAdvanceFont>();
  engine::RectTransform& pill = Ui("Pill", nullptr, {88, 80});
  engine::RectTransform& label = Ui("Title", &pill.gameObject());
  label.SetAnchors({0, 0}, {1, 1});
  label.SetSizeDelta({-32, 0});
  auto& text = label.gameObject().AddComponent<engine::Text>();
  text.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  text.SetFontSize(32);
  text.SetText("Room");  // 64 wide: 96 with the padding
  FitTextInBox& fit = FitInBox(text);
  fit.grow = &pill.gameObject();
  fit.growPadding = 32;
  fit.growMin = 88;
  fit.growMax = 160;
  Frame();
  EXPECT_FLOAT_EQ(pill.rect().width, 96);
  EXPECT_EQ(text.fontSize(), 32);

  text.SetText("Custom Room");  // 176 + 32 wanted: held at 160, so 128 for 11 characters
  Frame();
  EXPECT_FLOAT_EQ(pill.rect().width, 160);
  EXPECT_EQ(text.fontSize(), 23);
  EXPECT_EQ(fit.nominalSize(), 32);

  text.SetText("Doors");
  Frame();
  EXPECT_FLOAT_EQ(pill.rect().width, 112);
  EXPECT_EQ(text.fontSize(), 32);
}

}  // namespace
}  // namespace quill::testing
