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
  // gives null and a log line, as does data that does not decode or an image wider or taller
  // than 4096 pixels (host files are not trusted to be sane).
  static std::shared_ptr<engine::Texture> LoadTextureFromFile(std::string_view filePath, bool force);
  // A sprite over the whole texture, pivot at the lower-left corner, no extrusion. Null for a
  // null texture.
  static std::shared_ptr<engine::Sprite> ConvertTextureToSprite(std::shared_ptr<engine::Texture> texture,
                                                                float PixelsPerUnit, SpriteMeshType spriteType);
};

}  // namespace quill
