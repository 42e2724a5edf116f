#include "engine/assets/font_metrics.h"

#include <algorithm>

namespace engine {

namespace {

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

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

}  // namespace

float FontMetrics::LineWidth(std::string_view utf8, float size) const {
  float width = 0;
  for (char32_t c : DecodeUtf8(utf8)) width += Advance(c, size);
  return width;
}

float FontMetrics::PreferredWidth(std::string_view utf8, float size) const {
  const std::u32string text = DecodeUtf8(utf8);
  float widest = 0;
  for (auto line : SplitLines(text)) {
    float width = 0;
    for (char32_t c : line) width += Advance(c, size);
    widest = std::max(widest, width);
  }
  return widest;
}

std::vector<std::string> FontMetrics::WrapLines(std::string_view utf8, float size, float boxWidth) const {
  const std::u32string text = DecodeUtf8(utf8);
  std::vector<std::string> out;
  for (auto line : SplitLines(text)) {
    if (boxWidth <= 0) {
      out.push_back(EncodeUtf8(line));
      continue;
    }
    // Greedy: keep the last break opportunity; when a character overflows, break there, or at the
    // character itself when the line has no opportunity yet.
    size_t start = 0;
    while (start < line.size()) {
      float width = 0;
      size_t lastBreak = std::u32string_view::npos;  // index after which we may break
      size_t i = start;
      for (; i < line.size(); ++i) {
        const float advance = Advance(line[i], size);
        if (width + advance > boxWidth && i > start && line[i] != U' ') {
          break;
        }
        width += advance;
        if (line[i] == U' ' || IsCjk(line[i]) || (i + 1 < line.size() && IsCjk(line[i + 1]))) lastBreak = i;
      }
      if (i >= line.size()) {
        out.push_back(EncodeUtf8(line.substr(start)));
        break;
      }
      const size_t end = lastBreak != std::u32string_view::npos && lastBreak >= start ? lastBreak + 1 : i;
      std::u32string_view piece = line.substr(start, end - start);
      while (!piece.empty() && piece.back() == U' ') piece.remove_suffix(1);
      out.push_back(EncodeUtf8(piece));
      start = end;
      while (start < line.size() && line[start] == U' ') ++start;
    }
    if (line.empty()) out.emplace_back();
  }
  return out;
}

float FontMetrics::PreferredHeight(std::string_view utf8, float size, float width) const {
  return static_cast<float>(WrapLines(utf8, size, width).size()) * LineHeight(size);
}

}  // namespace engine
