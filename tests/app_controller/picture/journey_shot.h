// A journey's screenshot read back as RGB for a picture check. Each picture check is a program of
// one source file, so this header carries the image decoder's implementation: include it once.
#pragma once

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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
