// The default page's journey shots (desktop.ModulePopupJourney writes them): for every shot NAME
// with a NAME.popup note, the popup on top is drawn above the chrome (its title's pixels show and
// nothing covers its middle), it has its dim background, a tinted one darkens the screen beside it
// once (the probe pixel against the same pixel of NAME-base, the shot before the popup opened),
// and no two dims show.
// The save's toasts show in their shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "journey_shot.h"

namespace {

using quill::testing::Shot;

struct Note {
  std::string name;
  float title[4] = {0, 0, 0, 0};
  float probe[2] = {0, 0};
  int top = 0, dim = 0, tinted = 0, dims = 0;
};

Note ReadNote(const std::filesystem::path& file) {
  Note note;
  std::ifstream in(file);
  std::string key;
  while (in >> key) {
    if (key == "name") in >> note.name;
    else if (key == "title") in >> note.title[0] >> note.title[1] >> note.title[2] >> note.title[3];
    else if (key == "probe") in >> note.probe[0] >> note.probe[1];
    else if (key == "top") in >> note.top;
    else if (key == "dim") in >> note.dim;
    else if (key == "tinted") in >> note.tinted;
    else if (key == "dims") in >> note.dims;
  }
  return note;
}

float Luma(const unsigned char* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

// Screen points run from the bottom left, image rows from the top.
const unsigned char* Pixel(const Shot& shot, float x, float y) {
  const int ix = std::clamp(static_cast<int>(x), 0, shot.width - 1);
  const int iy = std::clamp(shot.height - 1 - static_cast<int>(y), 0, shot.height - 1);
  return shot.at(ix, iy);
}

// Pixels of the box that stand out from its most common brightness: the title's glyphs.
int InkPixels(const Shot& shot, const float box[4]) {
  std::map<int, int> histogram;
  std::vector<float> lumas;
  for (float y = box[1]; y < box[3]; y += 1)
    for (float x = box[0]; x < box[2]; x += 1) {
      const float l = Luma(Pixel(shot, x, y));
      lumas.push_back(l);
      ++histogram[static_cast<int>(l) / 8];
    }
  if (lumas.empty()) return 0;
  const int common = std::max_element(histogram.begin(), histogram.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; })->first * 8 + 4;
  return static_cast<int>(std::count_if(lumas.begin(), lumas.end(), [&](float l) { return std::fabs(l - common) > 60; }));
}

std::filesystem::path Folder() {
  const char* folder = std::getenv("QUILL_MODULE_SHOTS");
  return folder ? std::filesystem::path(folder) : std::filesystem::path();
}

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_MODULE_SHOTS", name); }

TEST(ModulePopupShots, EachPopupIsOnTopWithOneDim) {
  const std::filesystem::path folder = Folder();
  ASSERT_FALSE(folder.empty()) << "QUILL_MODULE_SHOTS is not set";
  std::vector<std::filesystem::path> notes;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".popup") notes.push_back(entry.path());
  std::sort(notes.begin(), notes.end());
  ASSERT_GE(notes.size(), 6u) << "run desktop.ModulePopupJourney first";
  for (const auto& file : notes) {
    const std::string shotName = file.stem().string();
    SCOPED_TRACE(shotName);
    const Note note = ReadNote(file);
    const Shot shot = Load(shotName + ".png"), base = Load(shotName + "-base.png");
    ASSERT_TRUE(shot.pixels) << "no shot " << shotName;
    EXPECT_EQ(note.top, 1) << note.name << " is covered at its title";
    EXPECT_GE(InkPixels(shot, note.title), 12) << note.name << ": no title pixels";
    EXPECT_EQ(note.dim, 1) << note.name << " has no dim background";
    EXPECT_LE(note.dims, 1) << note.name << ": dims stack";
    if (!note.tinted || !base.pixels) continue;
    ASSERT_EQ(base.width, shot.width);
    const float before = Luma(Pixel(base, note.probe[0], note.probe[1]));
    const float after = Luma(Pixel(shot, note.probe[0], note.probe[1]));
    if (before < 60) continue;  // a dark screen shows no dim to measure
    // Black at 40 % leaves 60 % of the light; a second dim on top would leave 36 %.
    EXPECT_NEAR(after / before, 0.60f, 0.08f) << note.name << ": " << before << " -> " << after;
  }
}

// The mean difference of two shots of one size, per channel (0 to 255).
double MeanDifference(const Shot& a, const Shot& b) {
  double sum = 0;
  const size_t n = static_cast<size_t>(a.width) * a.height * 3;
  for (size_t i = 0; i < n; ++i) sum += std::abs(static_cast<int>(a.pixels.get()[i]) - static_cast<int>(b.pixels.get()[i]));
  return sum / static_cast<double>(n);
}

// Reset after an orbit and a pinch brings the orbit's distance and centre back (the angle stays,
// as the free camera's reset keeps it); the 2D/3D button shows the top-down view.
TEST(ModulePopupShots, ResetAndTopDownFrameTheFloor) {
  const Shot start = Load("start.png"), orbit = Load("orbit.png"), zoomed = Load("zoomed.png"), reset = Load("reset.png"),
             down = Load("topdown.png");
  ASSERT_TRUE(start.pixels && orbit.pixels && zoomed.pixels && reset.pixels && down.pixels)
      << "run desktop.ModulePopupJourney first";
  EXPECT_GT(MeanDifference(start, orbit), 2.0);   // the orbit turned the view
  EXPECT_GT(MeanDifference(orbit, zoomed), 2.0);  // the pinch came closer
  EXPECT_LT(MeanDifference(orbit, reset), MeanDifference(orbit, zoomed) / 3);
  EXPECT_GT(MeanDifference(reset, down), 2.0);
}

// The save's checking toast and its result toast are on screen in their shots: a dark card in the
// middle of the screen that the shot before the save does not have.
TEST(ModulePopupShots, SaveShowsTheCheckingAndResultToasts) {
  const Shot before = Load("save-base.png");
  ASSERT_TRUE(before.pixels) << "run desktop.ModulePopupJourney first";
  for (const char* name : {"save-checking.png", "save-result.png"}) {
    SCOPED_TRACE(name);
    const Shot shot = Load(name);
    ASSERT_TRUE(shot.pixels);
    int changed = 0, total = 0;
    for (int y = shot.height * 2 / 5; y < shot.height * 3 / 5; y += 2)
      for (int x = shot.width / 3; x < shot.width * 2 / 3; x += 2, ++total)
        if (std::fabs(Luma(shot.at(x, y)) - Luma(before.at(x, y))) > 40) ++changed;
    EXPECT_GT(changed, total / 10);
  }
  // The result is not the checking toast still up: its card shows the outcome's coloured mark.
  const Shot checking = Load("save-checking.png"), result = Load("save-result.png");
  ASSERT_TRUE(checking.pixels && result.pixels);
  const int minimum = result.width / 10;  // some hundred pixels of the mark at either size
  EXPECT_GT(MiddleMarkPixels(result), MiddleMarkPixels(checking) + minimum) << "the result toast does not show";
}

// The run's theme colours the screens: the editor's plan and bars light in the light theme, dark in
// the dark one (QUILL_MODULE_THEME names the run's theme).
TEST(ModulePopupShots, ScreensFollowTheTheme) {
  const char* theme = std::getenv("QUILL_MODULE_THEME");
  if (!theme) GTEST_SKIP() << "QUILL_MODULE_THEME is not set";
  const bool dark = std::string(theme) == "dark";
  for (const char* name : {"floorlist-base.png", "shape-base.png", "quality-base.png"}) {
    SCOPED_TRACE(name);
    const Shot shot = Load(name);
    ASSERT_TRUE(shot.pixels) << "run desktop.ModulePopupJourney first";
    double sum = 0;
    int n = 0;
    for (int y = 0; y < shot.height; y += 4)
      for (int x = 0; x < shot.width; x += 4, ++n) sum += Luma(shot.at(x, y));
    const double mean = sum / n;
    if (dark) EXPECT_LT(mean, 90) << "a light screen in the dark theme";
    else EXPECT_GT(mean, 160) << "a dark screen in the light theme";
  }
}

}  // namespace
