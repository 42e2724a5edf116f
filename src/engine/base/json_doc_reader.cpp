// The direct record read's reader: simdjson's first pass finds the text's structure (every
// bracket, comma, colon and the start of every value, with the UTF-8 and the control bytes
// inside strings checked), and this reader walks that list of positions itself, checking the
// grammar as it goes and parsing each value where it stands when it is asked for.
//
// The text is copied once into a buffer with the zero padding simdjson reads past the end; the
// position list ends with the text's length, where a zero byte stands, so a read past the last
// value meets a byte no value starts with.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/json_sax.h"

namespace engine::json::detail {

struct DocReader::State {
  std::unique_ptr<simdjson::internal::dom_parser_implementation> pass;  // simdjson's first pass
  std::unique_ptr<char[]> buffer;
  size_t capacity = 0;
  std::unique_ptr<char[]> keyStore;  // unescaped keys, kept for the read
  size_t keyCapacity = 0;
  size_t keyUsed = 0;
  const char* text = nullptr;
  const uint32_t* at = nullptr;     // the position of the next token to read
  const uint32_t* end = nullptr;    // past the last token (it holds the text's length)
  const uint32_t* value = nullptr;  // where the current value starts
  std::vector<uint8_t> frames;      // open containers, innermost last (kObject, kStarted)
  std::vector<std::string_view> keys;  // keys of the objects Skip is inside, outermost first
  bool ok = false;
  bool busy = false;

  bool Fail() {
    ok = false;
    return false;
  }
  const char* Token() const { return text + *at; }
};

namespace {

using State = DocReader::State;

// The helpers below run once per token: they are built into their callers.
#define QUILL_JSON_INLINE inline __attribute__((always_inline))

constexpr uint8_t kObject = 1;   // the container is an object
constexpr uint8_t kStarted = 2;  // its first element or field was reached

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Whether only white space lies between `p` and the next token.
QUILL_JSON_INLINE bool ReachesNext(const State& s, const char* p) {
  const char* next = s.text + s.at[1];
  while (p < next && IsSpace(*p)) ++p;
  return p == next;
}

// The first quote or backslash from `p` on (the padding after the text holds neither, and the
// first pass has closed every string, so one is always found before the padding ends).
QUILL_JSON_INLINE const char* QuoteOrBackslash(const char* p) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  for (;; p += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)));
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#else
  while (*p != '"' && *p != '\\') ++p;
  return p;
#endif
}

// A string token with escapes, checked and unescaped by the byte reader (it spans up to the
// next token, so anything but white space after its closing quote turns it down).
bool EscapedString(const State& s, std::string& out) {
  const char* start = s.Token();
  TextReader reader(std::string_view(start, static_cast<size_t>(s.text + s.at[1] - start)));
  out.clear();
  return reader.String(out) && reader.Finish();
}

// The string token at the reader: its text without escapes, or false (then `escaped` says
// whether that is because it holds an escape). The token is not consumed.
QUILL_JSON_INLINE bool PlainString(const State& s, std::string_view& text, bool& escaped) {
  escaped = false;
  const char* start = s.Token();
  if (*start != '"') return false;
  const char* close = QuoteOrBackslash(start + 1);
  if (*close == '\\') {
    escaped = true;
    return false;
  }
  if (!ReachesNext(s, close + 1)) return false;
  text = std::string_view(start + 1, static_cast<size_t>(close - start - 1));
  return true;
}

// A key with escapes, unescaped into the key store, which lasts as long as the read.
bool EscapedKey(State& s, std::string_view& key) {
  std::string unescaped;
  if (!EscapedString(s, unescaped)) return false;
  if (s.keyUsed + unescaped.size() > s.keyCapacity) return false;  // never: unescaping shortens
  char* to = s.keyStore.get() + s.keyUsed;
  std::memcpy(to, unescaped.data(), unescaped.size());
  s.keyUsed += unescaped.size();
  key = std::string_view(to, unescaped.size());
  return true;
}

// Whether `raw` starts with `expected` (whose first byte was compared already): record keys
// are short, and a call to memcmp costs more than the compare.
QUILL_JSON_INLINE bool SameBytes(const char* raw, std::string_view expected) {
  const char* want = expected.data();
  const size_t n = expected.size();
  size_t i = 1;
  for (; i + 8 <= n; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, raw + i, 8);
    std::memcpy(&b, want + i, 8);
    if (a != b) return false;
  }
  for (; i < n; ++i)
    if (raw[i] != want[i]) return false;
  return true;
}

// The key token at the reader, then its colon; the reader moves on to the field's value. A
// key without data is a failure. (Handed back by value: a view stored through a reference and
// read back whole waits for the two halves' stores.)
QUILL_JSON_INLINE std::string_view Key(State& s, std::string_view expected) {
  const char* start = s.Token();
  if (*start != '"') return {};
  const char* raw = start + 1;
  const size_t n = expected.size();
  std::string_view key;
  // The expected key, byte for byte and then its closing quote: a shorter key in the text
  // differs at its quote at the latest, and the padding after the text covers a longer one.
  if (n > 0 && n < simdjson::SIMDJSON_PADDING && raw[n] == '"' && raw[0] == expected[0] && SameBytes(raw, expected)) {
    if (!ReachesNext(s, raw + n + 1)) return {};
    key = expected;
  } else {
    bool escaped = false;
    if (!PlainString(s, key, escaped) && !(escaped && EscapedKey(s, key))) return {};
  }
  if (s.text[s.at[1]] != ':') return {};
  s.at += 2;
  s.value = s.at;
  return key;
}

// The number token at the reader, classified as TextNumber says; consumed when read.
QUILL_JSON_INLINE bool ParseNumber(State& s, TextNumber& out) {
  const char* const start = s.Token();
  const char* p = start;
  const bool negative = *p == '-';
  p += negative;
  uint64_t mantissa = 0;
  const char* const digits = p;
  if (*p == '0') {
    ++p;
  } else if (IsDigit(*p)) {
    while (IsDigit(*p)) mantissa = 10 * mantissa + static_cast<uint64_t>(*p++ - '0');
  } else {
    return false;
  }
  size_t digitCount = static_cast<size_t>(p - digits);
  int64_t exponent = 0;
  bool whole = true;
  if (*p == '.') {
    whole = false;
    const char* const fraction = ++p;
    if (!IsDigit(*p)) return false;
    while (IsDigit(*p)) mantissa = 10 * mantissa + static_cast<uint64_t>(*p++ - '0');
    digitCount += static_cast<size_t>(p - fraction);
    exponent = -static_cast<int64_t>(p - fraction);
  }
  if (*p == 'e' || *p == 'E') {
    whole = false;
    ++p;
    const bool negativeExponent = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (!IsDigit(*p)) return false;
    int64_t e = 0;
    while (IsDigit(*p)) {
      if (e < 100000) e = 10 * e + (*p - '0');
      ++p;
    }
    exponent += negativeExponent ? -e : e;
  }
  if (!ReachesNext(s, p)) return false;
  if (whole && digitCount <= 19) {
    if (!negative) {
      if (mantissa <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        out.kind = TextNumber::Kind::Int;
        out.i = static_cast<int64_t>(mantissa);
      } else {
        out.kind = TextNumber::Kind::UInt;
        out.u = mantissa;
      }
      ++s.at;
      return true;
    }
    if (mantissa <= uint64_t{1} << 63) {
      out.kind = TextNumber::Kind::Int;
      out.i = static_cast<int64_t>(0 - mantissa);
      ++s.at;
      return true;
    }
  } else if (whole && digitCount == 20 && !negative) {
    uint64_t u = 0;
    const auto [end, ec] = std::from_chars(digits, p, u);
    if (ec == std::errc() && end == p) {
      out.kind = TextNumber::Kind::UInt;
      out.u = u;
      ++s.at;
      return true;
    }
  }
  // Everything else is a double (whole numbers past 64 bits too, as in nlohmann).
  out.kind = TextNumber::Kind::Float;
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (digitCount <= 19 && mantissa <= uint64_t{1} << 53 && ((exponent >= -22 && exponent <= 22) || mantissa == 0)) {
    // Both the digits and the power of ten are exact doubles, so one operation rounds right.
    double d = static_cast<double>(mantissa);
    if (mantissa != 0) d = exponent < 0 ? d / kPowers[-exponent] : d * kPowers[exponent];
    out.d = negative ? -d : d;
    ++s.at;
    return true;
  }
  // Numbers that overflow or fall below a double's range (to 0) are left to the parse tree.
  double d = 0;
  const auto [end, ec] = std::from_chars(start, p, d);
  if (ec != std::errc() || end != p || !std::isfinite(d)) return false;
  out.d = d;
  ++s.at;
  return true;
}

QUILL_JSON_INLINE bool Literal(State& s, std::string_view word) {
  const char* p = s.Token();
  if (std::memcmp(p, word.data(), word.size()) != 0 || !ReachesNext(s, p + word.size())) return false;
  ++s.at;
  return true;
}

// Checks the value at the reader in full and passes over it; `depth` is the nesting it stands at.
bool SkipValue(State& s, size_t depth) {
  switch (*s.Token()) {
    case '[': {
      if (depth + 1 > static_cast<size_t>(DocReader::kMaxDepth)) return false;
      ++s.at;
      if (*s.Token() == ']') {
        ++s.at;
        return true;
      }
      for (;;) {
        if (!SkipValue(s, depth + 1)) return false;
        const char c = *s.Token();
        ++s.at;
        if (c == ']') return true;
        if (c != ',') return false;
      }
    }
    case '{': {
      if (depth + 1 > static_cast<size_t>(DocReader::kMaxDepth)) return false;
      ++s.at;
      if (*s.Token() == '}') {
        ++s.at;
        return true;
      }
      const size_t from = s.keys.size();
      for (;;) {
        const std::string_view key = Key(s, {});
        if (key.data() == nullptr) return false;
        bool tooMany = false;
        if (KeySeen(s.keys, from, key, tooMany) || tooMany) return false;
        s.keys.push_back(key);
        if (!SkipValue(s, depth + 1)) return false;
        const char c = *s.Token();
        ++s.at;
        if (c == '}') break;
        if (c != ',') return false;
      }
      s.keys.resize(from);
      return true;
    }
    case '"': {
      std::string_view text;
      bool escaped = false;
      if (!PlainString(s, text, escaped)) {
        std::string unescaped;
        if (!escaped || !EscapedString(s, unescaped)) return false;
      }
      ++s.at;
      return true;
    }
    case 't': return Literal(s, "true");
    case 'f': return Literal(s, "false");
    case 'n': return Literal(s, "null");
    default: {
      TextNumber ignored;
      return ParseNumber(s, ignored);
    }
  }
}

// Before the next element or field: a value the caller left unread is checked and passed over.
bool PassUnread(State& s) {
  if (s.at != s.value) return true;
  return SkipValue(s, s.frames.size());
}

#undef QUILL_JSON_INLINE

}  // namespace

DocReader::DocReader(std::string_view text) {
  thread_local State shared;
  owned_ = shared.busy;  // a read inside a read (an adapter's) gets a state of its own
  s_ = owned_ ? new State : &shared;
  State& s = *s_;
  s.busy = true;
  s.ok = false;
  s.frames.clear();
  s.keys.clear();
  s.keyUsed = 0;
  if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
  if (text.empty() || text.size() > std::numeric_limits<uint32_t>::max() - 64) return;
  const size_t length = text.size();
  const size_t needed = length + simdjson::SIMDJSON_PADDING;
  if (s.capacity < needed) {
    s.buffer.reset(new char[needed]);
    s.keyStore.reset(new char[needed]);
    s.capacity = needed;
    s.keyCapacity = needed;
  }
  char* buffer = s.buffer.get();
  std::memcpy(buffer, text.data(), length);
  std::memset(buffer + length, 0, simdjson::SIMDJSON_PADDING);
  if (!s.pass) {
    if (simdjson::get_active_implementation()->create_dom_parser_implementation(length, simdjson::DEFAULT_MAX_DEPTH,
                                                                                s.pass))
      return;
  } else if (s.pass->capacity() < length) {
    if (s.pass->set_capacity(length)) return;
  }
  if (s.pass->stage1(reinterpret_cast<const uint8_t*>(buffer), length, simdjson::stage1_mode::regular)) return;
  s.text = buffer;
  s.at = s.pass->structural_indexes.get();
  s.end = s.at + s.pass->n_structural_indexes;
  s.value = s.at;
  s.ok = true;
}

DocReader::~DocReader() {
  s_->busy = false;
  s_->frames.clear();
  if (owned_) delete s_;
}

bool DocReader::Null(bool& isNull) {
  State& s = *s_;
  if (!s.ok) return false;
  isNull = *s.Token() == 'n';
  if (isNull && !Literal(s, "null")) return s.Fail();
  return true;
}

bool DocReader::Bool(bool& out) {
  State& s = *s_;
  if (!s.ok) return false;
  const char c = *s.Token();
  if (c == 't' && Literal(s, "true")) {
    out = true;
    return true;
  }
  if (c == 'f' && Literal(s, "false")) {
    out = false;
    return true;
  }
  return s.Fail();
}

bool DocReader::Number(TextNumber& out) {
  State& s = *s_;
  if (!s.ok || !ParseNumber(s, out)) return s.Fail();
  return true;
}

bool DocReader::Double(double& out) {
  State& s = *s_;
  TextNumber n;
  if (!s.ok || !ParseNumber(s, n)) return s.Fail();
  switch (n.kind) {
    case TextNumber::Kind::Int: out = static_cast<double>(n.i); break;  // "-0" is the integer 0
    case TextNumber::Kind::UInt: out = static_cast<double>(n.u); break;
    case TextNumber::Kind::Float: out = n.d; break;
  }
  return true;
}

bool DocReader::Integer(TextNumber& out) { return Number(out); }

bool DocReader::String(std::string& out) {
  State& s = *s_;
  if (!s.ok) return false;
  std::string_view text;
  bool escaped = false;
  if (PlainString(s, text, escaped)) {
    out.assign(text.data(), text.size());
  } else if (!escaped || !EscapedString(s, out)) {
    return s.Fail();
  }
  ++s.at;
  return true;
}

bool DocReader::BeginArray() {
  State& s = *s_;
  if (!s.ok || *s.Token() != '[' || s.frames.size() + 1 > static_cast<size_t>(kMaxDepth)) return s.Fail();
  ++s.at;
  s.frames.push_back(0);
  s.value = nullptr;
  return true;
}

bool DocReader::NextItem(bool& more) {
  State& s = *s_;
  if (!s.ok || s.frames.empty() || (s.frames.back() & kObject) || !PassUnread(s)) return s.Fail();
  uint8_t& frame = s.frames.back();
  const char c = *s.Token();
  if (c == ']') {
    ++s.at;
    s.frames.pop_back();
    s.value = nullptr;  // the array was read
    more = false;
    return true;
  }
  if (frame & kStarted) {
    if (c != ',') return s.Fail();
    ++s.at;
  }
  frame |= kStarted;
  more = true;
  s.value = s.at;
  return true;
}

bool DocReader::BeginObject() {
  State& s = *s_;
  if (!s.ok || *s.Token() != '{' || s.frames.size() + 1 > static_cast<size_t>(kMaxDepth)) return s.Fail();
  ++s.at;
  s.frames.push_back(kObject);
  s.value = nullptr;
  return true;
}

bool DocReader::NextKey(std::string_view& key, bool& more, std::string_view expected) {
  State& s = *s_;
  if (!s.ok || s.frames.empty() || !(s.frames.back() & kObject) || !PassUnread(s)) return s.Fail();
  uint8_t& frame = s.frames.back();
  const char c = *s.Token();
  if (c == '}') {
    ++s.at;
    s.frames.pop_back();
    s.value = nullptr;  // the object was read
    more = false;
    return true;
  }
  if (frame & kStarted) {
    if (c != ',') return s.Fail();
    ++s.at;
  }
  frame |= kStarted;
  more = true;
  const std::string_view found = Key(s, expected);
  if (found.data() == nullptr) return s.Fail();
  key = found;
  return true;
}

bool DocReader::Skip() {
  State& s = *s_;
  if (!s.ok || !SkipValue(s, s.frames.size())) return s.Fail();
  return true;
}

bool DocReader::Extent(std::string_view& span) {
  State& s = *s_;
  if (!s.ok) return false;
  const char* start = s.Token();
  if (!Skip()) return false;
  const char* end = s.text + *s.at;
  while (end > start && IsSpace(end[-1])) --end;
  if (end <= start) return s.Fail();
  span = std::string_view(start, static_cast<size_t>(end - start));
  return true;
}

bool DocReader::Finish() {
  State& s = *s_;
  if (!s.ok || !s.frames.empty() || s.at != s.end || s.at == s.value) return false;
  // A scalar checked what follows it when it was read; after a closing bracket, only white space.
  const char last = s.text[s.at[-1]];
  if (last != '}' && last != ']') return true;
  const char* p = s.text + s.at[-1] + 1;
  const char* end = s.text + *s.end;
  while (p < end && IsSpace(*p)) ++p;
  return p == end;
}

}  // namespace engine::json::detail
