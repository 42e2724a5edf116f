// The one screenshot of a plain headless run (desktop.PlainHeadlessRun writes it, no script and no
// frame count, as the README gives the command): the sample home on the dashboard, and nothing of
// the editor's bars (their titles and labels would show as dark text along the top and bottom).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "journey_shot.h"

namespace {

using quill::testing::Shot;

float Luma(const unsigned char* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }
bool Oak(const unsigned char* p) { return p[0] > 150 && p[0] > p[2] + 25 && p[1] > p[2] + 12 && p[1] < p[0] + 10; }

// Dark (text) pixels in the band of rows [y0, y1) and columns [x0, x1), as shares of the size.
int DarkPixels(const Shot& shot, float x0, float x1, float y0, float y1) {
  int n = 0;
  for (int y = static_cast<int>(y0 * shot.height); y < static_cast<int>(y1 * shot.height); ++y)
    for (int x = static_cast<int>(x0 * shot.width); x < static_cast<int>(x1 * shot.width); ++x)
      n += Luma(shot.at(x, y)) < 128;
  return n;
}

TEST(FirstScreenshot, ShowsTheSampleHomeAndNoEditorBar) {
  const char* folder = std::getenv("QUILL_FIRST_SHOT_DIR");
  ASSERT_NE(folder, nullptr);
  std::string name;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".png") {
      ASSERT_TRUE(name.empty()) << "one screenshot, not " << name << " and " << entry.path().filename();
      name = entry.path().filename().string();
    }
  const Shot shot = quill::testing::LoadJourneyShot("QUILL_FIRST_SHOT_DIR", name);
  ASSERT_TRUE(shot.pixels) << "run desktop.PlainHeadlessRun first";
  size_t oak = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) oak += Oak(shot.at(x, y));
  EXPECT_GT(static_cast<double>(oak) / (static_cast<double>(shot.width) * shot.height), 0.03) << "no home on " << name;
  // Top: the editor's navigation bar and title; bottom left of the edit button: its target bar.
  EXPECT_EQ(DarkPixels(shot, 0.05f, 0.95f, 0.02f, 0.12f), 0) << name;
  EXPECT_EQ(DarkPixels(shot, 0.05f, 0.6f, 0.88f, 0.98f), 0) << name;
}

}  // namespace
