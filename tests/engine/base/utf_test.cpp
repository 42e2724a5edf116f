/*
 * Pins down the UTF-8 and UTF-16 helpers: conversion both ways, replacement of malformed input,
 * white space tests and case-insensitive comparison. Non-ASCII text is mostly written as byte
 * escapes, so the expected bytes do not depend on the source encoding.
 */
#include "engine/base/utf.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Utf, RoundTripsAndCountsUtf16Units) {
  // The characters take 1, 2, 3 and 4 bytes. The last one needs a surrogate pair, so 4 code points
  // become 5 UTF-16 units.
  const std::string text = "a\xC3\xA9\xE6\x88\xBF\xF0\x9F\x98\x80";  // a é 房 😀
  const std::u16string wide = engine::Utf8ToUtf16(text);
  EXPECT_EQ(wide, u"a\u00e9\u623f\U0001F600");
  EXPECT_EQ(wide.size(), 5u);
  EXPECT_EQ(engine::Utf16Length(text), 5u);
  EXPECT_EQ(engine::Utf16ToUtf8(wide), text);
  EXPECT_EQ(engine::DecodeUtf8(text), std::u32string(U"a\u00e9\u623f\U0001F600"));
  EXPECT_EQ(engine::EncodeUtf8(U"\u623f\U0001F600"), "\xE6\x88\xBF\xF0\x9F\x98\x80");
}

TEST(Utf, InvalidInputReadsAsReplacementCharacters) {
  struct Case {
    std::string bytes;
    size_t codePoints;
  };
  // Each rejected byte yields its own replacement character, so a cut-off sequence of two bytes
  // counts 2, not 1.
  const Case cases[] = {
      {"\xFF", 1},               // never valid
      {"\xC0\xAF", 2},           // overlong '/'
      {"\xED\xA0\x80", 3},       // a surrogate
      {"\xF4\x90\x80\x80", 4},   // beyond U+10FFFF
      {"\xE6\x88", 2},           // cut off at the end
      {"\xE6" "a", 2},           // cut off by an ASCII byte, which survives
  };
  for (const Case& c : cases) {
    const auto decoded = engine::DecodeUtf8(c.bytes);
    ASSERT_EQ(decoded.size(), c.codePoints) << c.bytes;
    EXPECT_EQ(decoded[0], engine::kReplacementChar);
    // The replacement character fits in one UTF-16 unit, so both counts agree for these inputs.
    EXPECT_EQ(engine::Utf16Length(c.bytes), c.codePoints);
  }
  EXPECT_EQ(engine::DecodeUtf8("\xE6" "a").back(), U'a');
  EXPECT_EQ(engine::Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // lone surrogate
  std::string out;
  // One above the last valid code point, U+10FFFF.
  engine::AppendUtf8(out, 0x110000);
  EXPECT_EQ(out, "\xEF\xBF\xBD");
}

TEST(Utf, WhiteSpaceFollowsTheHostSet) {
  for (char32_t c : {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u0085', U'\u00A0', U'\u1680', U'\u2000', U'\u200A',
                     U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'})
    EXPECT_TRUE(engine::IsWhiteSpace(c)) << static_cast<int>(c);
  // U+200B, U+FEFF and U+180E show no ink either, yet they do not count as white space.
  for (char32_t c : {U'a', U'\0', U'\u200B', U'\uFEFF', U'\u180E', U'_'})
    EXPECT_FALSE(engine::IsWhiteSpace(c)) << static_cast<int>(c);
  EXPECT_TRUE(engine::IsNullOrWhiteSpace(""));
  EXPECT_TRUE(engine::IsNullOrWhiteSpace(" \t\xE3\x80\x80"));  // ideographic space
  EXPECT_FALSE(engine::IsNullOrWhiteSpace(" x "));
  EXPECT_EQ(engine::TrimWhiteSpace("\xE3\x80\x80 Living room \n"), "Living room");
  EXPECT_EQ(engine::TrimWhiteSpace("   "), "");
}

TEST(Utf, CaseInsensitiveCompare) {
  EXPECT_TRUE(engine::EqualsIgnoreCase("Kitchen", "kITCHEN"));
  EXPECT_TRUE(engine::EqualsIgnoreCase("\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"));  // ÉTÉ / été
  EXPECT_TRUE(engine::EqualsIgnoreCase("\xCE\xA3", "\xCF\x83"));                    // Σ / σ
  EXPECT_TRUE(engine::EqualsIgnoreCase("房间", "房间"));
  EXPECT_FALSE(engine::EqualsIgnoreCase("room", "rooms"));
  EXPECT_LT(engine::CompareIgnoreCase("apple", "Banana"), 0);
  EXPECT_GT(engine::CompareIgnoreCase("b", "A"), 0);
  // The first two letters are equal when case is ignored, so the shorter text sorts first.
  EXPECT_LT(engine::CompareIgnoreCase("ab", "AB c"), 0);
  EXPECT_EQ(engine::ToLowerInvariant("Bed ROOM \xC3\x84"), "bed room \xC3\xA4");
}

}  // namespace
