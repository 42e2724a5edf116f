#include "engine/render/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "engine/assets/font_metrics.h"
#include "engine/assets/freetype_font.h"
#include "engine/base/log.h"

namespace engine {

std::unique_ptr<GlyphAtlas> GlyphAtlas::Create(std::span<const std::filesystem::path> fontFiles, int side) {
  std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
  if (FT_Init_FreeType(&atlas->library_) != 0) {
    LogError("GlyphAtlas: FreeType does not start");
    return nullptr;
  }
  for (const auto& file : fontFiles) {
    FT_Face face = nullptr;
    if (FT_New_Face(atlas->library_, file.c_str(), 0, &face) != 0) {
      LogError("GlyphAtlas: cannot load font " + file.string() + "; skipped");
      continue;
    }
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    atlas->faces_.push_back(face);
  }
  if (atlas->faces_.empty()) {
    LogError("GlyphAtlas: no font loads");
    return nullptr;
  }
  const FT_Face first = atlas->faces_.front();
  if (first->units_per_EM > 0) {
    const float em = static_cast<float>(first->units_per_EM);
    atlas->lineHeight_ = static_cast<float>(first->height) / em;
    atlas->ascender_ = static_cast<float>(first->ascender) / em;
  }
  atlas->side_ = std::max(64, side);
  atlas->pixels_.assign(static_cast<size_t>(atlas->side_) * static_cast<size_t>(atlas->side_), 0);
  return atlas;
}

std::unique_ptr<GlyphAtlas> GlyphAtlas::CreateDefault() {
  const auto files = FreeTypeFont::DefaultFontFiles();
  return Create(files);
}

GlyphAtlas::~GlyphAtlas() {
  for (FT_Face face : faces_) FT_Done_Face(face);
  if (library_) FT_Done_FreeType(library_);
}

const GlyphInfo& GlyphAtlas::Glyph(char32_t c) {
  const auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  return glyphs_.emplace(c, Rasterise(c)).first->second;
}

GlyphInfo GlyphAtlas::Rasterise(char32_t c) {
  FT_Face face = faces_.front();
  FT_UInt index = 0;
  for (FT_Face f : faces_) {
    index = FT_Get_Char_Index(f, c);
    if (index != 0) {
      face = f;
      break;
    }
  }
  GlyphInfo info;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return info;
  const FT_GlyphSlot slot = face->glyph;
  const float px = static_cast<float>(kPixelSize);
  info.advance = static_cast<float>(slot->advance.x) / 64.0f / px;
  const FT_Bitmap& bm = slot->bitmap;
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  if (w == 0 || h == 0) return info;

  // Shelf packing with a one-pixel gutter so bilinear filtering never bleeds between glyphs.
  if (penX_ + w + 1 > side_) {
    penX_ = 1;
    penY_ += rowHeight_ + 1;
    rowHeight_ = 0;
  }
  if (penY_ + h + 1 > side_ || w + 2 > side_) {
    if (!reportedFull_) LogError("GlyphAtlas: the atlas is full; further glyphs are not drawn");
    reportedFull_ = true;
    return info;
  }
  // Bitmap rows run top down; atlas rows bottom up.
  for (int r = 0; r < h; ++r) {
    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    uint8_t* dst = pixels_.data() + static_cast<size_t>(penY_ + h - 1 - r) * static_cast<size_t>(side_) +
                   static_cast<size_t>(penX_);
    std::copy(src, src + w, dst);
  }
  const float s = static_cast<float>(side_);
  info.uvMin = {penX_ / s, penY_ / s};
  info.uvMax = {(penX_ + w) / s, (penY_ + h) / s};
  info.size = {w / px, h / px};
  info.bearing = {slot->bitmap_left / px, slot->bitmap_top / px};
  info.drawn = true;
  penX_ += w + 1;
  rowHeight_ = std::max(rowHeight_, h);
  ++version_;
  return info;
}

// ---- Layout

namespace {

struct Char {
  char32_t c;
  Color color;
};

bool IsBreakableAfter(char32_t c) { return c == U' ' || c == U'\t'; }
// Ideographs and kana break between any two characters.
bool IsCjk(char32_t c) { return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF); }

}  // namespace

std::vector<GlyphQuad> LayoutText(GlyphAtlas& atlas, std::span<const TextRun> runs, const TextLayout& layout,
                                  Vector2* blockSize) {
  std::vector<Char> chars;
  for (const TextRun& run : runs)
    for (char32_t c : DecodeUtf8(run.text)) chars.push_back({c, run.color});

  // Lines as [begin, end) ranges of chars, '\n' excluded.
  std::vector<std::pair<size_t, size_t>> lines;
  const float em = layout.emSize;
  const float wrap = layout.wrapWidth > 0 && em > 0 ? layout.wrapWidth / em : 0;  // in ems
  size_t begin = 0;
  float width = 0;
  size_t lastBreak = 0;  // index after a break opportunity on this line, 0 when none
  for (size_t i = 0; i <= chars.size(); ++i) {
    if (i == chars.size() || chars[i].c == U'\n') {
      lines.push_back({begin, i});
      begin = i + 1;
      width = 0;
      lastBreak = 0;
      continue;
    }
    const char32_t c = chars[i].c;
    const float adv = atlas.Glyph(c).advance;
    if (wrap > 0 && width + adv > wrap && !IsBreakableAfter(c) && i > begin) {
      const size_t cut = lastBreak > begin ? lastBreak : i;
      lines.push_back({begin, cut});
      begin = cut;
      width = 0;
      for (size_t j = begin; j < i; ++j) width += atlas.Glyph(chars[j].c).advance;
      lastBreak = 0;
    }
    width += adv;
    if (IsBreakableAfter(c) || IsCjk(c)) lastBreak = i + 1;
    if (i + 1 < chars.size() && IsCjk(chars[i + 1].c)) lastBreak = i + 1;
  }

  auto lineWidth = [&](size_t b, size_t e) {
    // Trailing blanks do not count toward alignment.
    while (e > b && IsBreakableAfter(chars[e - 1].c)) --e;
    float w = 0;
    for (size_t j = b; j < e; ++j) w += atlas.Glyph(chars[j].c).advance;
    return w;
  };
  std::vector<float> widths;
  float blockW = 0;
  for (const auto& [b, e] : lines) {
    widths.push_back(lineWidth(b, e));
    blockW = std::max(blockW, widths.back());
  }
  const float lineStep = atlas.lineHeight() * layout.lineSpacing;
  const float blockH = lineStep * static_cast<float>(lines.size());
  if (blockSize) *blockSize = Vector2{blockW, blockH} * em;

  const int a = static_cast<int>(layout.anchor);
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  const float left = column == 0 ? 0 : (column == 1 ? -blockW * 0.5f : -blockW);
  const float top = row == 0 ? 0 : (row == 1 ? blockH * 0.5f : blockH);

  std::vector<GlyphQuad> quads;
  quads.reserve(chars.size());
  for (size_t li = 0; li < lines.size(); ++li) {
    const auto [b, e] = lines[li];
    float x = left;
    if (layout.alignment == TextAlignment::Center) x += (blockW - widths[li]) * 0.5f;
    if (layout.alignment == TextAlignment::Right) x += blockW - widths[li];
    const float baseline = top - atlas.ascender() - lineStep * static_cast<float>(li);
    for (size_t j = b; j < e; ++j) {
      const GlyphInfo& g = atlas.Glyph(chars[j].c);
      if (g.drawn) {
        const Vector2 lo{x + g.bearing.x, baseline + g.bearing.y - g.size.y};
        quads.push_back({lo * em, (lo + g.size) * em, g.uvMin, g.uvMax, chars[j].color});
      }
      x += g.advance;
    }
  }
  return quads;
}

}  // namespace engine
