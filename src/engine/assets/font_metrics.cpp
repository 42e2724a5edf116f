#include "engine/assets/font_metrics.h"

#include <algorithm>

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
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

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += b;
      ++i;
      continue;
    }
    int extra = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
      extra = 1, c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, c = b & 0x07;
    }
    bool ok = extra > 0 && i + extra < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(s[i + k]);
      if ((cont & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cont & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || c < kMin[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      out += kReplacement;
      ++i;
      continue;
    }
    out += c;
    i += extra + 1;
  }
  return out;
}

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
