// The pick-menu journey's screenshots (editor.PickMenuJourney writes them, 540 x 1170): the menu's
// surface in the theme's colour, 112 wide collapsed and 296 expanded (224 and 592 at the reference
// width), with readable content in each theme.
#include <gtest/gtest.h>

#include <string>

#include "../../app_controller/picture/journey_shot.h"

namespace {

using quill::testing::Shot;

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_PICK_SHOTS", name); }

bool Near(const unsigned char* p, int r, int g, int b) { return std::abs(p[0] - r) < 12 && std::abs(p[1] - g) < 12 && std::abs(p[2] - b) < 12; }
bool White(const unsigned char* p) { return Near(p, 255, 255, 255); }
bool DarkSurface(const unsigned char* p) { return Near(p, 0x1E, 0x21, 0x24); }

// Pixels in the menu's item column that stand out from the surface (text and icons).
int Ink(const Shot& s, bool dark) {
  int n = 0;
  for (int y = 300; y < 840; ++y)
    for (int x = 36; x < 124; ++x) {
      const unsigned char* p = s.at(x, y);
      const int lum = (p[0] + p[1] + p[2]) / 3;
      if (dark ? lum > 170 : lum < 90) ++n;
    }
  return n;
}

TEST(PickShots, SurfaceWidthAndInkPerThemeAndWidth) {
  struct Case {
    const char* name;
    bool dark, expanded;
  } cases[] = {
      {"pick_rooms.png", false, false},          {"pick_rooms_dark.png", true, false},
      {"pick_rooms_expanded.png", false, true},  {"pick_rooms_expanded_dark.png", true, true},
      {"pick_openings.png", false, false},       {"pick_openings_dark.png", true, false},
      {"pick_openings_expanded.png", false, true}, {"pick_openings_expanded_dark.png", true, true},
      {"pick_furniture.png", false, false},      {"pick_furniture_expanded.png", false, true},
      {"pick_furniture_dark.png", true, false},  {"pick_furniture_expanded_dark.png", true, true},
      {"pick_devices_dark.png", true, false},    {"pick_devices.png", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shot s = Load(c.name);
    ASSERT_TRUE(s.pixels) << "set QUILL_PICK_SHOTS to the journey's shots";
    ASSERT_EQ(s.width, 540);
    // Inside the menu's left margin (it starts at x 24, its items at 38).
    const unsigned char* inside = s.at(29, 700);
    EXPECT_TRUE(c.dark ? DarkSurface(inside) : White(inside)) << int(inside[0]) << "," << int(inside[1]) << "," << int(inside[2]);
    // Past the collapsed edge: the surface only when expanded (it ends at x 320).
    const unsigned char* wide = s.at(315, 700);
    const bool surface = c.dark ? DarkSurface(wide) : White(wide);
    EXPECT_EQ(surface, c.expanded) << int(wide[0]) << "," << int(wide[1]) << "," << int(wide[2]);
    // Under the navigation and target bars the column holds seven row titles of small text (about
    // 55 dark pixels each in the light theme); an empty or unreadable column has next to none.
    EXPECT_GT(Ink(s, c.dark), 300);
  }
}

}  // namespace
