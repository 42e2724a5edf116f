/*
 * Builds font metrics over a loaded or shared font collection, passing on null when there is none,
 * and measures lines from the collection's shaped paragraphs.
 */
#include "engine/assets/freetype_font.h"

namespace engine {

std::unique_ptr<FreeTypeFont> FreeTypeFont::Load(std::span<const std::filesystem::path> files) {
  auto fonts = FontCollection::Load(files);
  if (!fonts) return nullptr;
  return std::make_unique<FreeTypeFont>(std::move(fonts));
}

std::unique_ptr<FreeTypeFont> FreeTypeFont::LoadDefault() {
  auto fonts = FontCollection::Default();
  if (!fonts) return nullptr;
  return std::make_unique<FreeTypeFont>(std::move(fonts));
}

void FreeTypeFont::CharAdvances(std::u32string_view line, float size, std::vector<CharAdvance>& out) const {
  const auto shaped = fonts_->Shape(line);
  out.assign(shaped->chars.begin(), shaped->chars.end());
  // Shaped advances are in ems and shared through the cache, so the scaling is done on the
  // caller's copy.
  for (CharAdvance& c : out) c.advance *= size;
}

}  // namespace engine
