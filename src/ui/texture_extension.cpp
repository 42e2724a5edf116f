#include "ui/texture_extension.h"

#include <filesystem>
#include <system_error>

#include "engine/assets/texture_factory.h"
#include "services/zent_logger.h"

namespace quill {

std::shared_ptr<engine::Texture> TextureExtension::LoadTextureFromFile(std::string_view filePath, bool force) {
  const std::filesystem::path path(filePath);
  std::error_code ec;
  if (!force && !std::filesystem::is_regular_file(path, ec)) return nullptr;
  // LoadTextureFile logs a missing or unreadable file and undecodable data itself, and refuses
  // images over the side cap.
  auto texture = engine::LoadTextureFile(path, engine::kMaxImageSide);
  if (!texture) ZentLogger::LogError("LoadTextureFromFile failed: " + std::string(filePath));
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
