// The dashboard journey's screenshots (desktop.DashboardJourney writes them): each shows a floor in
// the 3D view, and the two floors differ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "journey_shot.h"

namespace {

using quill::testing::Shot;

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_DASHBOARD_SHOTS", name); }

// The share of pixels in the warm floor tones (the floor plates are beige, the page is white).
double FloorShare(const Shot& shot) {
  size_t floor = 0;
  const size_t n = static_cast<size_t>(shot.width) * shot.height;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char* p = shot.pixels.get() + i * 3;
    if (p[0] > p[2] + 25 && p[0] > 150 && p[0] < 245) ++floor;
  }
  return static_cast<double>(floor) / static_cast<double>(n);
}

TEST(DashboardShots, BothFloorsShowAFloor) {
  const Shot first = Load("floor0.png"), second = Load("floor1.png");
  ASSERT_TRUE(first.pixels && second.pixels) << "run desktop.DashboardJourney first";
  const double a = FloorShare(first), b = FloorShare(second);
  EXPECT_GT(a, 0.05);
  EXPECT_GT(b, 0.02);
  EXPECT_GT(a, b);  // the ground floor has more rooms than the upper one
}

}  // namespace
