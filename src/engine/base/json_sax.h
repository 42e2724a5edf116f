// A checking reader over JSON text, for reading records without building a parse tree.
//
// It accepts exactly what nlohmann's parser accepts (a leading byte order mark, strict numbers,
// strict UTF-8 and escapes in strings) or less: a text it turns down may still be JSON, and the
// caller then asks the parse tree (numbers that fall outside a double's normal range and values
// nested deeper than kMaxDepth are turned down here on purpose).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::json::detail {

// A number as nlohmann classifies it: a whole number that fits 64 bits is an integer (unsigned
// when it has no sign), anything else a double.
struct TextNumber {
  enum class Kind { Int, UInt, Float };
  Kind kind = Kind::Int;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
};

class TextReader {
 public:
  static constexpr int kMaxDepth = 256;

  explicit TextReader(std::string_view text);

  // The next byte after white space, or '\0' at the end (a NUL byte is never valid either).
  char Peek();
  // Takes `c` when it is the next byte after white space.
  bool Consume(char c);
  // `word` ("true", "false", "null") at the current position.
  bool Literal(std::string_view word);
  bool Number(TextNumber& out);
  // A string value, appended to `out`.
  bool String(std::string& out);
  // An object key; the view lasts until the next call on this reader.
  bool Key(std::string_view& key);
  // Checks and passes over one value of any kind.
  bool Skip();
  // Checks and passes over one value, giving its text.
  bool Extent(std::string_view& span);
  // True when only white space is left.
  bool Finish();
  // Nesting guard for containers: false once kMaxDepth is passed.
  bool Enter() { return ++depth_ <= kMaxDepth; }
  void Leave() { --depth_; }

 private:
  bool StringBody(std::string* sink, std::string_view* view);
  bool Escape(std::string* sink);
  bool Hex4(uint32_t& out);

  const char* p_;
  const char* end_;
  int depth_ = 0;
  std::string scratch_;  // keys that hold escapes
};

}  // namespace engine::json::detail
