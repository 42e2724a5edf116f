#include "ui/texture_extension.h"

#include <cstdio>
#include <filesystem>
#include <vector>
#include <system_error>

#include "engine/assets/texture_factory.h"
#include "services/zent_logger.h"

namespace quill {

namespace {

bool ReadAll(const std::filesystem::path& path, std::vector<uint8_t>& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buffer[1 << 16];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

std::shared_ptr<engine::Texture> TextureExtension::LoadTextureFromFile(std::string_view filePath, bool force) {
  const std::filesystem::path path(filePath);
  std::error_code ec;
  if (!force && !std::filesystem::is_regular_file(path, ec)) return nullptr;
  // Read here rather than through a stream: a path that vanished, became a folder or cannot be
  // read must give null, not an exception.
  std::vector<uint8_t> bytes;
  if (!ReadAll(path, bytes)) {
    ZentLogger::LogError("LoadTextureFromFile, file not readable: " + std::string(filePath));
    return nullptr;
  }
  // Undecodable data and images over the side cap are refused (and logged) by the decoder.
  auto texture = engine::DecodeTexture(bytes, filePath, engine::kMaxImageSide);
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
