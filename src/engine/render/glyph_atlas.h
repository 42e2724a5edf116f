// Glyphs rasterised by FreeType into one RGBA atlas, and text laid out as glyph quads.
//
// Glyphs are rendered once, at FontCollection::kRasterPixels per em, on first use; drawing scales
// the quads. Outline glyphs are stored as white with their coverage in alpha, so the vertex colour
// tints them; colour glyphs (emoji, from fixed-size bitmap strikes scaled to the raster size) keep
// their colours and take only the text's alpha. Text is shaped by the FontCollection, the same
// layout the widgets measure with. CPU only: the renderer uploads the rows in `dirtyRows` when
// `version` changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/assets/font_collection.h"
#include "engine/scene/math.h"
#include "engine/scene/renderers.h"

namespace engine {

struct GlyphInfo {
  Vector2 uvMin, uvMax;  // in the atlas, v up
  Vector2 size;          // bitmap size in ems
  Vector2 bearing;       // left and top of the bitmap from the pen on the baseline, in ems
  bool color = false;    // a colour bitmap: drawn in its own colours
  bool drawn = false;    // false for blanks and for glyphs that did not fit
};

class GlyphAtlas {
 public:
  static constexpr int kPixelSize = FontCollection::kRasterPixels;
  static constexpr int kChannels = 4;  // RGBA

  // Loads the fonts (missing files logged and skipped). Null (logged) when none loads.
  static std::unique_ptr<GlyphAtlas> Create(std::span<const std::filesystem::path> fontFiles, int side = 2048);
  // Over fonts already loaded; null fonts give null.
  static std::unique_ptr<GlyphAtlas> Create(std::shared_ptr<const FontCollection> fonts, int side = 2048);
  // Over the shared default collection (the one FreeTypeFont::LoadDefault measures with).
  static std::unique_ptr<GlyphAtlas> CreateDefault();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Glyph `index` of face `face`, rasterised on first use. When the atlas is full the glyph is
  // not drawn (logged once).
  const GlyphInfo& Glyph(uint16_t face, uint32_t index);
  const FontCollection& fonts() const { return *fonts_; }
  // Line spacing and ascender of the first font, in ems.
  float lineHeight() const { return fonts_->lineHeight(); }
  float ascender() const { return fonts_->ascender(); }

  int side() const { return side_; }
  // side x side RGBA texels, row 0 at v = 0.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  uint64_t version() const { return version_; }
  // The rows [first, last) written since the last TakeDirtyRows; empty when none.
  std::pair<int, int> TakeDirtyRows();

 private:
  explicit GlyphAtlas(std::shared_ptr<const FontCollection> fonts) : fonts_(std::move(fonts)) {}
  GlyphInfo Rasterise(uint16_t face, uint32_t index);
  // A place for a w x h bitmap (shelf packing), or false when the atlas is full.
  bool Reserve(int w, int h, int& x, int& y);

  std::shared_ptr<const FontCollection> fonts_;
  std::unordered_map<uint64_t, GlyphInfo> glyphs_;
  std::vector<uint8_t> pixels_;
  int side_ = 0;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;
  int dirtyFirst_ = 0, dirtyLast_ = 0;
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
// width and height. Each '\n'-separated paragraph is shaped whole (bidi levels, fallback faces,
// joined forms), wrapped with BreakLines as FontMetrics::WrapLines wraps, and drawn line by line
// in visual order. A glyph takes the colour of its cluster's first character; colour glyphs take
// only its alpha.
std::vector<GlyphQuad> LayoutText(GlyphAtlas& atlas, std::span<const TextRun> runs, const TextLayout& layout,
                                  Vector2* blockSize = nullptr);

}  // namespace engine
