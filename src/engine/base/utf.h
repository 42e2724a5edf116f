// UTF-8 / UTF-16 helpers.
//
// Texts are UTF-8 everywhere in the module; the host's lengths and indices count UTF-16 units,
// so those are computed here. Invalid input never fails: each byte of a broken UTF-8 sequence
// (overlong forms, surrogates, values beyond U+10FFFF, cut-off sequences) and each lone UTF-16
// surrogate reads as U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// Decodes one code point at `pos` and moves `pos` past it. `pos` must be < text.size().
char32_t DecodeNext(std::string_view text, size_t& pos);
std::u32string DecodeUtf8(std::string_view text);
// Appends the UTF-8 form of `c` (invalid code points as U+FFFD).
void AppendUtf8(std::string& out, char32_t c);
std::string EncodeUtf8(std::u32string_view codePoints);

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// The number of UTF-16 units the text takes (code points above U+FFFF count two).
size_t Utf16Length(std::string_view text);

// The white-space set of the host's char.IsWhiteSpace: U+0009-U+000D, U+0020, U+0085, U+00A0,
// U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool IsWhiteSpace(char32_t c);
// True for an empty text or one made only of white space.
bool IsNullOrWhiteSpace(std::string_view text);
// The text without leading and trailing white space.
std::string_view TrimWhiteSpace(std::string_view text);

// Simple case folding of one code point (the C library's Unicode lower-case mapping; ASCII only
// when no UTF-8 locale is available).
char32_t FoldCase(char32_t c);
// Compares by code point after folding: <0, 0, >0.
int CompareIgnoreCase(std::string_view a, std::string_view b);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// `text` in folded (lower) case.
std::string ToLowerInvariant(std::string_view text);

}  // namespace engine
