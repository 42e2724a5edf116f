/*
 * Turns font glyphs into texels of one RGBA atlas and turns styled text into quads that sample it.
 * A glyph is rasterised the first time layout asks for it, packed onto a shelf of the atlas, and
 * its placement is kept in a map, so later requests cost one lookup. Layout decodes the runs,
 * shapes each paragraph, cuts it into lines, and then fetches glyphs line by line while placing
 * them. Writing texels widens a dirty row range and raises the version, which is how an uploader
 * learns what to copy. Shaping works in ems; the em size is applied when block sizes and quads are
 * written.
 */
#include "engine/render/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {

std::unique_ptr<GlyphAtlas> GlyphAtlas::Create(std::span<const std::filesystem::path> fontFiles, int side) {
  auto fonts = FontCollection::Load(fontFiles);
  if (!fonts) {
    LogError("GlyphAtlas: no font loads");
    return nullptr;
  }
  return Create(std::move(fonts), side);
}

// The side is raised to at least 64 texels, and the texels start as zero, so the gutters and
// unused space are transparent black. Rasterise relies on this where it leaves a fully transparent
// colour texel's RGB unwritten.
std::unique_ptr<GlyphAtlas> GlyphAtlas::Create(std::shared_ptr<const FontCollection> fonts, int side) {
  if (!fonts) return nullptr;
  std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas(std::move(fonts)));
  atlas->side_ = std::max(64, side);
  atlas->pixels_.assign(static_cast<size_t>(atlas->side_) * static_cast<size_t>(atlas->side_) * kChannels, 0);
  return atlas;
}

std::unique_ptr<GlyphAtlas> GlyphAtlas::CreateDefault() {
  auto fonts = FontCollection::Default();
  if (!fonts) {
    LogError("GlyphAtlas: no font loads");
    return nullptr;
  }
  return Create(std::move(fonts));
}

// The key holds the face above bit 32 and the glyph index below it, so equal indices of two faces
// stay apart. Failed and blank glyphs are stored too, with drawn false, and are not tried again.
// The returned reference survives later insertions, because unordered_map does not move its
// elements when it rehashes.
const GlyphInfo& GlyphAtlas::Glyph(uint16_t face, uint32_t index) {
  const uint64_t key = (uint64_t{face} << 32) | index;
  const auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  return glyphs_.emplace(key, Rasterise(face, index)).first->second;
}

// Hands out the pending range and empties it, so a caller that drops the result loses track of
// those rows.
std::pair<int, int> GlyphAtlas::TakeDirtyRows() {
  const std::pair<int, int> rows{dirtyFirst_, dirtyLast_};
  dirtyFirst_ = dirtyLast_ = 0;
  return rows;
}

// On success x and y receive the lower-left texel of the place, and the caller must fill it, since
// the rows are already marked dirty. With side 64 and two 30-wide glyphs, the first lands at x = 1
// and the second at x = 32. A third would need 63 + 31 texels, so it opens a new shelf above the
// tallest glyph of the current one.
bool GlyphAtlas::Reserve(int w, int h, int& x, int& y) {
  // Shelf packing with a one-pixel gutter so bilinear filtering never bleeds between glyphs.
  if (penX_ + w + 1 > side_) {
    penX_ = 1;
    penY_ += rowHeight_ + 1;
    rowHeight_ = 0;
  }
  // A refusal does not close the atlas: a lower glyph may still fit on this shelf later. The width
  // test catches a bitmap wider than a whole empty row.
  if (penY_ + h + 1 > side_ || w + 2 > side_) {
    if (!reportedFull_) LogError("GlyphAtlas: the atlas is full; further glyphs are not drawn");
    reportedFull_ = true;
    return false;
  }
  x = penX_;
  y = penY_;
  penX_ += w + 1;
  rowHeight_ = std::max(rowHeight_, h);
  if (dirtyLast_ <= dirtyFirst_) {
    dirtyFirst_ = y;
    dirtyLast_ = y + h;
  } else {
    dirtyFirst_ = std::min(dirtyFirst_, y);
    dirtyLast_ = std::max(dirtyLast_, y + h);
  }
  ++version_;
  return true;
}

// Each early return hands back an info with drawn false, and no atlas space is taken before the
// last of those checks has passed. A glyph in a colour face that loads as an outline is rendered
// to grey coverage and then treated like any other outline glyph.
GlyphInfo GlyphAtlas::Rasterise(uint16_t faceIndex, uint32_t index) {
  GlyphInfo info;
  if (faceIndex >= fonts_->faceCount()) return info;
  const FT_Face face = fonts_->ftFace(faceIndex);
  const bool colorFace = fonts_->isColor(faceIndex);
  if (FT_Load_Glyph(face, index, colorFace ? FT_LOAD_COLOR : FT_LOAD_RENDER) != 0) return info;
  const FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return info;
  const FT_Bitmap& bm = slot->bitmap;
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  if (w == 0 || h == 0) return info;
  const bool bgra = bm.pixel_mode == FT_PIXEL_MODE_BGRA;
  if (!bgra && bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return info;

  // Colour strikes come at their own size; they are scaled to the raster size here, once.
  const float strike = fonts_->rasterPixels(faceIndex);
  // The strike is the face's own pixel size: a strike twice the raster size gives scale 0.5, so a
  // bitmap 100 wide becomes 50 texels. Both sides stay at least one texel.
  const float scale = static_cast<float>(kPixelSize) / strike;
  const int tw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
  const int th = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
  int ax = 0, ay = 0;
  if (!Reserve(tw, th, ax, ay)) return info;

  // Reads grey or one-bit sources as 0 to 255. One-bit rows keep the leftmost pixel in the top
  // bit, so x = 10 reads byte 1 with mask 0x20.
  auto coverage = [&](int x, int y) -> int {
    const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
    return row[x];
  };
  for (int ty = 0; ty < th; ++ty) {
    // Bitmap rows run top down; atlas rows bottom up.
    uint8_t* dst = pixels_.data() + (static_cast<size_t>(ay + th - 1 - ty) * static_cast<size_t>(side_) +
                                     static_cast<size_t>(ax)) * kChannels;
    // The source rows under this texel, at least one. At scale 0.5, ty = 3 covers rows 6 and 7; at
    // scale 2 it covers row 1 alone.
    const int y0 = std::min(h - 1, static_cast<int>(static_cast<float>(ty) / scale));
    const int y1 = std::clamp(static_cast<int>(std::ceil(static_cast<float>(ty + 1) / scale)), y0 + 1, h);
    for (int tx = 0; tx < tw; ++tx, dst += kChannels) {
      const int x0 = std::min(w - 1, static_cast<int>(static_cast<float>(tx) / scale));
      const int x1 = std::clamp(static_cast<int>(std::ceil(static_cast<float>(tx + 1) / scale)), x0 + 1, w);
      // A box filter over the source pixels under this texel (premultiplied for colour).
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          if (bgra) {
            const uint8_t* p = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch + static_cast<ptrdiff_t>(x) * 4;
            sum[0] += p[2];
            sum[1] += p[1];
            sum[2] += p[0];
            sum[3] += p[3];
          } else {
            sum[3] += static_cast<uint32_t>(coverage(x, y));
          }
        }
      }
      const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      const uint32_t alpha = sum[3] / n;
      dst[3] = static_cast<uint8_t>(alpha);
      if (!bgra) {
        dst[0] = dst[1] = dst[2] = 255;
      } else if (sum[3] > 0) {  // straight colour for the renderer's alpha blending
        // Divides the premultiplied sums by the alpha sum: colour 100 under alpha 200 becomes 127.
        // The cap guards against a source whose colour exceeds its alpha.
        for (int c = 0; c < 3; ++c) dst[c] = static_cast<uint8_t>(std::min<uint32_t>(255, sum[c] * 255 / sum[3]));
      }
    }
  }
  const float s = static_cast<float>(side_);
  const float px = static_cast<float>(kPixelSize);
  info.uvMin = {static_cast<float>(ax) / s, static_cast<float>(ay) / s};
  info.uvMax = {static_cast<float>(ax + tw) / s, static_cast<float>(ay + th) / s};
  info.size = {static_cast<float>(tw) / px, static_cast<float>(th) / px};
  // The bearing is measured in strike pixels, so it is divided by the strike, while the size above
  // is in scaled texels and divided by the raster size. Both end up in ems.
  info.bearing = {static_cast<float>(slot->bitmap_left) / strike, static_cast<float>(slot->bitmap_top) / strike};
  info.color = bgra;
  info.drawn = true;
  return info;
}

// ---- Layout

namespace {

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// One visual line. Lines cut from the same paragraph share its shaping result, and begin and end
// count characters within that paragraph, not within the whole text.
struct LaidLine {
  std::shared_ptr<const ShapedParagraph> shaped;
  size_t paragraph = 0;  // index of the paragraph's first character in the whole text
  size_t begin = 0, end = 0;
  float width = 0;
};

}  // namespace

std::vector<GlyphQuad> LayoutText(GlyphAtlas& atlas, std::span<const TextRun> runs, const TextLayout& layout,
                                  Vector2* blockSize) {
  std::u32string text;
  std::vector<Color> colors;
  for (const TextRun& run : runs) {
    text += DecodeUtf8(run.text);
    // One colour per decoded character, so a character's position in the whole text is also the
    // index of its colour.
    colors.resize(text.size(), run.color);
  }
  const FontCollection& fonts = atlas.fonts();
  const float em = layout.emSize;
  const float wrap = layout.wrapWidth > 0 && em > 0 ? layout.wrapWidth / em : 0;  // in ems

  // Lines: each paragraph shaped whole, then cut where the widgets cut it.
  std::vector<LaidLine> lines;
  size_t start = 0;
  // Runs at least once, even for empty text. Text ending in a line break gets one more pass with
  // an empty paragraph: for "a\n" the passes cover [0, 1) and [2, 2).
  for (;;) {
    size_t stop = text.find(U'\n', start);
    if (stop == std::u32string::npos) stop = text.size();
    const std::u32string_view paragraph = std::u32string_view(text).substr(start, stop - start);
    auto shaped = fonts.Shape(paragraph);
    for (auto [b, e] : BreakLines(paragraph, shaped->chars, wrap)) {
      while (e > b && IsBlank(paragraph[e - 1])) --e;  // trailing blanks do not count toward alignment
      float width = 0;
      for (size_t i = b; i < e; ++i) width += shaped->chars[i].advance;
      lines.push_back({shaped, start, b, e, width});
    }
    if (stop == text.size()) break;
    start = stop + 1;
  }

  float blockW = 0;
  for (const LaidLine& line : lines) blockW = std::max(blockW, line.width);
  const float lineStep = atlas.lineHeight() * layout.lineSpacing;
  const float blockH = lineStep * static_cast<float>(lines.size());
  if (blockSize) *blockSize = Vector2{blockW, blockH} * em;

  // The anchor counts row by row, three to a row: 5 gives column 2 and row 1, which is right and
  // middle.
  const int a = static_cast<int>(layout.anchor);
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  const float left = column == 0 ? 0 : (column == 1 ? -blockW * 0.5f : -blockW);
  const float top = row == 0 ? 0 : (row == 1 ? blockH * 0.5f : blockH);

  std::vector<GlyphQuad> quads;
  quads.reserve(text.size());
  std::vector<PlacedGlyph> placed;
  for (size_t li = 0; li < lines.size(); ++li) {
    const LaidLine& line = lines[li];
    float x = left;
    if (layout.alignment == TextAlignment::Center) x += (blockW - line.width) * 0.5f;
    if (layout.alignment == TextAlignment::Right) x += blockW - line.width;
    // The first baseline lies one ascender below the block's top, and each further line one step
    // lower, as y points up.
    const float baseline = top - atlas.ascender() - lineStep * static_cast<float>(li);
    placed.clear();
    fonts.VisualLine(*line.shaped, line.begin, line.end, placed);
    for (const PlacedGlyph& p : placed) {
      const GlyphInfo& g = atlas.Glyph(p.glyph.face, p.glyph.index);
      if (!g.drawn) continue;
      const Vector2 lo{x + p.x + p.glyph.xOffset + g.bearing.x, baseline + p.glyph.yOffset + g.bearing.y - g.size.y};
      // Clusters count from the paragraph's start, so the paragraph's offset is added to reach the
      // colour in the whole text.
      Color color = colors[line.paragraph + p.glyph.cluster];
      if (g.color) color = Color{1, 1, 1, color.a};
      quads.push_back({lo * em, (lo + g.size) * em, g.uvMin, g.uvMax, color});
    }
  }
  return quads;
}

}  // namespace engine
