// Small text helpers.
#pragma once

#include <optional>
#include <string_view>

namespace quill {

class StringUtils {
 public:
  // True when the characters of `target` appear in `source` in order, ignoring case (Unicode
  // simple case folding on UTF-8 text). A missing text gives false; an empty target gives true.
  static bool FuzzyMatch(std::optional<std::string_view> source, std::optional<std::string_view> target);
};

}  // namespace quill
