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

#include "engine/base/json_escape.h"
#include "engine/base/json_sax.h"

namespace engine::json::detail {

struct DocReader::State {
  std::unique_ptr<simdjson::internal::dom_parser_implementation> pass;  // simdjson's first pass
  std::unique_ptr<char[]> buffer;
  size_t capacity = 0;
  std::unique_ptr<char[]> keyStore;  // unescaped keys, kept for the read (made when first needed)
  size_t keyCapacity = 0;
  size_t textLength = 0;
  size_t keyUsed = 0;
  std::vector<std::string_view> keys;  // keys of the objects Skip is inside, outermost first
  bool busy = false;
};
static_assert(simdjson::SIMDJSON_PADDING >= DocReader::kPadding);

namespace {

using State = DocReader::State;
using Cursor = DocReader::Cursor;

// The helpers below run once per token: they are built into their callers.
#define QUILL_JSON_INLINE inline __attribute__((always_inline))

bool Fail(Cursor& c) {
  c.ok = false;
  return false;
}
QUILL_JSON_INLINE const char* Token(const Cursor& c) { return c.text + *c.at; }

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Whether only white space lies between `p` and the next token.
QUILL_JSON_INLINE bool ReachesNext(const Cursor& c, const char* p) {
  const char* next = c.text + c.at[1];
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
bool EscapedString(const Cursor& c, std::string& out) {
  const char* start = Token(c);
  TextReader reader(std::string_view(start, static_cast<size_t>(c.text + c.at[1] - start)));
  out.clear();
  return reader.String(out) && reader.Finish();
}

// A string token with escapes, unescaped here when they are all of one letter (\" \\ \/ \b \f
// \n \r \t) and by the byte reader when any is a \u escape (or not an escape at all).
bool UnescapeString(const Cursor& c, std::string& out) {
  const char* run = Token(c) + 1;
  out.clear();
  out.reserve(static_cast<size_t>(c.text + c.at[1] - run));  // unescaping only shortens
  for (;;) {
    const char* stop = QuoteOrBackslash(run);
    out.append(run, static_cast<size_t>(stop - run));
    if (*stop == '"') return ReachesNext(c, stop + 1);
    char plain;
    if (!OneLetterEscape(stop[1], plain)) return EscapedString(c, out);
    out.push_back(plain);
    run = stop + 2;
  }
}

// The string token at the reader: its text without escapes, or false (then `escaped` says
// whether that is because it holds an escape). The token is not consumed.
QUILL_JSON_INLINE bool PlainString(const Cursor& c, std::string_view& text, bool& escaped) {
  escaped = false;
  const char* start = Token(c);
  if (*start != '"') return false;
  const char* close = QuoteOrBackslash(start + 1);
  if (*close == '\\') {
    escaped = true;
    return false;
  }
  if (!ReachesNext(c, close + 1)) return false;
  text = std::string_view(start + 1, static_cast<size_t>(close - start - 1));
  return true;
}

// A key with escapes, unescaped into the key store, which lasts as long as the read.
bool EscapedKey(Cursor& c, State& s, std::string_view& key) {
  std::string unescaped;
  if (!EscapedString(c, unescaped)) return false;
  if (s.keyCapacity < s.textLength) {  // room for every key of the text, unescaping shortens them
    s.keyStore.reset(new char[s.textLength]);
    s.keyCapacity = s.textLength;
  }
  if (s.keyUsed + unescaped.size() > s.keyCapacity) return false;
  char* to = s.keyStore.get() + s.keyUsed;
  std::memcpy(to, unescaped.data(), unescaped.size());
  s.keyUsed += unescaped.size();
  key = std::string_view(to, unescaped.size());
  return true;
}

// The key token at the reader, then its colon; the reader moves on to the field's value. A
// key without data is a failure. (Handed back by value: a view stored through a reference and
// read back whole waits for the two halves' stores.)
QUILL_JSON_INLINE std::string_view Key(Cursor& c, State& s, std::string_view expected) {
  const char* start = Token(c);
  if (*start != '"') return {};
  const char* raw = start + 1;
  const size_t n = expected.size();
  std::string_view key;
  // The expected key, byte for byte and then its closing quote: a shorter key in the text
  // differs at its quote at the latest, and the padding after the text covers a longer one.
  if (n > 0 && n < simdjson::SIMDJSON_PADDING && raw[n] == '"' && raw[0] == expected[0] &&
      DocReader::SameBytes(raw + 1, expected.data() + 1, n - 1)) {
    if (!ReachesNext(c, raw + n + 1)) return {};
    key = expected;
  } else {
    bool escaped = false;
    if (!PlainString(c, key, escaped) && !(escaped && EscapedKey(c, s, key))) return {};
  }
  if (c.text[c.at[1]] != ':') return {};
  c.at += 2;
  c.value = c.at;
  return key;
}

// The number token at the reader, classified as TextNumber says; consumed when read.
QUILL_JSON_INLINE bool ParseNumber(Cursor& c, TextNumber& out) {
  const char* const start = Token(c);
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
  if (!ReachesNext(c, p)) return false;
  if (whole && digitCount <= 19) {
    if (!negative) {
      if (mantissa <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        out.kind = TextNumber::Kind::Int;
        out.i = static_cast<int64_t>(mantissa);
      } else {
        out.kind = TextNumber::Kind::UInt;
        out.u = mantissa;
      }
      ++c.at;
      return true;
    }
    if (mantissa <= uint64_t{1} << 63) {
      out.kind = TextNumber::Kind::Int;
      out.i = static_cast<int64_t>(0 - mantissa);
      ++c.at;
      return true;
    }
  } else if (whole && digitCount == 20 && !negative) {
    uint64_t u = 0;
    const auto [end, ec] = std::from_chars(digits, p, u);
    if (ec == std::errc() && end == p) {
      out.kind = TextNumber::Kind::UInt;
      out.u = u;
      ++c.at;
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
    ++c.at;
    return true;
  }
  // Numbers that overflow or fall below a double's range (to 0) are left to the parse tree.
  double d = 0;
  const auto [end, ec] = std::from_chars(start, p, d);
  if (ec != std::errc() || end != p || !std::isfinite(d)) return false;
  out.d = d;
  ++c.at;
  return true;
}

QUILL_JSON_INLINE bool Literal(Cursor& c, std::string_view word) {
  const char* p = Token(c);
  if (std::memcmp(p, word.data(), word.size()) != 0 || !ReachesNext(c, p + word.size())) return false;
  ++c.at;
  return true;
}

// Checks the value at the reader in full and passes over it; `depth` is the nesting it stands at.
bool SkipValue(Cursor& c, State& s, size_t depth) {
  switch (*Token(c)) {
    case '[': {
      if (depth + 1 > static_cast<size_t>(DocReader::kMaxDepth)) return false;
      ++c.at;
      if (*Token(c) == ']') {
        ++c.at;
        return true;
      }
      for (;;) {
        if (!SkipValue(c, s, depth + 1)) return false;
        const char next = *Token(c);
        ++c.at;
        if (next == ']') return true;
        if (next != ',') return false;
      }
    }
    case '{': {
      if (depth + 1 > static_cast<size_t>(DocReader::kMaxDepth)) return false;
      ++c.at;
      if (*Token(c) == '}') {
        ++c.at;
        return true;
      }
      const size_t from = s.keys.size();
      for (;;) {
        const std::string_view key = Key(c, s, {});
        if (key.data() == nullptr) return false;
        bool tooMany = false;
        if (KeySeen(s.keys, from, key, tooMany) || tooMany) return false;
        s.keys.push_back(key);
        if (!SkipValue(c, s, depth + 1)) return false;
        const char next = *Token(c);
        ++c.at;
        if (next == '}') break;
        if (next != ',') return false;
      }
      s.keys.resize(from);
      return true;
    }
    case '"': {
      std::string_view text;
      bool escaped = false;
      if (!PlainString(c, text, escaped)) {
        std::string unescaped;
        if (!escaped || !EscapedString(c, unescaped)) return false;
      }
      ++c.at;
      return true;
    }
    case 't': return Literal(c, "true");
    case 'f': return Literal(c, "false");
    case 'n': return Literal(c, "null");
    default: {
      TextNumber ignored;
      return ParseNumber(c, ignored);
    }
  }
}

// Before the next element or field: a value the caller left unread is checked and passed over.
bool PassUnread(Cursor& c, State& s) {
  if (c.at != c.value) return true;
  return SkipValue(c, s, static_cast<size_t>(c.depth));
}

#undef QUILL_JSON_INLINE

}  // namespace

DocReader::DocReader(std::string_view text) {
  thread_local State shared;
  owned_ = shared.busy;  // a read inside a read (an adapter's) gets a state of its own
  s_ = owned_ ? new State : &shared;
  State& s = *s_;
  s.busy = true;
  s.keys.clear();
  s.keyUsed = 0;
  if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
  if (text.empty() || text.size() > std::numeric_limits<uint32_t>::max() - 64) return;
  const size_t length = text.size();
  const size_t needed = length + simdjson::SIMDJSON_PADDING;
  if (s.capacity < needed) {
    s.buffer.reset(new char[needed]);
    s.capacity = needed;
  }
  s.textLength = length;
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
  c_.text = buffer;
  c_.at = s.pass->structural_indexes.get();
  c_.end = c_.at + s.pass->n_structural_indexes;
  c_.value = c_.at;
  c_.ok = true;
}

DocReader::~DocReader() {
  s_->busy = false;
  if (owned_) delete s_;
}

bool DocReader::Null(bool& isNull) {
  Cursor& c = c_;
  if (!c.ok) return false;
  isNull = *Token(c) == 'n';
  if (isNull && !Literal(c, "null")) return Fail(c);
  return true;
}

bool DocReader::Bool(bool& out) {
  Cursor& c = c_;
  if (!c.ok) return false;
  const char first = *Token(c);
  if (first == 't' && Literal(c, "true")) {
    out = true;
    return true;
  }
  if (first == 'f' && Literal(c, "false")) {
    out = false;
    return true;
  }
  return Fail(c);
}

bool DocReader::Number(TextNumber& out) {
  Cursor& c = c_;
  if (!c.ok || !ParseNumber(c, out)) return Fail(c);
  return true;
}

bool DocReader::DoubleAnyForm(double& out) {
  Cursor& c = c_;
  TextNumber n;
  if (!c.ok || !ParseNumber(c, n)) return Fail(c);
  switch (n.kind) {
    case TextNumber::Kind::Int: out = static_cast<double>(n.i); break;  // "-0" is the integer 0
    case TextNumber::Kind::UInt: out = static_cast<double>(n.u); break;
    case TextNumber::Kind::Float: out = n.d; break;
  }
  return true;
}

bool DocReader::Integer(TextNumber& out) { return Number(out); }

bool DocReader::String(std::string& out) {
  Cursor& c = c_;
  if (!c.ok) return false;
  std::string_view text;
  bool escaped = false;
  if (PlainString(c, text, escaped)) {
    out.assign(text.data(), text.size());
  } else if (!escaped || !UnescapeString(c, out)) {
    return Fail(c);
  }
  ++c.at;
  return true;
}

// After a container's last element or field: the enclosing container (if any) has its current
// value read. `at` has moved past the closing bracket, so the position before it is never `at`.
static void CloseContainer(Cursor& c, bool& more) {
  ++c.at;
  --c.depth;
  c.value = c.at - 1;
  more = false;
}

// A container's step to its next member, any white space and order of checks: -1 a fault (not in
// a container of that kind, or no comma after a member), 0 the container's end (`more` false),
// 1 a member comes next at `at` (`more` true).
static int NextMember(Cursor& c, State& s, bool object, bool& more) {
  if (!c.ok || c.depth == 0 || c.object[c.depth - 1] != object || !PassUnread(c, s)) return -1;
  const char next = *Token(c);
  if (next == (object ? '}' : ']')) {
    CloseContainer(c, more);
    return 0;
  }
  if (c.value != nullptr) {  // after a member
    if (next != ',') return -1;
    ++c.at;
  }
  more = true;
  return 1;
}

bool DocReader::NextItemAnyForm(bool& more) {
  Cursor& c = c_;
  const int step = NextMember(c, *s_, false, more);
  if (step < 0) return Fail(c);
  if (step > 0) c.value = c.at;
  return true;
}

bool DocReader::NextKeyAnyForm(std::string_view& key, bool& more, std::string_view expected) {
  Cursor& c = c_;
  const int step = NextMember(c, *s_, true, more);
  if (step < 0) return Fail(c);
  if (step == 0) return true;
  const std::string_view found = Key(c, *s_, expected);
  if (found.data() == nullptr) return Fail(c);
  key = found;
  return true;
}

bool DocReader::Skip() {
  Cursor& c = c_;
  if (!c.ok || !SkipValue(c, *s_, static_cast<size_t>(c.depth))) return Fail(c);
  return true;
}

bool DocReader::Extent(std::string_view& span) {
  Cursor& c = c_;
  if (!c.ok) return false;
  const char* start = Token(c);
  if (!Skip()) return false;
  const char* end = c.text + *c.at;
  while (end > start && IsSpace(end[-1])) --end;
  if (end <= start) return Fail(c);
  span = std::string_view(start, static_cast<size_t>(end - start));
  return true;
}

bool DocReader::Finish() {
  const Cursor& c = c_;
  if (!c.ok || c.depth != 0 || c.at != c.end || c.at == c.value) return false;
  // A scalar checked what follows it when it was read; after a closing bracket, only white space.
  const char last = c.text[c.at[-1]];
  if (last != '}' && last != ']') return true;
  const char* p = c.text + c.at[-1] + 1;
  const char* end = c.text + *c.end;
  while (p < end && IsSpace(*p)) ++p;
  return p == end;
}

}  // namespace engine::json::detail
