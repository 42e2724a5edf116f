// A journey's screenshot read back as RGB for a picture check. Each picture check is a program of
// one source file, so this header carries the image decoder's implementation: include it once.
#pragma once

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace quill::testing {

struct Shot {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
  const unsigned char* at(int x, int y) const { return pixels.get() + (static_cast<size_t>(y) * width + x) * 3; }
};

// The shot `name` in the folder the environment variable `folderVariable` names; no pixels when
// the variable is unset or the file does not decode.
inline Shot LoadJourneyShot(const char* folderVariable, const std::string& name) {
  const char* folder = std::getenv(folderVariable);
  Shot shot;
  if (!folder) return shot;
  const std::string path = (std::filesystem::path(folder) / name).string();
  int channels = 0;
  shot.pixels.reset(stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 3));
  return shot;
}

// An image box: columns x0 to x1 and rows y0 to y1 (from the top), ends excluded.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

// Where the plan draws in a shot: the journey writes NAME.plan beside NAME.png when the shot shows
// the plan ("A B C D E F": the plan point x, z in metres at column A x + B z + C and row D x + E z
// + F). Picture checks place their boxes by it, so they follow the plan wherever the editor frames
// it.
struct PlanMap {
  double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
  bool ok = false;
  // Pixels a metre of the plan spans.
  double pixelsPerMetre() const { return std::hypot(a, d); }
  // The image box of the plan rectangle with corners (x0, z0) and (x1, z1), clipped to the image
  // when `width` and `height` are given.
  Box Of(double x0, double z0, double x1, double z1, int width = 0, int height = 0) const {
    const double cx[2] = {a * x0 + b * z0 + c, a * x1 + b * z1 + c}, cy[2] = {d * x0 + e * z0 + f, d * x1 + e * z1 + f};
    Box box{static_cast<int>(std::lround(std::min(cx[0], cx[1]))), static_cast<int>(std::lround(std::min(cy[0], cy[1]))),
            static_cast<int>(std::lround(std::max(cx[0], cx[1]))), static_cast<int>(std::lround(std::max(cy[0], cy[1])))};
    if (width > 0) box.x0 = std::clamp(box.x0, 0, width), box.x1 = std::clamp(box.x1, 0, width);
    if (height > 0) box.y0 = std::clamp(box.y0, 0, height), box.y1 = std::clamp(box.y1, 0, height);
    return box;
  }
  // Pixels an area of the plan covers, in square metres.
  int Pixels(double squareMetres) const { return static_cast<int>(squareMetres * pixelsPerMetre() * pixelsPerMetre()); }
};

// The plan map of the shot `name` (without ".png") in the folder `folderVariable` names; not ok
// when it is missing or does not read.
inline PlanMap LoadPlanMap(const char* folderVariable, const std::string& name) {
  PlanMap map;
  const char* folder = std::getenv(folderVariable);
  if (!folder) return map;
  std::ifstream in(std::filesystem::path(folder) / (name + ".plan"));
  map.ok = static_cast<bool>(in >> map.a >> map.b >> map.c >> map.d >> map.e >> map.f) && map.pixelsPerMetre() > 0;
  return map;
}

// Pixels of strong colour (channels more than 100 apart) in the middle fifth of the screen's
// height and third of its width: where a toast shows its outcome's mark (the loading toast's
// spinner and texts are grey and white).
inline int MiddleMarkPixels(const Shot& shot) {
  int n = 0;
  for (int y = shot.height * 2 / 5; y < shot.height * 3 / 5; ++y)
    for (int x = shot.width / 3; x < shot.width * 2 / 3; ++x) {
      const unsigned char* p = shot.at(x, y);
      n += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 100;
    }
  return n;
}

}  // namespace quill::testing
