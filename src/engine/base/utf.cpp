/*
 * Converts and compares text one code point at a time. DecodeNext is the base: the functions that
 * read UTF-8 loop on it until the position reaches the end, which terminates because each call
 * moves forward at least one byte. AppendUtf8 is its counterpart for output. Since broken bytes
 * decode to U+FFFD, two different invalid texts can compare equal, and converting a broken text
 * there and back does not restore its bytes.
 */
#include "engine/base/utf.h"

#include <locale.h>
#include <wctype.h>

namespace engine {

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// One locale object for the whole process: towlower_l needs a UTF-8 locale whatever the
// program's own locale is. Null when the system has none.
locale_t Utf8Locale() {
  // Built once on first use, thread-safely as a function-local static, and kept for the life of
  // the process.
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!l) l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
    return l;
  }();
  return locale;
}

}  // namespace

char32_t DecodeNext(std::string_view text, size_t& pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int length = 0;
  char32_t c = 0;
  // The smallest value that needs this many bytes; a smaller result is an overlong form. C0 80,
  // for example, decodes to 0, below 0x80, and is rejected.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    ++pos;
    return kReplacementChar;
  }
  // A sequence cut off by the end of the text uses up its lead byte alone, so the bytes after it
  // are decoded afresh. The check also keeps the loop below inside the text.
  if (pos + static_cast<size_t>(length) > text.size()) {
    ++pos;
    return kReplacementChar;
  }
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + static_cast<size_t>(i)]);
    if (!IsContinuation(b)) {
      // Skips just the lead byte: the byte that broke the sequence may start a valid character. E2
      // 41 gives U+FFFD and then 'A'.
      ++pos;
      return kReplacementChar;
    }
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return kReplacementChar;
  }
  pos += static_cast<size_t>(length);
  return c;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) out.push_back(DecodeNext(text, pos));
  return out;
}

// The lead byte carries the top bits and each further byte six more: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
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

std::string EncodeUtf8(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t c : codePoints) AppendUtf8(out, c);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough without regrowth: a code point never takes more UTF-16 units than it has UTF-8 bytes.
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = DecodeNext(text, pos);
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      // Splits the 20 bits above 0x10000 into two halves: U+1F600 leaves 0xF600, giving D83D (0x3D
      // on top) and DE00 (0x200 below).
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    // The bounds test comes before the look at the next unit, so a high surrogate ending the text
    // counts as lone.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD
    }
  }
  return out;
}

size_t Utf16Length(std::string_view text) {
  size_t n = 0;
  for (size_t pos = 0; pos < text.size();) n += DecodeNext(text, pos) >= 0x10000 ? 2 : 1;
  return n;
}

bool IsWhiteSpace(char32_t c) {
  if (c == 0x20 || (c >= 0x09 && c <= 0x0D)) return true;
  // Quick exit for the remaining ASCII characters.
  if (c < 0x85) return false;
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsNullOrWhiteSpace(std::string_view text) {
  for (size_t pos = 0; pos < text.size();)
    if (!IsWhiteSpace(DecodeNext(text, pos))) return false;
  return true;
}

std::string_view TrimWhiteSpace(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    // Decodes on a copy, so start stays on the first character that is kept.
    size_t next = start;
    if (!IsWhiteSpace(DecodeNext(text, next))) break;
    start = next;
  }
  size_t end = start;
  // UTF-8 is scanned forward here too; end follows the last character that is not white space. For
  // "  a b " start is 2 and end is 5, giving "a b". In a blank text end stays at start and the
  // result is empty.
  for (size_t pos = start; pos < text.size();) {
    if (!IsWhiteSpace(DecodeNext(text, pos))) end = pos;
  }
  return text.substr(start, end - start);
}

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  const locale_t locale = Utf8Locale();
  if (!locale) return c;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
}

// When one text is a folded prefix of the other, the shorter sorts first.
int CompareIgnoreCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t ca = FoldCase(DecodeNext(a, i));
    const char32_t cb = FoldCase(DecodeNext(b, j));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return CompareIgnoreCase(a, b) == 0; }

std::string ToLowerInvariant(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) AppendUtf8(out, FoldCase(DecodeNext(text, pos)));
  return out;
}

}  // namespace engine
