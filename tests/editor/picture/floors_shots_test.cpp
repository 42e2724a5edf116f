// The floors journey's screenshots (desktop.FloorsAndRoomsJourney writes them), light and dark:
// the floor list's current row in its select colour and the popup surface of the theme, the
// edit mode's delete marks, the current row dragged below the other and left there, the swiped
// row's red delete button, the add-floor panel's three
// grouped choices, the copy list's tick and done button, the name panel's selected custom row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "../../app_controller/picture/journey_shot.h"

namespace {

using quill::testing::Shot;

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_FLOORS_SHOTS", name); }

bool Near(const unsigned char* p, int r, int g, int b, int tolerance = 14) {
  return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}
bool Accent(const unsigned char* p) { return p[0] < 40 && p[1] > 110 && p[1] < 160 && p[2] > 200; }  // #0088E3
bool Danger(const unsigned char* p) { return p[0] > 200 && p[1] < 100 && p[2] < 110; }               // #E5484D

// Pixels matching `match` in the rectangle (x0, y0)-(x1, y1), as fractions of the shot.
int Count(const Shot& s, float x0, float y0, float x1, float y1, const std::function<bool(const unsigned char*)>& match) {
  int n = 0;
  for (int y = static_cast<int>(y0 * s.height); y < static_cast<int>(y1 * s.height); ++y)
    for (int x = static_cast<int>(x0 * s.width); x < static_cast<int>(x1 * s.width); ++x) n += match(s.at(x, y));
  return n;
}

TEST(FloorsShots, FloorListLightAndDark) {
  const Shot light = Load("floor_list_light.png"), dark = Load("floor_list_dark.png");
  ASSERT_TRUE(light.pixels && dark.pixels) << "run desktop.FloorsAndRoomsJourney first";
  // The popup card at the top: white in light, #1E2124 in dark.
  EXPECT_GT(Count(light, 0.16f, 0.09f, 0.84f, 0.12f, [](auto p) { return Near(p, 255, 255, 255, 3); }), 500);
  EXPECT_GT(Count(dark, 0.16f, 0.09f, 0.84f, 0.12f, [](auto p) { return Near(p, 0x1E, 0x21, 0x24, 6); }), 500);
  // The current (only) row: the select background, cyan over the card, and its name in blue.
  EXPECT_GT(Count(light, 0.18f, 0.14f, 0.6f, 0.18f, [](auto p) { return p[2] > 230 && p[1] > 220 && p[0] < 225; }), 1000);
  EXPECT_GT(Count(light, 0.18f, 0.14f, 0.4f, 0.18f, [](auto p) { return p[0] < 60 && p[2] > 180; }), 20);
  EXPECT_GT(Count(dark, 0.18f, 0.14f, 0.4f, 0.18f, [](auto p) { return p[0] < 60 && p[2] > 180; }), 20);
  // No delete button shows behind a row at rest.
  EXPECT_EQ(Count(light, 0.6f, 0.14f, 0.85f, 0.18f, Danger), 0);
}

TEST(FloorsShots, EditModeAndSwipedRow) {
  for (const char* theme : {"light", "dark"}) {
    SCOPED_TRACE(theme);
    const Shot edit = Load(std::string("floor_list_edit_") + theme + ".png");
    const Shot swiped = Load(std::string("floor_list_swiped_") + theme + ".png");
    ASSERT_TRUE(edit.pixels && swiped.pixels);
    // Edit mode: red delete marks at the rows' left, none at the right.
    EXPECT_GT(Count(edit, 0.17f, 0.13f, 0.27f, 0.23f, Danger), 40);
    EXPECT_EQ(Count(edit, 0.6f, 0.13f, 0.85f, 0.23f, Danger), 0);
    // Swiped: the top row's delete button uncovered at the right.
    EXPECT_GT(Count(swiped, 0.66f, 0.14f, 0.84f, 0.18f, Danger), 300);
  }
}

TEST(FloorsShots, TheCurrentRowDraggedBelowTheOther) {
  for (const char* theme : {"light", "dark"}) {
    SCOPED_TRACE(theme);
    for (const char* stage : {"reordering", "reordered"}) {
      SCOPED_TRACE(stage);
      const Shot shot = Load(std::string("floor_list_") + stage + "_" + theme + ".png");
      ASSERT_TRUE(shot.pixels);
      // The current floor's blue name left the top row for the second (under the finger while
      // the drag lasts, in the bottom slot once lifted); the other floor took the top row.
      auto blueName = [](auto p) { return p[0] < 60 && p[2] > 180; };
      EXPECT_EQ(Count(shot, 0.18f, 0.142f, 0.45f, 0.176f, blueName), 0);
      EXPECT_GT(Count(shot, 0.18f, 0.186f, 0.45f, 0.22f, blueName), 20);
    }
  }
}

TEST(FloorsShots, AddFloorPanelCopyListAndNamePanel) {
  for (const char* theme : {"light", "dark"}) {
    SCOPED_TRACE(theme);
    const bool dark = std::string(theme) == "dark";
    const Shot add = Load(std::string("add_floor_") + theme + ".png");
    const Shot copy = Load(std::string("copy_list_") + theme + ".png");
    const Shot name = Load(std::string("name_panel_") + theme + ".png");
    ASSERT_TRUE(add.pixels && copy.pixels && name.pixels);
    // Three grouped choice rows in the centred card (#F4F5F7, dark #121416), one above another.
    int bands = 0;
    bool inside = false;
    for (int y = add.height / 3; y < add.height * 2 / 3; ++y) {
      const bool grouped = dark ? Near(add.at(add.width * 3 / 4, y), 0x12, 0x14, 0x16, 4) : Near(add.at(add.width * 3 / 4, y), 0xF4, 0xF5, 0xF7, 3);
      if (grouped && !inside) ++bands;
      inside = grouped;
    }
    EXPECT_EQ(bands, 3);
    // The copy list: the preselected row's tick and the accent done button.
    EXPECT_GT(Count(copy, 0.75f, 0.36f, 0.9f, 0.43f, Accent), 100);
    EXPECT_GT(Count(copy, 0.1f, 0.7f, 0.9f, 0.78f, Accent), 5000);
    // The name panel: the custom row's tick next to the typed name.
    EXPECT_GT(Count(name, 0.75f, 0.25f, 0.92f, 0.31f, Accent), 100);
  }
}

TEST(FloorsShots, NamePanelSuggestionsAndChips) {
  for (const char* theme : {"light", "dark"}) {
    SCOPED_TRACE(theme);
    const bool dark = std::string(theme) == "dark";
    const Shot s = Load(std::string("name_suggestions_") + theme + ".png");
    ASSERT_TRUE(s.pixels);
    auto grouped = [dark](const unsigned char* p) { return dark ? Near(p, 0x12, 0x14, 0x16, 4) : Near(p, 0xF4, 0xF5, 0xF7, 3); };
    // The selected custom row's tick, then the host room's row (grouped, no tick).
    EXPECT_GT(Count(s, 0.75f, 0.25f, 0.92f, 0.31f, Accent), 100);
    EXPECT_GT(Count(s, 0.1f, 0.36f, 0.7f, 0.39f, grouped), 2000);
    EXPECT_EQ(Count(s, 0.75f, 0.35f, 0.92f, 0.40f, Accent), 0);
    // The chips: several lines of grouped pills under the suggestions.
    int lines = 0;
    bool inside = false;
    for (int y = static_cast<int>(0.41f * s.height); y < static_cast<int>(0.7f * s.height); ++y) {
      int n = 0;
      for (int x = s.width / 10; x < s.width * 9 / 10; ++x) n += grouped(s.at(x, y));
      const bool chipRow = n > s.width / 5;
      if (chipRow && !inside) ++lines;
      inside = chipRow;
    }
    EXPECT_GE(lines, 5);
  }
}

}  // namespace
