// Decoded images made into the scene's textures, sprites cut from textures, and materials built
// from the archive's material records.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/image_decode.h"
#include "engine/assets/material_record.h"
#include "engine/scene/material.h"
#include "engine/scene/texture.h"

namespace engine {

// How a sprite is cut from its texture: pivot as a fraction of the size from the bottom left,
// pixels per world unit, and the 9-slice border in pixels (left, bottom, right, top).
struct SpriteParams {
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
  Vector4 border{0, 0, 0, 0};
};

// A texture holding `image` (turned so that rows run from the bottom up, as textures store them).
std::shared_ptr<Texture> MakeTexture(const DecodedImage& image, std::string name);
// Decodes PNG or JPEG bytes into a texture; null under the rules of DecodeImage (logged), which
// also says how `fitSide` reduces a large image.
std::shared_ptr<Texture> DecodeTexture(std::span<const uint8_t> bytes, std::string_view label,
                                       int maxSide = kMaxImageSide, int fitSide = 0);
// A texture from an image file, such as a device icon from the host's icon folder; null when the
// file is missing, too large or does not decode (logged; see DecodeImageFile).
std::shared_ptr<Texture> LoadTextureFile(const std::filesystem::path& path, int maxSide = kMaxImageSide,
                                         int fitSide = 0);

// A sprite covering the whole texture with the given cut; null for a null texture. A
// pixelsPerUnit of zero or less is replaced by 100.
std::shared_ptr<Sprite> MakeSprite(std::shared_ptr<Texture> texture, const SpriteParams& params, std::string name);

// A material carrying every field of the record; the main colour goes to "_Color".
std::shared_ptr<Material> MakeMaterial(const MaterialRecord& record, std::string name);

}  // namespace engine
