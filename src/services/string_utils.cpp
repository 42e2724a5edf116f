/*
 * Tests in one forward pass whether one text is a case-insensitive subsequence of another.
 */
#include "services/string_utils.h"

#include <vector>

#include "engine/base/utf.h"

namespace quill {

bool StringUtils::FuzzyMatch(std::optional<std::string_view> source, std::optional<std::string_view> target) {
  if (!source || !target) return false;
  if (target->empty()) return true;
  const std::u32string s = engine::DecodeUtf8(*source);
  size_t pos = 0;
  // With source "Light", target "lt" matches at positions 0 and 4, but "tl" fails: no l follows
  // the t.
  for (char32_t t : engine::DecodeUtf8(*target)) {
    const char32_t want = engine::FoldCase(t);
    while (pos < s.size() && engine::FoldCase(s[pos]) != want) ++pos;
    if (pos == s.size()) return false;
    ++pos;  // the rest of the source starts after the match
  }
  return true;
}

}  // namespace quill
