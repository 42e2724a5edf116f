// A checking reader over JSON text, for reading records without building a parse tree.
//
// It accepts exactly what nlohmann's parser accepts (a leading byte order mark, strict numbers,
// strict UTF-8 and escapes in strings) or less: a text it turns down may still be JSON, and the
// caller then asks the parse tree (numbers that fall outside a double's normal range and values
// nested deeper than kMaxDepth are turned down here on purpose).
#pragma once

#include <cstddef>
#include <cstdint>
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
// first pass finds by SIMD (values are parsed where they stand, as they are asked for). It accepts what
// TextReader accepts, or less; every value it passes over is still checked in full, and an
// object that gives a key twice is turned down wherever it is.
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
  bool Double(double& out);
  // A number for an integer field: as Number, with whole numbers that fit 64 bits signed read
  // without classifying them first.
  bool Integer(TextNumber& out);
  // A string value, in place of what `out` held.
  bool String(std::string& out);
  // An array: BeginArray, then NextItem before each element; `more` false at the end.
  bool BeginArray();
  bool NextItem(bool& more);
  // An object: BeginObject, then NextKey before each field; the key view lasts as long as the
  // reader; `more` false at the end.
  bool BeginObject();
  bool NextKey(std::string_view& key, bool& more) { return NextKey(key, more, {}); }
  // As NextKey, with the key most likely to come next: when the field's key is `expected` as it
  // stands in the text (no escapes), `key` is `expected` itself (the same view), found without
  // unescaping or scanning the key. `expected` holds no quote or backslash.
  bool NextKey(std::string_view& key, bool& more, std::string_view expected);
  // Checks and passes over the value (repeated keys turn it down, as in TextReader::Skip).
  bool Skip();
  // As Skip, giving the value's text.
  bool Extent(std::string_view& span);
  // True when the top value was read whole and only white space follows it.
  bool Finish();

  struct State;

 private:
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
