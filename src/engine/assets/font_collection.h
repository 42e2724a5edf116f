// The fonts text is shaped and drawn with, and the one layout both measuring and drawing use.
//
// A collection is a fallback chain of faces (by default DejaVu Sans, WenQuanYi Micro Hei for CJK
// and Noto Color Emoji). A paragraph (text without '\n') is shaped once and kept:
//   1. FriBidi resolves the embedding level of every character (the paragraph's direction comes
//      from its first strong character);
//   2. every character takes a face: the first that has it, except that emoji prefer the colour
//      face and marks, joiners and variation selectors stay with the character they follow;
//   3. runs of one level, face and script are shaped by HarfBuzz in the face's design units.
// Shaping is unhinted, so results are in ems and hold for every size. Lines are cut from the
// shaped paragraph (BreakLines) and put in drawing order by VisualLine.
//
// Main thread only (the caches are not locked).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/font_metrics.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;
struct hb_buffer_t;

namespace engine {

// One glyph of a shaped run. Positions are in ems.
struct ShapedGlyph {
  uint32_t index = 0;    // glyph index in its face
  uint16_t face = 0;     // index into the collection's faces
  uint32_t cluster = 0;  // the first character of its cluster, as an index into the paragraph
  float advance = 0;
  float xOffset = 0, yOffset = 0;
};

// Characters [begin, end) of one embedding level, face and script; glyphs in drawing order
// (left to right on the screen, also for a right-to-left run).
struct ShapedRun {
  uint32_t begin = 0, end = 0;
  uint8_t level = 0;  // odd: right to left
  std::vector<ShapedGlyph> glyphs;
};

struct ShapedParagraph {
  std::vector<ShapedRun> runs;     // in logical order
  std::vector<CharAdvance> chars;  // per character, in ems
};

// A glyph placed on a line: pen position from the line's left end, in ems.
struct PlacedGlyph {
  ShapedGlyph glyph;
  float x = 0;
};

class FontCollection {
 public:
  // Bitmaps are rasterised at this many pixels per em (colour strikes are scaled to it).
  static constexpr int kRasterPixels = 48;

  // Loads the faces in order. A file that is missing or not a font is logged and skipped; null
  // (and a log line) when no face loads.
  static std::shared_ptr<FontCollection> Load(std::span<const std::filesystem::path> files);
  // The default chain, loaded once and shared; null when none of its files loads.
  static std::shared_ptr<FontCollection> Default();
  // DejaVu Sans, WenQuanYi Micro Hei, Noto Color Emoji (Debian's fonts-dejavu-core,
  // fonts-wqy-microhei, fonts-noto-color-emoji).
  static std::vector<std::filesystem::path> DefaultFontFiles();

  ~FontCollection();
  FontCollection(const FontCollection&) = delete;
  FontCollection& operator=(const FontCollection&) = delete;

  size_t faceCount() const { return faces_.size(); }
  // The face's family name as the font states it ("DejaVu Sans", "WenQuanYi Micro Hei", ...).
  const std::string& familyName(size_t face) const { return faces_[face].family; }
  // Whether the face draws colour bitmaps (its glyphs are not tinted by the text colour).
  bool isColor(size_t face) const { return faces_[face].color; }
  // The face's FreeType handle, sized for rasterising at kRasterPixels (colour faces at their
  // strike); for the glyph atlas.
  FT_FaceRec_* ftFace(size_t face) const { return faces_[face].ft; }
  // The face's strike size in pixels per em for colour bitmaps; kRasterPixels for outlines.
  float rasterPixels(size_t face) const { return faces_[face].rasterPixels; }

  // Line spacing (ascender - descender + gap) and ascender of the first face, in ems.
  float lineHeight() const { return lineHeight_; }
  float ascender() const { return ascender_; }

  bool HasGlyph(char32_t c) const;
  // Advance of `c` alone in ems (the missing-glyph box's when no face has it).
  float AdvanceEm(char32_t c) const;

  // `paragraph` shaped (no '\n' expected). Kept per text: the same text is shaped once.
  std::shared_ptr<const ShapedParagraph> Shape(std::u32string_view paragraph) const;
  // The glyphs of characters [begin, end) of a shaped paragraph in drawing order (runs reordered
  // by level), pens from 0 at the left; returns the line's advance width in ems.
  float VisualLine(const ShapedParagraph& shaped, size_t begin, size_t end, std::vector<PlacedGlyph>& out) const;

 private:
  struct Face {
    std::string family;
    FT_FaceRec_* ft = nullptr;
    hb_font_t* hb = nullptr;
    float upem = 1;
    float rasterPixels = kRasterPixels;
    bool color = false;
  };

  FontCollection() = default;
  // The face drawing `c`, with `prev` the face of the character before (-1 at the start) and
  // `next` the next character (0 at the end).
  uint16_t FaceFor(char32_t c, int prev, char32_t next) const;
  uint32_t GlyphIndex(size_t face, char32_t c) const;
  void ShapeInto(std::u32string_view text, ShapedParagraph& out) const;

  FT_LibraryRec_* library_ = nullptr;  // owned; released after the faces
  std::vector<Face> faces_;
  int colorFace_ = -1;
  float lineHeight_ = 1.2f, ascender_ = 0.9f;
  hb_buffer_t* buffer_ = nullptr;
  mutable std::unordered_map<char32_t, uint16_t> faceOf_;
  mutable std::unordered_map<char32_t, float> advances_;
  // Looked up by view, so that a measure of a text already shaped allocates nothing.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::u32string_view text) const { return std::hash<std::u32string_view>{}(text); }
  };
  mutable std::unordered_map<std::u32string, std::shared_ptr<const ShapedParagraph>, TextHash, std::equal_to<>> shaped_;
};

}  // namespace engine
