#include "ui/texture_extension.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/assets/texture_factory.h"
#include "engine/base/files.h"
#include "services/zent_logger.h"

namespace quill {


std::shared_ptr<engine::Texture> TextureExtension::LoadTextureFromFile(std::string_view filePath, bool force,
                                                                       int fitSide) {
  const std::string path(filePath);
  std::error_code ec;
  if (!force && !std::filesystem::is_regular_file(path, ec)) return nullptr;
  // The size is checked before anything is read: a huge file the host names must not be read
  // whole only to find it is no image. A path that vanished, became a folder or cannot be read
  // gives null, not an exception.
  bool tooLarge = false;
  const std::optional<std::vector<uint8_t>> bytes = engine::ReadFileBytesUpTo(path, engine::kMaxImageFileBytes, &tooLarge);
  if (tooLarge) {
    ZentLogger::LogError("LoadTextureFromFile, file too large: " + path);
    return nullptr;
  }
  if (!bytes) {
    ZentLogger::LogError("LoadTextureFromFile, file not readable: " + path);
    return nullptr;
  }
  // Undecodable data and images over the side cap are refused (and logged) by the decoder.
  auto texture = engine::DecodeTexture(*bytes, filePath, engine::kMaxImageSide, fitSide);
  if (!texture) ZentLogger::LogError("LoadTextureFromFile, not an image: " + std::string(filePath));
  return texture;
}

std::shared_ptr<engine::Sprite> TextureExtension::ConvertTextureToSprite(std::shared_ptr<engine::Texture> texture,
                                                                         float PixelsPerUnit, SpriteMeshType) {
  if (!texture) return nullptr;
  engine::SpriteParams params;
  params.pivot = {0, 0};
  params.pixelsPerUnit = PixelsPerUnit;
  std::string name = texture->name;
  return engine::MakeSprite(std::move(texture), params, std::move(name));
}

}  // namespace quill
