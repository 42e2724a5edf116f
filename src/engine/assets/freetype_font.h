// Font metrics from the fonts text is drawn with: lines are shaped by the FontCollection (HarfBuzz
// and FriBidi over FreeType, with per-character fallback: DejaVu Sans for Latin, Arabic and
// symbols such as the degree signs, WenQuanYi Micro Hei for CJK, Noto Color Emoji), so a measured
// width is the drawn width: joined Arabic letters and a joined emoji family measure as drawn.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "engine/assets/font_collection.h"
#include "engine/assets/font_metrics.h"

namespace engine {

class FreeTypeFont final : public FontMetrics {
 public:
  // Loads the faces in order. A file that is missing or not a font is logged and skipped; null
  // (and a log line) when no face loads.
  static std::unique_ptr<FreeTypeFont> Load(std::span<const std::filesystem::path> files);
  // Over the shared default collection (FontCollection::Default), the one the renderer draws
  // with; null when none of its fonts is installed.
  static std::unique_ptr<FreeTypeFont> LoadDefault();
  static std::vector<std::filesystem::path> DefaultFontFiles() { return FontCollection::DefaultFontFiles(); }

  explicit FreeTypeFont(std::shared_ptr<const FontCollection> fonts) : fonts_(std::move(fonts)) {}

  float Advance(char32_t c, float size) const override { return fonts_->AdvanceEm(c) * size; }
  // The first face's line spacing (ascender - descender + gap, as the font states it).
  float LineHeight(float size) const override { return fonts_->lineHeight() * size; }
  bool HasGlyph(char32_t c) const override { return fonts_->HasGlyph(c); }
  // The shaped line's clusters (cached per text by the collection).
  void CharAdvances(std::u32string_view line, float size, std::vector<CharAdvance>& out) const override;

  size_t faceCount() const { return fonts_->faceCount(); }
  const FontCollection& fonts() const { return *fonts_; }

 private:
  std::shared_ptr<const FontCollection> fonts_;
};

}  // namespace engine
