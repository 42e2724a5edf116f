/*
 * Measures and wraps UTF-8 text from per-character advances. The public measures decode the text,
 * split it at '\n' where several lines are allowed, and take widths from the virtual CharAdvances,
 * so a font overriding it changes widths and wrapping together. BreakLines works on indices and
 * advances alone; WrapLines turns its ranges back into UTF-8, and PreferredHeight counts the
 * resulting lines.
 */
#include "engine/assets/font_metrics.h"

#include <algorithm>

namespace engine {

namespace {

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// The views point into `text`, so its storage must outlive them. A trailing '\n' yields a last
// empty line: "a\n" gives "a" and "".
std::vector<std::u32string_view> SplitLines(std::u32string_view text) {
  std::vector<std::u32string_view> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(U'\n', start);
    lines.push_back(text.substr(start, end == std::u32string_view::npos ? end : end - start));
    if (end == std::u32string_view::npos) return lines;
    start = end + 1;
  }
}

float Sum(std::span<const CharAdvance> advances) {
  float width = 0;
  for (const CharAdvance& a : advances) width += a.advance;
  return width;
}

}  // namespace

std::vector<std::pair<size_t, size_t>> BreakLines(std::u32string_view line, std::span<const CharAdvance> advances,
                                                  float boxWidth) {
  std::vector<std::pair<size_t, size_t>> out;
  auto push = [&](size_t begin, size_t end) {
    while (end > begin && IsBlank(line[end - 1])) --end;
    out.emplace_back(begin, end);
  };
  if (boxWidth <= 0 || line.empty()) {
    out.emplace_back(0, line.size());
    return out;
  }
  // Greedy: keep the last break opportunity; when a cluster overflows, break there, or before the
  // cluster itself when the line has no opportunity yet.
  size_t start = 0;
  while (start < line.size()) {
    float width = 0;
    size_t lastBreak = std::u32string_view::npos;  // index after which we may break
    size_t i = start;
    for (; i < line.size(); ++i) {
      const float advance = advances[i].advance;
      // Blanks may hang past the box, since push trims them. `i > start` makes each line take at
      // least one cluster, so the loop advances even when the box is narrower than a single
      // character.
      if (width + advance > boxWidth && i > start && !IsBlank(line[i]) && advances[i].clusterStart) break;
      width += advance;
      const bool nextStarts = i + 1 >= line.size() || advances[i + 1].clusterStart;
      // The break may also fall before a CJK character, so a Latin word can end a line right where
      // CJK text begins.
      if (nextStarts && (IsBlank(line[i]) || IsCjk(line[i]) || (i + 1 < line.size() && IsCjk(line[i + 1]))))
        lastBreak = i;
    }
    if (i >= line.size()) {
      // The last line bypasses push and so keeps its trailing blanks.
      out.emplace_back(start, line.size());
      break;
    }
    // With advances of 1 and a box of 3, "ab cd" overflows at 'c' (i = 3) with lastBreak = 2: end
    // is 3, push trims the range to [0, 2), and the next line starts at 3.
    const size_t end = lastBreak != std::u32string_view::npos && lastBreak >= start ? lastBreak + 1 : i;
    push(start, end);
    start = end;
    while (start < line.size() && IsBlank(line[start])) ++start;
  }
  return out;
}

void FontMetrics::CharAdvances(std::u32string_view line, float size, std::vector<CharAdvance>& out) const {
  out.clear();
  out.reserve(line.size());
  for (char32_t c : line) out.push_back({Advance(c, size), true});
}

float FontMetrics::LineWidth(std::string_view utf8, float size) const {
  std::vector<CharAdvance> advances;
  CharAdvances(DecodeUtf8(utf8), size, advances);
  return Sum(advances);
}

float FontMetrics::PreferredWidth(std::string_view utf8, float size) const {
  const std::u32string text = DecodeUtf8(utf8);
  std::vector<CharAdvance> advances;
  float widest = 0;
  for (auto line : SplitLines(text)) {
    CharAdvances(line, size, advances);
    widest = std::max(widest, Sum(advances));
  }
  return widest;
}

std::vector<std::string> FontMetrics::WrapLines(std::string_view utf8, float size, float boxWidth) const {
  const std::u32string text = DecodeUtf8(utf8);
  std::vector<std::string> out;
  std::vector<CharAdvance> advances;
  for (auto line : SplitLines(text)) {
    if (boxWidth <= 0) {
      out.push_back(EncodeUtf8(line));
      continue;
    }
    CharAdvances(line, size, advances);
    for (const auto& [begin, end] : BreakLines(line, advances, boxWidth))
      out.push_back(EncodeUtf8(line.substr(begin, end - begin)));
  }
  return out;
}

float FontMetrics::PreferredHeight(std::string_view utf8, float size, float width) const {
  return static_cast<float>(WrapLines(utf8, size, width).size()) * LineHeight(size);
}

}  // namespace engine
