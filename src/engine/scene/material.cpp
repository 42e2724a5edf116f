/*
 * Stores textures by property name and issues stamps from one process-wide counter. Setting a null
 * texture removes the entry, so GetTexture returns null for it and its name stops counting as a
 * property. Setting a texture or disabling a keyword calls Touch even when nothing changed.
 */
#include "engine/scene/material.h"

#include <atomic>

namespace engine {

uint64_t Material::Stamp::Next() {
  // Relaxed order is enough: the atomic increment alone keeps numbers unique across threads.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  Touch();
  if (!texture) {
    const auto it = textures_.find(property);
    if (it != textures_.end()) textures_.erase(it);
    return;
  }
  textures_[std::string(property)] = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
  const auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasProperty(std::string_view p) const {
  return floats_.count(p) || ints_.count(p) || vectors_.count(p) || colors_.count(p) || textures_.count(p);
}

void Material::DisableKeyword(std::string_view keyword) {
  const auto it = keywords_.find(keyword);
  if (it != keywords_.end()) keywords_.erase(it);
  Touch();
}

}  // namespace engine
