// How wide and tall text is, independent of how it is drawn. Widgets measure through this
// interface: the app uses FreeTypeFont (text shaped as it is drawn), tests the FixedAdvanceFont
// below.
//
// Sizes are in UI units (the font size is the em height). Text is UTF-8; malformed bytes count as
// U+FFFD. Lines break at '\n'; wrapping breaks after spaces, between CJK characters, and inside a
// word only when the word alone is wider than the box; never inside a cluster (a letter with its
// marks, a joined emoji).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/utf.h"  // DecodeUtf8, EncodeUtf8 for callers measuring text

namespace engine {

// What one character of a line adds to its width, in logical order. A cluster's width sits on
// its first character; the others add 0 and are not clusterStart (a line may not begin there).
struct CharAdvance {
  float advance = 0;
  bool clusterStart = true;
};

// The lines of one paragraph (no '\n') in a box `width` wide, as [begin, end) character ranges;
// a line that ends at a break leaves its trailing spaces out, and the next skips its leading ones. A width of zero
// or less keeps the paragraph on one line. `advances` holds one entry per character.
std::vector<std::pair<size_t, size_t>> BreakLines(std::u32string_view paragraph, std::span<const CharAdvance> advances,
                                                  float width);

class FontMetrics {
 public:
  virtual ~FontMetrics() = default;

  // Horizontal advance of one character alone at `size`. A character no font has gets the
  // advance of the missing-glyph box.
  virtual float Advance(char32_t c, float size) const = 0;
  // Distance between two baselines at `size`.
  virtual float LineHeight(float size) const = 0;
  // Whether some font has a glyph for `c`.
  virtual bool HasGlyph(char32_t c) const = 0;
  // The characters of one line ('\n' not expected) as laid out at `size`. The default adds up
  // Advance per character, each its own cluster; a shaping font measures the shaped line.
  virtual void CharAdvances(std::u32string_view line, float size, std::vector<CharAdvance>& out) const;

  // Width of one line (no wrapping; '\n' is not expected here).
  float LineWidth(std::string_view utf8, float size) const;
  // The lines `utf8` takes in a box `width` wide. A width of zero or less means no wrapping.
  // Empty text is one empty line.
  std::vector<std::string> WrapLines(std::string_view utf8, float size, float width) const;
  // Width of the widest '\n'-separated line: the width the text asks for unwrapped.
  float PreferredWidth(std::string_view utf8, float size) const;
  // Height of the text wrapped at `width`: lines x line height.
  float PreferredHeight(std::string_view utf8, float size, float width) const;
};

// Every character advances `advanceEm` x size (spaces included) and lines are `lineHeightEm` x
// size apart, so tests can compute layout by hand. Knows every glyph.
class FixedAdvanceFont final : public FontMetrics {
 public:
  explicit FixedAdvanceFont(float advanceEm = 0.5f, float lineHeightEm = 1.3f)
      : advanceEm_(advanceEm), lineHeightEm_(lineHeightEm) {}
  float Advance(char32_t, float size) const override { return advanceEm_ * size; }
  float LineHeight(float size) const override { return lineHeightEm_ * size; }
  bool HasGlyph(char32_t) const override { return true; }

 private:
  float advanceEm_;
  float lineHeightEm_;
};

}  // namespace engine
