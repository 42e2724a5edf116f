/*
 * Builds scene objects from decoded data: pixels become textures, textures become sprites, and
 * material records become materials. The two texture loaders differ only in where the bytes come
 * from; both decode first and pass the result to the same function, and a failed decode comes out
 * as null.
 */
#include "engine/assets/texture_factory.h"

#include <algorithm>
#include <cstring>

namespace engine {

std::shared_ptr<Texture> MakeTexture(const DecodedImage& image, std::string name) {
  auto texture = std::make_shared<Texture>();
  texture->name = std::move(name);
  texture->width = image.width;
  texture->height = image.height;
  // Widened to size_t before multiplying, so the byte counts are not computed in int.
  const size_t row = static_cast<size_t>(image.width) * 4;
  texture->pixels.resize(row * static_cast<size_t>(image.height));
  if (image.rgba.size() != texture->pixels.size()) return texture;  // invalid() tells the caller
  // Copies whole rows in reverse order, since the image starts at the top and the texture at the
  // bottom: with height 3, rows 0, 1, 2 land in rows 2, 1, 0.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(&texture->pixels[static_cast<size_t>(image.height - 1 - y) * row], &image.rgba[static_cast<size_t>(y) * row], row);
  return texture;
}

std::shared_ptr<Texture> DecodeTexture(std::span<const uint8_t> bytes, std::string_view label, int maxSide,
                                       int fitSide) {
  const auto image = DecodeImage(bytes, label, maxSide, fitSide);
  return image ? MakeTexture(*image, std::string(label)) : nullptr;
}

std::shared_ptr<Texture> LoadTextureFile(const std::filesystem::path& path, int maxSide, int fitSide) {
  const auto image = DecodeImageFile(path, maxSide, fitSide);
  // The texture is named by the file name alone, without its folder.
  return image ? MakeTexture(*image, path.filename().string()) : nullptr;
}

std::shared_ptr<Sprite> MakeSprite(std::shared_ptr<Texture> texture, const SpriteParams& params, std::string name) {
  if (!texture) return nullptr;
  // Written as "greater than 0, else 100", the test also replaces a NaN.
  auto sprite = Sprite::Create(std::move(texture), std::move(name), params.pixelsPerUnit > 0 ? params.pixelsPerUnit : 100);
  sprite->pivot = params.pivot;
  sprite->border = params.border;
  return sprite;
}

std::shared_ptr<Material> MakeMaterial(const MaterialRecord& record, std::string name) {
  auto material = std::make_shared<Material>(record.shader);
  material->name = std::move(name);
  material->renderQueue = record.renderQueue;
  const auto toColor = [](const Rgba& c) { return Color{c[0], c[1], c[2], c[3]}; };
  // Set before the loop over record.colors, so an entry named "_Color" there is applied after the
  // main colour.
  material->SetColor(toColor(record.color));
  for (const auto& [key, value] : record.floats) material->SetFloat(key, value);
  for (const auto& [key, value] : record.ints) material->SetInt(key, value);
  for (const auto& [key, v] : record.vectors) material->SetVector(key, Vector4{v[0], v[1], v[2], v[3]});
  for (const auto& [key, value] : record.colors) material->SetColor(key, toColor(value));
  for (const auto& keyword : record.keywords) material->EnableKeyword(keyword);
  return material;
}

}  // namespace engine
