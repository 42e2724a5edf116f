// The bars-and-targets journey's screenshots (desktop.BarsAndTargetsJourney writes them, 540 x
// 1170): a swiped floor row's name beside its Delete, the top toast's card drawn behind its text
// at a readable contrast, the no-device hint inside the screen beside the menu, the device list
// moved by a finger, and the dashboard's pose the same after leaving the editor as before.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../../app_controller/picture/journey_shot.h"

namespace {

using quill::testing::Shot;

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_BARS_SHOTS", name); }

double Channel(unsigned char c) {
  const double v = c / 255.0;
  return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double Luminance(const unsigned char* p) { return 0.2126 * Channel(p[0]) + 0.7152 * Channel(p[1]) + 0.0722 * Channel(p[2]); }
bool Accent(const unsigned char* p) { return p[2] > 180 && p[0] < 60 && p[1] > 100 && p[1] < 170; }

TEST(BarsShots, TopToastCardIsDrawnBehindReadableText) {
  const Shot s = Load("top-toast.png");
  ASSERT_TRUE(s.pixels) << "set QUILL_BARS_SHOTS to the journey's shots";
  ASSERT_EQ(s.width, 540);
  // The card spans the width below the navigation bar (y 100 to 178): its background, right of the
  // text's second line, is dark, not the white plan.
  const unsigned char* card = s.at(400, 168);
  const double cardLum = Luminance(card);
  EXPECT_LT(cardLum, 0.1) << int(card[0]) << "," << int(card[1]) << "," << int(card[2]);
  // The text: the brightest pixels of its lines.
  double textLum = 0;
  for (int y = 115; y < 160; ++y)
    for (int x = 48; x < 380; ++x) textLum = std::max(textLum, Luminance(s.at(x, y)));
  EXPECT_GE((textLum + 0.05) / (cardLum + 0.05), 4.5);
}

TEST(BarsShots, SwipedFloorRowKeepsItsNameBesideDelete) {
  const Shot s = Load("floorlist-swiped.png");
  ASSERT_TRUE(s.pixels) << "set QUILL_BARS_SHOTS to the journey's shots";
  // The top row (y 164 to 208) slid left over its red Delete at the right end...
  int red = 0;
  for (int y = 170; y < 202; ++y)
    for (int x = 370; x < 440; ++x) {
      const unsigned char* p = s.at(x, y);
      red += p[0] > 200 && p[1] < 110 && p[2] < 110;
    }
  EXPECT_GT(red, 300);
  // ...and its name still reads where rows put their names (dark text from x 106).
  int ink = 0;
  for (int y = 172; y < 200; ++y)
    for (int x = 100; x < 140; ++x) ink += Luminance(s.at(x, y)) < 0.1;
  EXPECT_GT(ink, 30);
}

TEST(BarsShots, NoDeviceHintLiesInsideTheScreenBesideTheMenu) {
  const Shot s = Load("no-device-hint.png");
  ASSERT_TRUE(s.pixels) << "set QUILL_BARS_SHOTS to the journey's shots";
  // The hint's accent box below the guide bubble (which ends at y 340), right of the menu's
  // items and buttons (x 122): its extent.
  int minX = s.width, maxX = -1, minY = s.height, maxY = -1;
  for (int y = 360; y < 1000; ++y)
    for (int x = 124; x < s.width; ++x)
      if (Accent(s.at(x, y))) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  ASSERT_GE(maxX, 0) << "no hint box";
  EXPECT_GT(maxX - minX, 200) << "a box, not a stray icon";
  // Clear of the pick menu's surface (it ends at x 136) and inside the screen.
  EXPECT_GE(minX, 136);
  EXPECT_LT(maxX, s.width - 4);
  EXPECT_GT(minY, 340);
  EXPECT_LT(maxY, s.height - 200);
}

TEST(BarsShots, DeviceListMovesUnderAFinger) {
  const Shot before = Load("device-list.png");
  const Shot after = Load("device-list-scrolled.png");
  ASSERT_TRUE(before.pixels && after.pixels) << "set QUILL_BARS_SHOTS to the journey's shots";
  // The list's column between its title and its buttons.
  int changed = 0;
  for (int y = 300; y < 800; ++y)
    for (int x = 30; x < 125; ++x) {
      const unsigned char *a = before.at(x, y), *b = after.at(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) ++changed;
    }
  EXPECT_GT(changed, 1500);
}

TEST(BarsShots, LeavingTheEditorKeepsTheDashboardPose) {
  const Shot before = Load("pose-dashboard.png");
  const Shot after = Load("pose-after-leave.png");
  ASSERT_TRUE(before.pixels && after.pixels) << "set QUILL_BARS_SHOTS to the journey's shots";
  ASSERT_EQ(before.width, after.width);
  // The home in the middle of the screen, right of the side menu and below the 3D bubble.
  double sum = 0;
  int n = 0;
  for (int y = 360; y < 800; ++y)
    for (int x = 100; x < 500; ++x) {
      const unsigned char *a = before.at(x, y), *b = after.at(x, y);
      sum += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
      ++n;
    }
  EXPECT_LT(sum / n, 12.0);
}

}  // namespace
