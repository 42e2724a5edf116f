// Font metrics read from font files through FreeType, with per-glyph fallback: a character takes
// the first font in the list that has it (DejaVu Sans for Latin and symbols such as the degree
// signs, WenQuanYi Micro Hei for CJK).
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/assets/font_metrics.h"

// FreeType's handle types, declared so that its headers stay out of ours.
struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace engine {

class FreeTypeFont final : public FontMetrics {
 public:
  // Loads the faces in order. A file that is missing or not a font is logged and skipped; null
  // (and a log line) when no face loads.
  static std::unique_ptr<FreeTypeFont> Load(std::span<const std::filesystem::path> files);
  // The system's DejaVu Sans then WenQuanYi Micro Hei (Debian's fonts-dejavu-core and
  // fonts-wqy-microhei); null when neither is installed.
  static std::unique_ptr<FreeTypeFont> LoadDefault();
  static std::vector<std::filesystem::path> DefaultFontFiles();

  ~FreeTypeFont() override;
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  float Advance(char32_t c, float size) const override;
  // The first face's line spacing (ascender - descender + gap, as the font states it).
  float LineHeight(float size) const override;
  bool HasGlyph(char32_t c) const override;
  size_t faceCount() const { return faces_.size(); }

 private:
  FreeTypeFont() = default;
  // Advance in em units, cached per character: measuring a text must not reload glyphs.
  float AdvanceEm(char32_t c) const;

  FT_LibraryRec_* library_ = nullptr;  // owned; released after the faces
  std::vector<FT_FaceRec_*> faces_;    // owned, in fallback order
  float lineHeightEm_ = 1.2f;
  mutable std::unordered_map<char32_t, float> advances_;
};

}  // namespace engine
