// A checking reader over JSON text, for reading records without building a parse tree.
//
// It accepts exactly what nlohmann's parser accepts (a leading byte order mark, strict numbers,
// strict UTF-8 and escapes in strings) or less: a text it turns down may still be JSON, and the
// caller then asks the parse tree (numbers that fall outside a double's normal range and values
// nested deeper than kMaxDepth are turned down here on purpose).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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
  // Checks and passes over one value of any kind. An object that gives a key twice is turned
  // down (the caller then asks the parse tree, and FindRepeatedKeys reports the key).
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
  std::vector<std::string> skipKeys_;  // keys of the objects Skip is inside, outermost first
};

// Reads one JSON text value by value for the direct record read, over the structure simdjson's
// first pass finds by SIMD (values are parsed where they stand, as they are asked for). It
// accepts what TextReader accepts, or less; every value it passes over is still checked in full,
// and an object that gives a key twice is turned down wherever it is. The usual steps of a
// record read are built in where it is read; the rest, and every failure, are out of line.
//
// The reader stands on one value at a time, the current one: at the start the text's top value,
// after NextItem an element, after NextKey a field's value. Each call on the current value reads
// it whole (containers through Begin and Next) and is false when it is of another kind or is not
// JSON; after a false the reader is done. One parser and buffer per thread are kept for reuse.
class DocReader {
 public:
  static constexpr int kMaxDepth = TextReader::kMaxDepth;

  explicit DocReader(std::string_view text);
  ~DocReader();
  DocReader(const DocReader&) = delete;
  DocReader& operator=(const DocReader&) = delete;

  // isNull says whether the value is null (then it is read); else the value is left unread.
  bool Null(bool& isNull);
  bool Bool(bool& out);
  bool Number(TextNumber& out);
  // A number for a floating-point field, as Number would give it, converted to a double.
  [[gnu::always_inline]] bool Double(double& out) {
    // The usual one, read where records are read: up to 15 digits with or without a fraction
    // part, no exponent, the next token right after it. The digits and the power of ten are
    // exact doubles, so the one division rounds as a full parse does. Anything else (and
    // anything that is not a number) is read out of line.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (c_.ok && c_.at < c_.end) {
      const char* p = c_.text + c_.at[0];
      const char* const next = c_.text + c_.at[1];
      const bool negative = *p == '-';
      p += negative;
      const char* const digits = p;
      uint64_t mantissa = 0;
      while (static_cast<unsigned char>(*p - '0') < 10) mantissa = 10 * mantissa + static_cast<uint64_t>(*p++ - '0');
      const ptrdiff_t whole = p - digits;
      int scale = 0;
      if (*p == '.' && static_cast<unsigned char>(p[1] - '0') < 10) {
        const char* const fraction = ++p;
        while (static_cast<unsigned char>(*p - '0') < 10) mantissa = 10 * mantissa + static_cast<uint64_t>(*p++ - '0');
        scale = static_cast<int>(p - fraction);
      }
      if (p == next && whole > 0 && (whole == 1 || *digits != '0') && whole + scale <= 15) {
        // A whole number is an integer: "-0" is 0, without a sign.
        const double d = scale == 0 ? static_cast<double>(mantissa) : static_cast<double>(mantissa) / kPowers[scale];
        out = negative && (scale > 0 || mantissa != 0) ? -d : d;
        ++c_.at;
        return true;
      }
    }
    return DoubleAnyForm(out);
  }
  // A number for an integer field: as Number, with whole numbers that fit 64 bits signed read
  // without classifying them first.
  bool Integer(TextNumber& out);
  // A string value, in place of what `out` held.
  bool String(std::string& out);
  // An array: BeginArray, then NextItem before each element; `more` false at the end.
  [[gnu::always_inline]] bool BeginArray() { return BeginContainer('[', false); }
  [[gnu::always_inline]] bool NextItem(bool& more) {
    const uint32_t* at = c_.at;
    if (c_.ok && at != c_.value && c_.depth > 0 && !c_.object[c_.depth - 1]) {
      const char next = c_.text[*at];
      if (next == ']') {  // the array's end
        --c_.depth;
        c_.at = at + 1;
        c_.value = at;  // the array is read: the position before the reader's
        more = false;
        return true;
      }
      if (c_.value == nullptr || next == ',') {  // the first element, or one after a comma
        c_.at = at + (c_.value == nullptr ? 0 : 1);
        c_.value = c_.at;
        more = true;
        return true;
      }
    }
    return NextItemAnyForm(more);
  }
  // An object: BeginObject, then NextKey before each field; the key view lasts as long as the
  // reader; `more` false at the end.
  [[gnu::always_inline]] bool BeginObject() { return BeginContainer('{', true); }
  bool NextKey(std::string_view& key, bool& more) { return NextKey(key, more, {}); }
  // As NextKey, with the key most likely to come next: when the field's key is `expected` as it
  // stands in the text (no escapes), `key` is `expected` itself (the same view), found without
  // unescaping or scanning the key. `expected` holds no quote or backslash.
  [[gnu::always_inline]] bool NextKey(std::string_view& key, bool& more, std::string_view expected) {
    // The usual field, read where records are read: first in its object or after a value read
    // whole and a comma, the expected key with nothing between its quotes and its colon.
    const uint32_t* at = c_.at;
    const size_t n = expected.size();
    if (c_.ok && at != c_.value && n - 1 < kPadding - 1) {
      const bool first = c_.value == nullptr;  // just after the object opened
      const char next = c_.text[at[0]];
      if (next == '}' && c_.depth > 0 && c_.object[c_.depth - 1]) {  // the object's end
        --c_.depth;
        c_.at = at + 1;
        c_.value = at;  // the object is read: the position before the reader's
        more = false;
        return true;
      }
      if (first || next == ',') {
        at += first ? 0 : 1;
        const char* quote = c_.text + at[0];
        if (quote[0] == '"' && quote[n + 1] == '"' && c_.text + at[1] == quote + n + 2 && quote[n + 2] == ':' &&
            SameBytes(quote + 1, expected.data(), n)) {
          c_.at = at + 2;
          c_.value = c_.at;
          key = expected;
          more = true;
          return true;
        }
      }
    }
    return NextKeyAnyForm(key, more, expected);
  }
  // Checks and passes over the value (repeated keys turn it down, as in TextReader::Skip).
  bool Skip();
  // As Skip, giving the value's text.
  bool Extent(std::string_view& span);
  // True when the top value was read whole and only white space follows it.
  bool Finish();

  struct State;
  // Where the reader stands: the text (with zero padding after it) and the positions of its
  // tokens, as simdjson's first pass lists them (the list ends with the text's length).
  struct Cursor {
    const char* text = nullptr;
    const uint32_t* at = nullptr;     // the next token to read
    const uint32_t* end = nullptr;    // past the last token
    const uint32_t* value = nullptr;  // where the current value starts; none just after a container opens
    bool ok = false;                  // false once anything failed
    int depth = 0;                    // containers open
    bool object[kMaxDepth];           // for each, outermost first: whether it is an object
  };
  // Bytes readable past the end of the text, and so past any token.
  static constexpr size_t kPadding = 64;

  // Whether `a` starts with the `n` bytes of `b`: keys are short, and a call to memcmp costs
  // more than comparing them.
  static bool SameBytes(const char* a, const char* b, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t x, y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) return false;
    }
    for (; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

 private:
  [[gnu::always_inline]] bool BeginContainer(char open, bool object) {
    if (c_.ok && c_.text[*c_.at] == open && c_.depth < kMaxDepth) {
      c_.object[c_.depth++] = object;
      ++c_.at;
      c_.value = nullptr;
      return true;
    }
    c_.ok = false;
    return false;
  }
  bool NextKeyAnyForm(std::string_view& key, bool& more, std::string_view expected);
  bool NextItemAnyForm(bool& more);
  bool DoubleAnyForm(double& out);

  Cursor c_;
  State* s_;
  bool owned_;
};

// Whether `key` is already in keys[from, end): a short linear look, for the direct read's small
// objects. False with `tooMany` set when the object has more keys than it is worth comparing
// (the caller turns the text down; FindRepeatedKeys then sorts them out).
bool KeySeen(const std::vector<std::string>& keys, size_t from, std::string_view key, bool& tooMany);
bool KeySeen(const std::vector<std::string_view>& keys, size_t from, std::string_view key, bool& tooMany);

// A repeated key is damage: an object that gives a key twice loses every value but the last (as
// the parse tree has it). This finds them all, so the reader can report them: the key path of
// each key some object gives more than once ("floors", "floors[0].rooms[2]._type", "[1].name"),
// each once, in text order of their objects' ends, at most `limit` of them. Text that is not
// JSON is scanned up to its first fault; values nested deeper than TextReader::kMaxDepth are not
// looked into. Key paths are written as ReadContext writes them.
std::vector<std::string> FindRepeatedKeys(std::string_view text, size_t limit = 64);

}  // namespace engine::json::detail
