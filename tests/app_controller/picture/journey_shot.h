// A journey's screenshot read back as RGB for a picture check. Each picture check is a program of
// one source file, so this header carries the image decoder's implementation: include it once.
#pragma once

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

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

}  // namespace quill::testing
