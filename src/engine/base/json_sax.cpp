/*
 * Reads JSON text on demand with one forward cursor: callers ask for the next key, string, number,
 * literal or punctuation mark, and each request moves the cursor past what it accepted. A request
 * that returns false may leave the cursor partway through the text, so reading ends there rather
 * than retrying. Values can also be checked and passed over whole, which recurses through nested
 * objects and arrays under the Enter and Leave pair. On top of the reader, a recursive scan keeps
 * the path to the current value and uses it to report object keys given more than once.
 */
#include "engine/base/json_sax.h"

#include "engine/base/json_escape.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace engine::json::detail {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the UTF-8 sequence at p under the byte ranges nlohmann accepts, or 0.
size_t Utf8Length(const char* p, const char* end) {
  // The first byte is read without a bounds check, so p must be below end; later bytes go through
  // the checked helper.
  auto at = [&](size_t k) { return static_cast<unsigned char>(p[k]); };
  auto in = [&](size_t k, unsigned lo, unsigned hi) { return p + k < end && at(k) >= lo && at(k) <= hi; };
  const unsigned c = at(0);
  if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
  // A second byte below 0xA0 would be an overlong form: E0 80 80 would spell U+0000 in three
  // bytes.
  if (c == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
  // Stopping at 0x9F keeps out the surrogates U+D800 to U+DFFF.
  if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
  if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  // Stopping at 0x8F caps the code point at U+10FFFF.
  if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  return 0;
}

// Does not check cp itself; Escape has already paired or refused surrogates. For U+00E9, 0xC0 | 3
// and 0x80 | 0x29 give C3 A9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

// Keeps pointers into the text, which must outlive the reader. A leading UTF-8 byte order mark is
// stepped over.
TextReader::TextReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
  if (text.size() >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
}

// Returns '\0' at the end, but also for a real NUL byte in the text, so a caller that must know
// the end compares pointers as Finish does.
char TextReader::Peek() {
  while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  return p_ < end_ ? *p_ : '\0';
}

// Leading whitespace is gone even when the answer is false. Passing '\0' is not allowed: it would
// match at the end and push the cursor past it.
bool TextReader::Consume(char c) {
  if (Peek() != c) return false;
  ++p_;
  return true;
}

// Matches a prefix only: "truex" is accepted here and the x is left for the next call to refuse.
bool TextReader::Literal(std::string_view word) {
  if (static_cast<size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) return false;
  p_ += word.size();
  return true;
}

// Walks the JSON grammar first, then converts exactly the characters walked. It skips no
// whitespace, so the cursor must already be on the number.
bool TextReader::Number(TextNumber& out) {
  const char* start = p_;
  const bool negative = p_ < end_ && *p_ == '-';
  if (negative) ++p_;
  if (p_ >= end_ || !IsDigit(*p_)) return false;
  // A leading zero ends the integer part: "01" reads as 0 with the 1 left over.
  if (*p_ == '0') {
    ++p_;
  } else {
    while (p_ < end_ && IsDigit(*p_)) ++p_;
  }
  bool whole = true;
  if (p_ < end_ && *p_ == '.') {
    whole = false;
    ++p_;
    if (p_ >= end_ || !IsDigit(*p_)) return false;
    while (p_ < end_ && IsDigit(*p_)) ++p_;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    whole = false;
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ >= end_ || !IsDigit(*p_)) return false;
    while (p_ < end_ && IsDigit(*p_)) ++p_;
  }
  if (whole) {
    // Whole numbers that do not fit 64 bits become doubles, as in nlohmann.
    if (negative) {
      // from_chars reports a range error for a value such as -9223372036854775809, and control
      // then falls through to the double conversion.
      if (std::from_chars(start, p_, out.i).ec == std::errc()) {
        out.kind = TextNumber::Kind::Int;
        return true;
      }
    } else if (std::from_chars(start, p_, out.u).ec == std::errc()) {
      out.kind = TextNumber::Kind::UInt;
      return true;
    }
  }
  // Out of range (overflow or underflow to zero) is left to the parse tree to judge.
  if (std::from_chars(start, p_, out.d).ec != std::errc()) return false;
  out.kind = TextNumber::Kind::Float;
  return true;
}

// Each digit shifts the earlier ones up four bits, so "00e9" gives 0xE9. On a bad digit, out holds
// a partial value.
bool TextReader::Hex4(uint32_t& out) {
  if (end_ - p_ < 4) return false;
  out = 0;
  for (int k = 0; k < 4; ++k) {
    const char c = *p_++;
    uint32_t digit;
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    else return false;
    out = (out << 4) | digit;
  }
  return true;
}

// Starts just past the backslash. A null sink still checks the escape but stores nothing.
bool TextReader::Escape(std::string* sink) {
  if (p_ >= end_) return false;
  const char letter = *p_++;
  char plain;
  if (OneLetterEscape(letter, plain)) {
    if (sink) sink->push_back(plain);
    return true;
  }
  if (letter != 'u') return false;
  uint32_t cp;
  if (!Hex4(cp)) return false;
  if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate alone
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    uint32_t low;
    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
    p_ += 2;
    if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
    // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  if (sink) AppendUtf8(*sink, cp);
  return true;
}

// From just past the opening quote to just past the closing one. With a sink the text is
// appended to it; with a view (and no sink) the view points into the text while no escape
// was met, else into scratch_.
bool TextReader::StringBody(std::string* sink, std::string_view* view) {
  // Start of the stretch not yet copied; plain text is appended in whole runs rather than byte by
  // byte.
  const char* run = p_;
  for (;;) {
    while (p_ < end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++p_;
    }
    if (p_ >= end_) return false;
    const auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      if (sink) sink->append(run, p_);
      if (view) *view = sink ? std::string_view(*sink) : std::string_view(run, static_cast<size_t>(p_ - run));
      ++p_;
      return true;
    }
    if (c < 0x20) return false;
    if (c >= 0x80) {
      const size_t n = Utf8Length(p_, end_);
      if (n == 0) return false;
      // The run start stays put, so these bytes are copied along with their neighbours.
      p_ += n;
      continue;
    }
    // First escape with only a view: from here the text must be built up. Later escapes find sink
    // set and so do not clear what was gathered.
    if (view && !sink) {
      scratch_.clear();
      sink = &scratch_;
    }
    // The pending run must go in before Escape appends its character, or the order would be wrong.
    if (sink) sink->append(run, p_);
    ++p_;
    if (!Escape(sink)) return false;
    run = p_;
  }
}

// Appends to out without clearing it.
bool TextReader::String(std::string& out) {
  if (!Consume('"')) return false;
  return StringBody(&out, nullptr);
}

// A key that held an escape views scratch_, so it lasts only until the next such key is read.
bool TextReader::Key(std::string_view& key) {
  if (!Consume('"')) return false;
  return StringBody(nullptr, &key);
}

// Checks one value fully while passing over it, including that no object repeats a key. Failure
// returns leave skipKeys_ untrimmed and Leave uncalled.
bool TextReader::Skip() {
  switch (Peek()) {
    case '{': {
      ++p_;
      if (!Enter()) return false;
      // Nested objects share one key stack. In {"a":{"b":1},"c":2} the inner object starts at 1
      // and trims back to 1, so "c" is compared with "a" alone.
      const size_t from = skipKeys_.size();
      if (!Consume('}')) {
        do {
          std::string key;
          bool tooMany = false;
          if (!Consume('"') || !StringBody(&key, nullptr)) return false;
          // An object's 33rd key sets tooMany and fails the skip, even if it is new.
          if (KeySeen(skipKeys_, from, key, tooMany) || tooMany) return false;
          skipKeys_.push_back(std::move(key));
          if (!Consume(':') || !Skip()) return false;
        } while (Consume(','));
        if (!Consume('}')) return false;
      }
      skipKeys_.resize(from);
      Leave();
      return true;
    }
    case '[': {
      ++p_;
      if (!Enter()) return false;
      if (!Consume(']')) {
        do {
          if (!Skip()) return false;
        } while (Consume(','));
        if (!Consume(']')) return false;
      }
      Leave();
      return true;
    }
    case '"':
      ++p_;
      return StringBody(nullptr, nullptr);
    case 't': return Literal("true");
    case 'f': return Literal("false");
    case 'n': return Literal("null");
    // The end of the text also lands here and fails for want of a digit.
    default: {
      TextNumber ignored;
      return Number(ignored);
    }
  }
}

bool TextReader::Extent(std::string_view& span) {
  // Moves past whitespace first so that the span begins at the value itself.
  Peek();
  const char* start = p_;
  if (!Skip()) return false;
  span = std::string_view(start, static_cast<size_t>(p_ - start));
  return true;
}

bool TextReader::Finish() {
  Peek();
  return p_ == end_;
}

namespace {

template <class S>
bool KeySeenIn(const std::vector<S>& keys, size_t from, std::string_view key, bool& tooMany) {
  static constexpr size_t kMostCompared = 32;
  // A false result means "not seen" only when tooMany is false too. The subtraction needs from to
  // be no greater than keys.size().
  tooMany = keys.size() - from >= kMostCompared;
  if (tooMany) return false;
  for (size_t i = from; i < keys.size(); ++i)
    if (keys[i] == key) return true;
  return false;
}

}  // namespace

bool KeySeen(const std::vector<std::string>& keys, size_t from, std::string_view key, bool& tooMany) {
  return KeySeenIn(keys, from, key, tooMany);
}

bool KeySeen(const std::vector<std::string_view>& keys, size_t from, std::string_view key, bool& tooMany) {
  return KeySeenIn(keys, from, key, tooMany);
}

namespace {

// One walk over the text that gathers the keys of each object and reports those given twice.
class RepeatScan {
 public:
  RepeatScan(std::string_view text, size_t limit) : r_(text), limit_(limit) {}

  // The result of Value is dropped on purpose: repeats found before a fault are still returned.
  // The list is moved out, so this is for one call.
  std::vector<std::string> Run() {
    Value();
    return std::move(found_);
  }

 private:
  struct Step {
    std::string key;
    size_t index = 0;
    bool isIndex = false;
  };

  // Steps a and [2] with key b give "a[2].b"; at the root the key stands alone.
  std::string PathTo(std::string_view key) const {
    std::string path;
    for (const Step& step : path_) {
      if (step.isIndex) {
        path += "[" + std::to_string(step.index) + "]";
        continue;
      }
      if (!path.empty()) path.push_back('.');
      path += step.key;
    }
    if (!path.empty()) path.push_back('.');
    path += key;
    return path;
  }

  // False at the first fault (or past the nesting limit): the scan stops there.
  bool Value() {
    switch (r_.Peek()) {
      case '{': return Object();
      case '[': return Array();
      // Skip sees only scalars here, so its limit on keys per object does not apply to this scan.
      default: return r_.Skip();
    }
  }

  bool Object() {
    r_.Consume('{');
    if (!r_.Enter()) return false;
    std::vector<std::string> keys;
    if (!r_.Consume('}')) {
      do {
        std::string key;
        if (!r_.String(key) || !r_.Consume(':')) return false;
        path_.push_back({key, 0, false});
        const bool ok = Value();
        // Popped before the check, so path_ again names this object when its repeats are reported
        // below.
        path_.pop_back();
        if (!ok) return false;
        keys.push_back(std::move(key));
      } while (r_.Consume(','));
      if (!r_.Consume('}')) return false;
    }
    r_.Leave();
    if (keys.size() < 2) return true;
    // Each repeated key once, in the order of its first appearance.
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting positions brings equal keys together, and stability keeps the earliest first in its
    // group. Keys b,a,b,a,b give order 1,3,0,2,4; the groups start at 1 and 0, which the later
    // sort turns into b, then a.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<size_t> firsts;
    for (size_t i = 1; i < order.size(); ++i) {
      if (keys[order[i]] == keys[order[i - 1]] && (i < 2 || keys[order[i - 1]] != keys[order[i - 2]]))
        firsts.push_back(order[i - 1]);
    }
    std::sort(firsts.begin(), firsts.end());
    for (size_t first : firsts) {
      // The limit counts the whole scan, and inner objects report before the ones around them.
      if (found_.size() >= limit_) break;
      found_.push_back(PathTo(keys[first]));
    }
    return true;
  }

  bool Array() {
    r_.Consume('[');
    if (!r_.Enter()) return false;
    if (!r_.Consume(']')) {
      size_t index = 0;
      do {
        path_.push_back({{}, index++, true});
        const bool ok = Value();
        path_.pop_back();
        if (!ok) return false;
      } while (r_.Consume(','));
      if (!r_.Consume(']')) return false;
    }
    r_.Leave();
    return true;
  }

  TextReader r_;
  size_t limit_;
  std::vector<Step> path_;
  std::vector<std::string> found_;
};

}  // namespace

std::vector<std::string> FindRepeatedKeys(std::string_view text, size_t limit) {
  return RepeatScan(text, limit).Run();
}

}  // namespace engine::json::detail
