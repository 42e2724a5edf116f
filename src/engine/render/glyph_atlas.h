// Glyphs rasterised by FreeType into one single-channel atlas, and text laid out as glyph quads.
//
// Glyphs are rendered once, at kPixelSize pixels per em, on first use; drawing scales the quads.
// A character takes the first font that has it (DejaVu Sans, then WenQuanYi Micro Hei, as
// FreeTypeFont::DefaultFontFiles lists them); one no font has draws the first font's missing-glyph
// box. CPU only: the renderer uploads the pixels when `version` changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/renderers.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace engine {

struct GlyphInfo {
  Vector2 uvMin, uvMax;  // in the atlas, v up
  Vector2 size;          // bitmap size in ems
  Vector2 bearing;       // left and top of the bitmap from the pen on the baseline, in ems
  float advance = 0;     // in ems
  bool drawn = false;    // false for blanks and for glyphs that did not fit
};

class GlyphAtlas {
 public:
  static constexpr int kPixelSize = 48;

  // Loads the fonts (missing files logged and skipped). Null (logged) when none loads.
  static std::unique_ptr<GlyphAtlas> Create(std::span<const std::filesystem::path> fontFiles, int side = 2048);
  // The default font files.
  static std::unique_ptr<GlyphAtlas> CreateDefault();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The glyph for `c`, rasterised on first use. When the atlas is full the glyph keeps its
  // advance and is not drawn (logged once).
  const GlyphInfo& Glyph(char32_t c);
  // Line spacing and ascender of the first font, in ems.
  float lineHeight() const { return lineHeight_; }
  float ascender() const { return ascender_; }

  int side() const { return side_; }
  // side x side coverage values, row 0 at v = 0.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  uint64_t version() const { return version_; }

 private:
  GlyphAtlas() = default;
  GlyphInfo Rasterise(char32_t c);

  FT_LibraryRec_* library_ = nullptr;
  std::vector<FT_FaceRec_*> faces_;
  std::unordered_map<char32_t, GlyphInfo> glyphs_;
  std::vector<uint8_t> pixels_;
  int side_ = 0;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;
  float lineHeight_ = 1.2f, ascender_ = 0.9f;
  uint64_t version_ = 1;
  bool reportedFull_ = false;
};

// One glyph quad of laid-out text, in the text's local units (x right, y up).
struct GlyphQuad {
  Vector2 min, max;
  Vector2 uvMin, uvMax;
  Color color;
};

struct TextLayout {
  float emSize = 1;                          // local units per em
  TextAnchor anchor = TextAnchor::UpperLeft; // which point of the text block sits at the origin
  TextAlignment alignment = TextAlignment::Left;
  float lineSpacing = 1;                     // times the font's line height
  float wrapWidth = 0;                       // local units; 0 or less: break only at '\n'
};

// Lays out coloured runs (UTF-8) into glyph quads; `blockSize` (when given) receives the block's
// width and height. Lines break at '\n' and, with a wrap width, after spaces (inside a word only
// when the word alone is wider than the line).
std::vector<GlyphQuad> LayoutText(GlyphAtlas& atlas, std::span<const TextRun> runs, const TextLayout& layout,
                                  Vector2* blockSize = nullptr);

}  // namespace engine
