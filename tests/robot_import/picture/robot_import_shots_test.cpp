// The robot import journey's screenshots (desktop.RobotImportJourney writes them, 540 x 1170, the
// popups' card from (24, 195) to (516, 975) counted from the top left): the robot list on its white
// card over the dimmed editor, the map grid with its previews and Generate disabled then enabled,
// the grid in the dark theme, and the editor with the imported floor and no popup left.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app_controller/picture/journey_shot.h"

namespace {

using quill::testing::Shot;

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_ROBOT_IMPORT_SHOTS", name); }

struct Rgb {
  double r = 0, g = 0, b = 0;
  double brightness() const { return (r + g + b) / 3; }
};

struct Box {
  int x0, y0, x1, y1;
};

Rgb Mean(const Shot& s, Box b) {
  Rgb m;
  int n = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x, ++n) {
      const unsigned char* p = s.at(x, y);
      m.r += p[0], m.g += p[1], m.b += p[2];
    }
  if (n) m.r /= n, m.g /= n, m.b /= n;
  return m;
}

double Share(const Shot& s, Box b, const std::function<bool(int, int, int)>& test) {
  int hit = 0, n = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x, ++n) {
      const unsigned char* p = s.at(x, y);
      if (test(p[0], p[1], p[2])) ++hit;
    }
  return n ? static_cast<double>(hit) / n : 0;
}

bool Dark(int r, int g, int b) { return std::max({r, g, b}) < 100; }
bool Light(int r, int g, int b) { return std::min({r, g, b}) > 225; }
bool Coloured(int r, int g, int b) { return std::max({r, g, b}) - std::min({r, g, b}) > 25; }
bool Accentish(int r, int g, int b) { return b > 180 && r < 90 && g > 100 && g < 170; }

const Box kCardBelowRows{60, 600, 480, 900};
const Box kBelowCard{40, 1000, 500, 1140};
const Box kRows{48, 285, 492, 452};
const Box kGenerate{100, 902, 440, 934};
const Box kSecondMark{451, 519, 471, 539};
const Box kFirstPreview{96, 345, 216, 498};
const Box kTitle{120, 215, 420, 255};

class ChooserShots : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"robot_list.png", "map_grid.png", "map_selected.png", "map_selected_dark.png", "imported.png"}) {
      shots.push_back(Load(name));
      ASSERT_TRUE(shots.back().pixels) << "run desktop.RobotImportJourney first (" << name << ")";
      ASSERT_EQ(shots.back().width, 540);
      ASSERT_EQ(shots.back().height, 1170);
    }
  }
  const Shot& list() const { return shots[0]; }
  const Shot& grid() const { return shots[1]; }
  const Shot& selected() const { return shots[2]; }
  const Shot& dark() const { return shots[3]; }
  const Shot& imported() const { return shots[4]; }
  std::vector<Shot> shots;
};

TEST_F(ChooserShots, TheRobotListIsAWhiteCardWithItsRowsOverTheDimmedEditor) {
  const Rgb card = Mean(list(), kCardBelowRows);
  EXPECT_GT(std::min({card.r, card.g, card.b}), 245) << card.r << " " << card.g << " " << card.b;
  const Rgb below = Mean(list(), kBelowCard);
  EXPECT_LT(below.brightness(), card.brightness() - 60) << below.brightness();
  // Two grey rows with dark names (the greyed row's text is lighter but still drawn).
  EXPECT_GT(Share(list(), kRows, Light), 0.5);
  EXPECT_GT(Share(list(), kRows, Dark), 0.005);
}

TEST_F(ChooserShots, TheGridShowsPreviewsAndGenerateWakesOnlyWithASelection) {
  EXPECT_GT(Share(grid(), kFirstPreview, Coloured), 0.2);
  // Disabled: the accent pill faded towards white; enabled: the accent itself.
  const Rgb off = Mean(grid(), kGenerate), on = Mean(selected(), kGenerate);
  EXPECT_GT(off.r, 100) << off.r;
  EXPECT_LT(on.r, 60) << on.r;
  EXPECT_GT(on.b, 180) << on.b;
  // The second map's mark turns to the accent when it is tapped.
  EXPECT_LT(Share(grid(), kSecondMark, Accentish), 0.05);
  EXPECT_GT(Share(selected(), kSecondMark, Accentish), 0.3);
}

TEST_F(ChooserShots, TheDarkThemeTurnsTheCardDarkWithWhiteText) {
  const Rgb card = Mean(dark(), {60, 820, 480, 870});
  EXPECT_NEAR(card.r, 0x1E, 14);
  EXPECT_NEAR(card.g, 0x21, 14);
  EXPECT_NEAR(card.b, 0x24, 14);
  EXPECT_GT(Share(dark(), kTitle, Light), 0.02);
  EXPECT_GT(Share(dark(), kFirstPreview, Coloured), 0.2);  // previews keep their colours
}

TEST_F(ChooserShots, AfterGenerateNoPopupIsLeftAndThePlanIsDrawn) {
  const Rgb below = Mean(imported(), kBelowCard);
  EXPECT_GT(below.brightness(), 200) << below.brightness();  // no dim left
  EXPECT_GT(Share(imported(), {30, 30, 510, 1140}, Dark), 0.002);  // wall lines
  EXPECT_LT(Share(imported(), kGenerate, Accentish), 0.05);
}

}  // namespace
