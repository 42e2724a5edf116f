// Image files made into textures and sprites.
#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/texture.h"

namespace quill {

enum class SpriteMeshType { FullRect, Tight };

struct TextureExtension {
  // A texture decoded from the PNG or JPEG file at `filePath`, taking the image's size. Without
  // `force` a missing file gives null quietly. With it, a file that vanished or cannot be read
  // gives null and a log line, as does a file of more than 16 MiB (refused from its size, before
  // it is read), data that does not decode or an image wider or taller than 4096 pixels (host
  // files are not trusted to be sane). A `fitSide` above 0 reduces a larger image while it is
  // decoded so that neither side exceeds it (engine::DecodeImage), for pictures shown small.
  static std::shared_ptr<engine::Texture> LoadTextureFromFile(std::string_view filePath, bool force,
                                                              int fitSide = 0);
  // A sprite over the whole texture, pivot at the lower-left corner, no extrusion. Null for a
  // null texture.
  static std::shared_ptr<engine::Sprite> ConvertTextureToSprite(std::shared_ptr<engine::Texture> texture,
                                                                float PixelsPerUnit, SpriteMeshType spriteType);
};

}  // namespace quill
