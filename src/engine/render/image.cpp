#include "engine/render/image.h"

#include <epoxy/gl.h>

#include <system_error>

#include "engine/base/log.h"
#include "engine/render/context.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

Color32 RgbaImage::At(int x, int y) const {
  if (!valid() || x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

RgbaImage ReadPixels(const RenderContext& context) {
  RgbaImage image;
  if (context.width() <= 0 || context.height() <= 0) return image;
  image.width = context.width();
  image.height = context.height();
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, context.framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  // The screen shows colours only: whatever alpha blending left in the framebuffer (translucent
  // UI over the clear colour) is not part of the picture.
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

bool WritePng(const std::filesystem::path& path, const RgbaImage& image) {
  if (!image.valid()) {
    LogError("WritePng: no picture to write to " + path.string());
    return false;
  }
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const int stride = image.width * 4;
  // Our rows run bottom up; the file's top down. (This copy of stb is private to this file.)
  stbi_flip_vertically_on_write(1);
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), stride)) {
    LogError("WritePng: cannot write " + path.string());
    return false;
  }
  return true;
}

}  // namespace engine
