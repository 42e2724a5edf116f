#include "engine/assets/freetype_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/base/log.h"

namespace engine {

FreeTypeFont::~FreeTypeFont() {
  for (FT_Face face : faces_) FT_Done_Face(face);
  if (library_) FT_Done_FreeType(library_);
}

std::vector<std::filesystem::path> FreeTypeFont::DefaultFontFiles() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
}

std::unique_ptr<FreeTypeFont> FreeTypeFont::LoadDefault() {
  const auto files = DefaultFontFiles();
  return Load(files);
}

std::unique_ptr<FreeTypeFont> FreeTypeFont::Load(std::span<const std::filesystem::path> files) {
  std::unique_ptr<FreeTypeFont> font(new FreeTypeFont());
  if (FT_Init_FreeType(&font->library_) != 0) {
    LogError("FreeType does not start");
    return nullptr;
  }
  for (const auto& file : files) {
    FT_Face face = nullptr;
    if (FT_New_Face(font->library_, file.c_str(), 0, &face) != 0) {
      LogWarning("font not loaded: " + file.string());
      continue;
    }
    if (face->units_per_EM == 0) {  // bitmap-only fonts have no outline metrics to scale
      FT_Done_Face(face);
      LogWarning("font has no scalable outlines: " + file.string());
      continue;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    font->faces_.push_back(face);
  }
  if (font->faces_.empty()) {
    LogError("no font loaded");
    return nullptr;
  }
  const FT_Face first = font->faces_.front();
  font->lineHeightEm_ = static_cast<float>(first->height) / static_cast<float>(first->units_per_EM);
  return font;
}

float FreeTypeFont::AdvanceEm(char32_t c) const {
  if (auto it = advances_.find(c); it != advances_.end()) return it->second;
  FT_Face chosen = faces_.front();
  FT_UInt glyph = 0;  // the first face's missing-glyph box unless some face has the character
  for (FT_Face face : faces_) {
    if (const FT_UInt index = FT_Get_Char_Index(face, c); index != 0) {
      chosen = face;
      glyph = index;
      break;
    }
  }
  float em = 0;
  if (FT_Load_Glyph(chosen, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
    em = static_cast<float>(chosen->glyph->advance.x) / static_cast<float>(chosen->units_per_EM);
  advances_.emplace(c, em);
  return em;
}

float FreeTypeFont::Advance(char32_t c, float size) const { return AdvanceEm(c) * size; }

float FreeTypeFont::LineHeight(float size) const { return lineHeightEm_ * size; }

bool FreeTypeFont::HasGlyph(char32_t c) const {
  for (FT_Face face : faces_)
    if (FT_Get_Char_Index(face, c) != 0) return true;
  return false;
}

}  // namespace engine
