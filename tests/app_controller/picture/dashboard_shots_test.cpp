// The dashboard journey's screenshots (desktop.DashboardJourney writes them): each shows a floor in
// the 3D view, and the two floors differ.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Shot {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
};

Shot Load(const std::string& name) {
  const char* folder = std::getenv("QUILL_DASHBOARD_SHOTS");
  Shot shot;
  if (!folder) return shot;
  const std::string path = (std::filesystem::path(folder) / name).string();
  int channels = 0;
  shot.pixels.reset(stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 3));
  return shot;
}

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
