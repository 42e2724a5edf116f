/*
 * Loads font files and turns Unicode paragraphs into positioned glyphs. Load opens each file in
 * FreeType and again in HarfBuzz, keeping the faces in order of preference. Shape returns a cached
 * paragraph or has ShapeInto split the text into runs of one bidi level, face and script and shape
 * each; VisualLine then lays out a slice of that result in display order. Distances come out in
 * ems, so callers scale them by the font size. The const methods fill caches and share one
 * HarfBuzz buffer without a lock, so calls on a collection must not overlap.
 */
#include "engine/assets/font_collection.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include <hb.h>

#include <algorithm>

#include "engine/base/log.h"

namespace engine {

namespace {

// Paragraphs kept shaped; past this many the cache starts again (names and labels repeat, so a
// few thousand cover every screen).
constexpr size_t kMaxShaped = 4096;

// Characters that belong to the one before them: joiners, variation selectors, emoji skin-tone
// modifiers, the keycap mark, tag characters, and combining marks.
bool JoinsPrevious(char32_t c) {
  // Joiners, skin tones and tag characters are not marks by general category, so they have to be
  // named by code point; other combining marks are caught by the category test below.
  if (c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x20E3 ||
      (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF))
    return true;
  const hb_unicode_general_category_t category = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK || category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK;
}

// Characters drawn as emoji unless a text selector follows (Unicode's Emoji_Presentation, by
// block for the pictographic planes).
bool PrefersEmoji(char32_t c) {
  if (c >= 0x1F000 && c <= 0x1FAFF) return true;
  static constexpr char32_t kRanges[][2] = {
      {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615},
      {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE},
      {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5},
      {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C},
      {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
      {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}};
  // These bounds are the first and last code points of kRanges; a range added outside them would
  // not be reached unless they move too.
  if (c < 0x231A || c > 0x2B55) return false;
  for (const auto& r : kRanges)
    if (c >= r[0] && c <= r[1]) return true;
  return false;
}

// Whether any character may resolve right to left (Hebrew, Arabic, Syriac, Thaana, NKo, ...,
// their presentation forms, and the explicit right-to-left marks); text without one is all
// level 0 and skips the bidi pass.
bool MayBeRightToLeft(std::u32string_view text) {
  // The ranges are deliberately broad: a false hit costs only a bidi pass, whereas a missed
  // character would leave its text at level 0, left to right.
  for (char32_t c : text) {
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
        (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F || c == 0x202B ||
        c == 0x202E || c == 0x2067 || c == 0x061C)
      return true;
  }
  return false;
}

// The other three values say nothing about which script to shape with, so ShapeInto fills them in
// from nearby characters.
bool IsRealScript(hb_script_t s) {
  return s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN;
}

}  // namespace

// Order matters: FaceFor takes the first face that has a character, and the first one loaded sets
// the line metrics.
std::vector<std::filesystem::path> FontCollection::DefaultFontFiles() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
          "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"};
}

std::shared_ptr<FontCollection> FontCollection::Default() {
  // Loading happens once, on the first call, and a null result is kept as well, so a failure is
  // not retried.
  static const std::shared_ptr<FontCollection> shared = [] {
    const auto files = DefaultFontFiles();
    return Load(files);
  }();
  return shared;
}

// A file that cannot be used is logged and skipped; null comes back only when FreeType does not
// start or no face at all is left.
std::shared_ptr<FontCollection> FontCollection::Load(std::span<const std::filesystem::path> files) {
  std::shared_ptr<FontCollection> fonts(new FontCollection());
  if (FT_Init_FreeType(&fonts->library_) != 0) {
    LogError("FreeType does not start");
    return nullptr;
  }
  for (const auto& file : files) {
    FT_Face ft = nullptr;
    // Index 0 picks the first face of a collection file such as a .ttc.
    if (FT_New_Face(fonts->library_, file.c_str(), 0, &ft) != 0) {
      LogWarning("font not loaded: " + file.string());
      continue;
    }
    Face face;
    face.ft = ft;
    face.family = ft->family_name ? ft->family_name : file.stem().string();
    // Colour emoji come as bitmaps at fixed strikes: take the smallest at least kRasterPixels.
    const bool colorBitmaps = FT_HAS_COLOR(ft) && !FT_IS_SCALABLE(ft) && ft->num_fixed_sizes > 0;
    if (colorBitmaps) {
      int best = 0;
      for (int i = 1; i < ft->num_fixed_sizes; ++i) {
        const FT_Pos have = ft->available_sizes[best].y_ppem, candidate = ft->available_sizes[i].y_ppem;
        const FT_Pos want = FT_Pos{kRasterPixels} * 64;
        // Sizes are in 1/64 pixel, hence the factor in want. If kRasterPixels were 64, strikes of
        // 32, 128 and 96 would move best from 32 to 128 and then to 96. When all are too small,
        // the largest wins.
        if ((candidate >= want && (have < want || candidate < have)) || (have < want && candidate > have)) best = i;
      }
      if (FT_Select_Size(ft, best) != 0) {
        FT_Done_Face(ft);
        LogWarning("font has no usable bitmap size: " + file.string());
        continue;
      }
      face.color = true;
      // The chosen strike may differ from kRasterPixels, so the real size is kept with the face.
      face.rasterPixels = static_cast<float>(ft->available_sizes[best].y_ppem) / 64.0f;
    } else if (ft->units_per_EM == 0 || FT_Set_Pixel_Sizes(ft, 0, kRasterPixels) != 0) {
      FT_Done_Face(ft);
      LogWarning("font has no scalable outlines: " + file.string());
      continue;
    }
    FT_Select_Charmap(ft, FT_ENCODING_UNICODE);
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
    if (!blob) {
      FT_Done_Face(ft);
      LogWarning("font not loaded: " + file.string());
      continue;
    }
    // The index must match the one given to FT_New_Face, so that glyph numbers from shaping mean
    // the same glyphs in FreeType.
    hb_face_t* hbFace = hb_face_create(blob, 0);
    // HarfBuzz objects are reference counted: the face holds the blob and the font holds the face,
    // so dropping these references leaves the font as the one thing to destroy later.
    hb_blob_destroy(blob);
    // Kept at 1 or more because advances and offsets are divided by it.
    face.upem = static_cast<float>(std::max(1u, hb_face_get_upem(hbFace)));
    face.hb = hb_font_create(hbFace);  // scaled in design units: advances come out in font units
    hb_face_destroy(hbFace);
    // The size before the push is the index this face is about to get; only the first colour face
    // is remembered.
    if (face.color && fonts->colorFace_ < 0) fonts->colorFace_ = static_cast<int>(fonts->faces_.size());
    fonts->faces_.push_back(face);
  }
  if (fonts->faces_.empty()) {
    LogError("no font loaded");
    return nullptr;
  }
  const FT_Face first = fonts->faces_.front().ft;
  // Line metrics follow the first face that loaded, as fractions of the em: a height of 2384 at
  // 2048 units gives about 1.16. A face without units leaves the defaults.
  if (first->units_per_EM > 0) {
    const float em = static_cast<float>(first->units_per_EM);
    fonts->lineHeight_ = static_cast<float>(first->height) / em;
    fonts->ascender_ = static_cast<float>(first->ascender) / em;
  }
  fonts->buffer_ = hb_buffer_create();
  return fonts;
}

// Faces go before the library, because FT_Done_FreeType frees the faces still open and
// FT_Done_Face must not see them afterwards. An early return from Load also lands here, hence the
// null tests.
FontCollection::~FontCollection() {
  if (buffer_) hb_buffer_destroy(buffer_);
  for (Face& face : faces_) {
    hb_font_destroy(face.hb);
    FT_Done_Face(face.ft);
  }
  if (library_) FT_Done_FreeType(library_);
}

// Glyph 0 is the font's missing-glyph box, so callers read 0 as "not in this face".
uint32_t FontCollection::GlyphIndex(size_t face, char32_t c) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(faces_[face].hb, c, &glyph) ? glyph : 0;
}

bool FontCollection::HasGlyph(char32_t c) const {
  for (size_t i = 0; i < faces_.size(); ++i)
    if (GlyphIndex(i, c) != 0) return true;
  return false;
}

// Picks the face by context first and by character second. A prev of -1 means there is no
// character before, a next of 0 none after.
uint16_t FontCollection::FaceFor(char32_t c, int prev, char32_t next) const {
  // Joiners and selectors that the face lacks are hidden by the shaper, so they never split a run.
  const bool ignorable = c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0020 && c <= 0xE007F) ||
                         (c >= 0xE0100 && c <= 0xE01EF);
  // Keeps a cluster in one face: a combining accent stays with its letter when that face has the
  // accent, and otherwise goes through the choices below.
  if (prev >= 0 && JoinsPrevious(c) && (ignorable || GlyphIndex(static_cast<size_t>(prev), c) != 0))
    return static_cast<uint16_t>(prev);
  // U+2764 goes to the colour face only before U+FE0F, while U+231A goes there by itself but not
  // before U+FE0E. The colour face must have the glyph in either case.
  if (colorFace_ >= 0 && (next == 0xFE0F || PrefersEmoji(c)) && next != 0xFE0E &&
      GlyphIndex(static_cast<size_t>(colorFace_), c) != 0)
    return static_cast<uint16_t>(colorFace_);
  // Only the choice that ignores neighbours is cached, so this lookup has to stay below the two
  // tests that depend on them.
  if (const auto it = faceOf_.find(c); it != faceOf_.end()) return it->second;
  uint16_t chosen = 0;  // the first face's missing-glyph box unless some face has the character
  for (size_t i = 0; i < faces_.size(); ++i) {
    if (GlyphIndex(i, c) != 0) {
      chosen = static_cast<uint16_t>(i);
      break;
    }
  }
  faceOf_.emplace(c, chosen);
  return chosen;
}

float FontCollection::AdvanceEm(char32_t c) const {
  if (const auto it = advances_.find(c); it != advances_.end()) return it->second;
  // Asking without neighbours makes the answer depend on the character alone, as the cache key
  // requires. It is the unshaped width, without kerning or ligatures.
  const uint16_t face = FaceFor(c, -1, 0);
  const float em = static_cast<float>(hb_font_get_glyph_h_advance(faces_[face].hb, GlyphIndex(face, c))) / faces_[face].upem;
  advances_.emplace(c, em);
  return em;
}

std::shared_ptr<const ShapedParagraph> FontCollection::Shape(std::u32string_view paragraph) const {
  if (const auto it = shaped_.find(paragraph); it != shaped_.end()) return it->second;
  auto shaped = std::make_shared<ShapedParagraph>();
  ShapeInto(paragraph, *shaped);
  // Emptying the map before the insert keeps it at kMaxShaped entries at most. Paragraphs already
  // handed out live on through their shared pointers.
  if (shaped_.size() >= kMaxShaped) shaped_.clear();
  shaped_.emplace(std::u32string(paragraph), shaped);
  return shaped;
}

void FontCollection::ShapeInto(std::u32string_view text, ShapedParagraph& out) const {
  const size_t n = text.size();
  // Each character gets a record, and those that no glyph's cluster points to keep a zero advance
  // and no cluster start.
  out.chars.assign(n, CharAdvance{0, false});
  if (n == 0) return;
  const std::vector<uint32_t> codes(text.begin(), text.end());

  // 1. Embedding levels.
  std::vector<FriBidiLevel> levels(n, 0);
  if (MayBeRightToLeft(text)) {
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    fribidi_get_bidi_types(codes.data(), static_cast<FriBidiStrIndex>(n), types.data());
    fribidi_get_bracket_types(codes.data(), static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
    // A neutral base lets the first strong character decide the paragraph's direction.
    FriBidiParType base = FRIBIDI_PAR_ON;
    // A result of 0 means failure; the levels then go back to 0 and the text runs left to right.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n), &base,
                                            levels.data()) == 0)
      std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
  }

  // 2. Faces and scripts (common and inherited characters take their neighbours' script).
  std::vector<uint16_t> faces(n);
  std::vector<hb_script_t> scripts(n);
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  hb_script_t last = HB_SCRIPT_COMMON;
  for (size_t i = 0; i < n; ++i) {
    // Reads the face chosen for the character before, so this loop must go from front to back.
    faces[i] = FaceFor(text[i], i > 0 ? faces[i - 1] : -1, i + 1 < n ? text[i + 1] : 0);
    const hb_script_t s = hb_unicode_script(unicode, text[i]);
    // In Latin, space, Greek the space takes Latin, the last real script seen.
    if (IsRealScript(s)) last = s;
    scripts[i] = last;
  }
  // Testing the first is enough, since scripts stay real once one has appeared. For "(1) Ж" j
  // stops at 4 and the four characters before it become Cyrillic; text with no real script is left
  // as it is.
  if (!IsRealScript(scripts[0])) {  // a leading run of common characters takes the first real script
    size_t j = 0;
    while (j < n && !IsRealScript(scripts[j])) ++j;
    if (j < n) std::fill(scripts.begin(), scripts.begin() + static_cast<std::ptrdiff_t>(j), scripts[j]);
  }

  // 3. Runs, shaped in the paragraph's context so that joining sees across run ends.
  size_t begin = 0;
  // Going one step past the last character closes the final run; the i < n test comes first so
  // that nothing is read at n.
  for (size_t i = 1; i <= n; ++i) {
    if (i < n && levels[i] == levels[begin] && faces[i] == faces[begin] && scripts[i] == scripts[begin]) continue;
    ShapedRun run;
    run.begin = static_cast<uint32_t>(begin);
    run.end = static_cast<uint32_t>(i);
    run.level = static_cast<uint8_t>(levels[begin]);
    const Face& face = faces_[faces[begin]];
    hb_buffer_clear_contents(buffer_);
    // Passing the whole text with an offset also makes cluster values paragraph indices, which the
    // code below uses directly on out.chars.
    hb_buffer_add_utf32(buffer_, codes.data(), static_cast<int>(n), static_cast<unsigned>(begin),
                        static_cast<int>(i - begin));
    // Odd levels run right to left, and HarfBuzz returns such glyphs already in left-to-right
    // display order, so VisualLine reorders runs but not the glyphs inside them.
    hb_buffer_set_direction(buffer_, (run.level & 1) != 0 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, scripts[begin]);
    hb_shape(face.hb, buffer_, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &count);
    run.glyphs.reserve(count);
    for (unsigned g = 0; g < count; ++g) {
      ShapedGlyph glyph;
      glyph.index = infos[g].codepoint;
      glyph.face = faces[begin];
      glyph.cluster = std::min<uint32_t>(infos[g].cluster, static_cast<uint32_t>(n - 1));
      glyph.advance = static_cast<float>(positions[g].x_advance) / face.upem;
      glyph.xOffset = static_cast<float>(positions[g].x_offset) / face.upem;
      glyph.yOffset = static_cast<float>(positions[g].y_offset) / face.upem;
      // Glyphs of one cluster add up on its first character. For an "fi" ligature the f carries
      // the whole width, while the i keeps 0 and is no place to start a cluster.
      out.chars[glyph.cluster].advance += glyph.advance;
      out.chars[glyph.cluster].clusterStart = true;
      run.glyphs.push_back(glyph);
    }
    out.runs.push_back(std::move(run));
    begin = i;
  }
  // Holds even if shaping gave the first character no glyph of its own.
  out.chars.front().clusterStart = true;
}

// Appends the glyphs of characters begin up to but not including end, with x counted from 0 for
// this line, and returns the line's width in ems. What out already holds is left alone.
float FontCollection::VisualLine(const ShapedParagraph& shaped, size_t begin, size_t end,
                                 std::vector<PlacedGlyph>& out) const {
  // The runs the line touches, reordered by level (the bidi algorithm's rule L2): from the
  // highest level down to the lowest odd one, every stretch at or above it is reversed.
  std::vector<const ShapedRun*> runs;
  uint8_t highest = 0, lowestOdd = 255;
  for (const ShapedRun& run : shaped.runs) {
    // A run that only partly overlaps the line is kept whole here; its glyphs are filtered one by
    // one below.
    if (run.end <= begin || run.begin >= end) continue;
    runs.push_back(&run);
    highest = std::max(highest, run.level);
    if ((run.level & 1) != 0) lowestOdd = std::min(lowestOdd, run.level);
  }
  // Runs A to E at levels 0, 1, 2, 1, 0: level 2 reverses C alone, then level 1 reverses B C D,
  // giving A D C B E. With no odd level, lowestOdd stays 255 and nothing moves.
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (size_t i = 0; i < runs.size();) {
      if (runs[i]->level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runs[j]->level >= level) ++j;
      std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  float x = 0;
  for (const ShapedRun* run : runs) {
    for (const ShapedGlyph& g : run->glyphs) {
      // A cluster belongs to the line that holds its first character, so a break inside a ligature
      // leaves the whole glyph on the earlier line.
      if (g.cluster < begin || g.cluster >= end) continue;
      out.push_back({g, x});
      x += g.advance;
    }
  }
  return x;
}

}  // namespace engine
