// The new-user journey's screenshots (editor.NewUserGuidesJourney writes them): guide pages with a
// moving clip, the unit page, both option lists, the check list, the guide list and the hint card,
// light and dark.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../app_controller/picture/journey_shot.h"

namespace {

using quill::testing::Shot;

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_GUIDE_SHOTS", name); }

bool Accent(const unsigned char* p) { return p[0] < 40 && p[1] > 110 && p[1] < 160 && p[2] > 200; }  // #0088E3
bool Critical(const unsigned char* p) { return p[0] > 200 && p[1] < 120 && p[2] < 120; }             // #E5484D
bool Near(const unsigned char* p, int rgb, int tolerance = 6) {
  return std::abs(p[0] - ((rgb >> 16) & 0xFF)) <= tolerance && std::abs(p[1] - ((rgb >> 8) & 0xFF)) <= tolerance &&
         std::abs(p[2] - (rgb & 0xFF)) <= tolerance;
}

int Count(const Shot& s, bool (*test)(const unsigned char*), int y0 = 0, int y1 = -1) {
  if (y1 < 0) y1 = s.height;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < s.width; ++x) n += test(s.at(x, y));
  return n;
}

TEST(GuideShots, GuidePagesShowTheirClipMovingAndTheMainButton) {
  const Shot a = Load("guide2-a.png"), b = Load("guide2-b.png"), first = Load("guide1.png");
  ASSERT_TRUE(a.pixels && b.pixels && first.pixels) << "run editor.NewUserGuidesJourney first";
  // The page's surface is white in the light theme, the main button accent at the bottom.
  EXPECT_TRUE(Near(a.at(a.width / 2, a.height * 3 / 4), 0xFFFFFF));
  EXPECT_GT(Count(a, Accent, a.height * 8 / 10), a.width * 20);
  // The media box (upper third) differs between the two shots: the clip plays.
  int changed = 0;
  for (int y = a.height / 10; y < a.height * 4 / 10; ++y)
    for (int x = 0; x < a.width; ++x)
      for (int c = 0; c < 3; ++c) changed += std::abs(a.at(x, y)[c] - b.at(x, y)[c]) > 24;
  EXPECT_GT(changed, 50) << "the clip did not move between the shots";
  // The first page's image is drawn in the media box: not all one colour there.
  int inked = 0;
  for (int y = first.height / 10; y < first.height * 4 / 10; ++y)
    for (int x = 0; x < first.width; ++x) inked += !Near(first.at(x, y), 0xFFFFFF, 12) && !Near(first.at(x, y), 0xF4F5F7, 6);
  EXPECT_GT(inked, 200);
}

TEST(GuideShots, UnitPageTicksOneChoice) {
  for (const char* name : {"unit.png", "unit-dark.png"}) {
    SCOPED_TRACE(name);
    const Shot s = Load(name);
    ASSERT_TRUE(s.pixels);
    // One tick (accent) in the choice rows' band, plus the Done button at the bottom.
    const int ticks = Count(s, Accent, s.height / 12, s.height / 4);
    EXPECT_GT(ticks, 100);
    EXPECT_GT(Count(s, Accent, s.height * 8 / 10), s.width * 20);
  }
  EXPECT_TRUE(Near(Load("unit-dark.png").at(10, 600), 0x1E2124));
}

TEST(GuideShots, ListsCheckListGuideListAndCard) {
  for (const char* name : {"render-list.png", "iconsize-list.png", "render-list-dark.png", "iconsize-list-dark.png"}) {
    SCOPED_TRACE(name);
    const Shot s = Load(name);
    ASSERT_TRUE(s.pixels);
    EXPECT_GT(Count(s, Accent), 200) << "the ticked row";
  }
  const Shot light = Load("render-list.png"), dark = Load("render-list-dark.png");
  EXPECT_TRUE(Near(light.at(light.width / 2, light.height * 6 / 10), 0xFFFFFF));
  EXPECT_TRUE(Near(dark.at(dark.width / 2, dark.height * 6 / 10), 0x2D2D30));  // the arrow's grey: the list points
  for (const char* name : {"check-list.png", "check-list-dark.png"}) {
    SCOPED_TRACE(name);
    const Shot s = Load(name);
    ASSERT_TRUE(s.pixels);
    EXPECT_GT(Count(s, Critical), 300) << "the numbered badge";
  }
  for (const char* name : {"guide-list.png", "guide-list-dark.png"}) {
    SCOPED_TRACE(name);
    const Shot s = Load(name);
    ASSERT_TRUE(s.pixels);
    EXPECT_GT(Count(s, Accent), 20) << "the Collapse labels";
  }
  for (const char* name : {"bubble.png", "bubble-dark.png"}) {
    SCOPED_TRACE(name);
    const Shot s = Load(name);
    ASSERT_TRUE(s.pixels);
    EXPECT_GT(Count(s, Accent), 20000) << "the hint card";
  }
}

}  // namespace
