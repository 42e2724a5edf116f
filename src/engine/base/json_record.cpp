#include "engine/base/json_record.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "engine/base/log.h"

namespace engine::json {

namespace {

size_t PlainRunEnd(std::string_view text, size_t i);
char* QuoteInto(char* p, std::string_view text);

// The shortest digits that read back to the same value (std::to_chars), laid out as fmt's "{}"
// lays them out, so that stored texts keep the form they have always had: fixed notation for a
// leading-digit exponent in [-4, 16), else d[.ddd]e+XX; no trailing ".0".
// Writes at most 48 bytes at `buf`; gives the count.
template <class F>
size_t FormatFloating(char* buf, F value) {
  if (!std::isfinite(value)) {
    detail::ReportNonFinite();
    buf[0] = '0';
    return 1;
  }
  char sci[40];
  const char* end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
  const char* p = sci;
  const bool negative = *p == '-';
  if (negative) ++p;
  // Digits and the exponent of the first digit.
  char digits[24];
  int count = 0;
  const char* e = p;
  while (e < end && *e != 'e') {
    if (*e != '.') digits[count++] = *e;
    ++e;
  }
  int exponent = 0;
  {
    const char* q = e + 1;
    const bool minus = *q == '-';
    ++q;  // to_chars always writes the exponent's sign
    for (; q < end; ++q) exponent = exponent * 10 + (*q - '0');
    if (minus) exponent = -exponent;
  }
  if (exponent < -4 || exponent >= 16) {
    std::memcpy(buf, sci, static_cast<size_t>(end - sci));
    return static_cast<size_t>(end - sci);
  }
  char* w = buf;
  if (negative) *w++ = '-';
  const int pointAfter = exponent + 1;  // digits before the decimal point
  if (pointAfter >= count) {
    // 1234e5 -> 123400000
    for (int i = 0; i < count; ++i) *w++ = digits[i];
    for (int i = count; i < pointAfter; ++i) *w++ = '0';
  } else if (pointAfter > 0) {
    // 1234e-2 -> 12.34
    for (int i = 0; i < pointAfter; ++i) *w++ = digits[i];
    *w++ = '.';
    for (int i = pointAfter; i < count; ++i) *w++ = digits[i];
  } else {
    // 1234e-6 -> 0.001234
    *w++ = '0';
    *w++ = '.';
    for (int i = pointAfter; i < 0; ++i) *w++ = '0';
    for (int i = 0; i < count; ++i) *w++ = digits[i];
  }
  return static_cast<size_t>(w - buf);
}

}  // namespace

void Writer::Grow(size_t bytes, bool exact) {
  const size_t used = p_ ? static_cast<size_t>(p_ - out_.data()) : 0;
  size_t size = used + bytes;
  if (!exact) size = std::max(size + 256, out_.size() * 2);
  out_.resize(size);
  p_ = out_.data() + used;
  end_ = out_.data() + out_.size();
}

const std::string& Writer::str() const {
  out_.resize(p_ ? static_cast<size_t>(p_ - out_.data()) : 0);
  p_ = out_.data() + out_.size();
  end_ = p_;
  return out_;
}

std::string Writer::Take() {
  str();
  // Room given for a larger text than came is handed back, not kept with the text.
  if (out_.capacity() > out_.size() + out_.size() / 16 + 64) out_.shrink_to_fit();
  p_ = end_ = nullptr;
  depth_ = 0;
  comma_ = false;
  return std::move(out_);
}

void Writer::Key(std::string_view key) {
  char* p = Room(key.size() * 6 + 4);
  if (comma_) *p++ = ',';
  p = QuoteInto(p, key);
  *p++ = ':';
  p_ = p;
  comma_ = false;
}

void Writer::String(std::string_view text) {
  char* p = Room(text.size() * 6 + 3);
  if (comma_) *p++ = ',';
  p_ = QuoteInto(p, text);
  comma_ = depth_ > 0;
}

void Writer::Float(float value) {
  char* p = Room(56);
  if (comma_) *p++ = ',';
  p_ = p + FormatFloating(p, value);
  comma_ = depth_ > 0;
}

void Writer::Double(double value) {
  char* p = Room(56);
  if (comma_) *p++ = ',';
  p_ = p + FormatFloating(p, value);
  comma_ = depth_ > 0;
}

void Writer::Raw(std::string_view json) {
  char* p = Room(json.size() + 1);
  if (comma_) *p++ = ',';
  if (!json.empty()) std::memcpy(p, json.data(), json.size());
  p_ = p + json.size();
  comma_ = depth_ > 0;
}

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not valid.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  size_t n;
  uint32_t cp;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) { n = 2; cp = c & 0x1F; }
  else if ((c & 0xF0) == 0xE0) { n = 3; cp = c & 0x0F; }
  else if ((c & 0xF8) == 0xF0) { n = 4; cp = c & 0x07; }
  else return 0;
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  return n;
}

// The end of the run from `i` of bytes that go into a JSON string as they are (printable ASCII
// other than '"' and '\\'), scanned eight bytes at a time.
size_t PlainRunEnd(std::string_view text, size_t i) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const char* data = text.data();
  const size_t n = text.size();
  while (std::endian::native == std::endian::little && i + 8 <= n) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    // High bit of a byte set where it is < 0x20, '"', '\\' or >= 0x80. Borrows only run towards
    // higher bytes, so the lowest flagged byte (the first in memory) is always a real one.
    const uint64_t control = (word - kOnes * 0x20) & ~word;
    const uint64_t quote = word ^ (kOnes * '"');
    const uint64_t backslash = word ^ (kOnes * '\\');
    const uint64_t special =
        (control | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) | word) & kHigh;
    if (special) return i + static_cast<size_t>(std::countr_zero(special) >> 3);
    i += 8;
  }
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(data[i]);
    if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
    ++i;
  }
  return i;
}

}  // namespace

namespace {

// Writes `text` quoted at `p` (at most 6 bytes per byte of text, plus 2) and gives the end.
char* QuoteInto(char* p, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  *p++ = '"';
  size_t i = 0;
  while (i < text.size()) {
    // Copy the run of bytes that need no escaping in one go.
    const size_t start = i;
    i = PlainRunEnd(text, i);
    if (i > start) {
      std::memcpy(p, text.data() + start, i - start);
      p += i - start;
    }
    if (i >= text.size()) break;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const size_t n = Utf8SequenceLength(text, i);
      if (n == 0) {
        std::memcpy(p, "\xEF\xBF\xBD", 3);  // U+FFFD for a byte that is not UTF-8
        p += 3;
        ++i;
      } else {
        std::memcpy(p, text.data() + i, n);
        p += n;
        i += n;
      }
      continue;
    }
    *p++ = '\\';
    switch (c) {
      case '"': *p++ = '"'; break;
      case '\\': *p++ = '\\'; break;
      case '\n': *p++ = 'n'; break;
      case '\r': *p++ = 'r'; break;
      case '\t': *p++ = 't'; break;
      case '\b': *p++ = 'b'; break;
      case '\f': *p++ = 'f'; break;
      default:
        std::memcpy(p, "u00", 3);
        p += 3;
        *p++ = kHex[c >> 4];
        *p++ = kHex[c & 0xF];
    }
    ++i;
  }
  *p++ = '"';
  return p;
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view text) {
  const size_t at = out.size();
  out.resize(at + text.size() * 6 + 2);
  out.resize(static_cast<size_t>(QuoteInto(out.data() + at, text) - out.data()));
}

std::string ReadContext::PathText() const {
  std::string path;
  for (const Step& step : path_) {
    if (step.isIndex) {
      path += "[" + std::to_string(step.index) + "]";
      continue;
    }
    if (!path.empty()) path.push_back('.');
    path.append(step.key);
  }
  return path;
}

bool ReadContext::Fail(std::string_view what) {
  if (error_.empty()) {
    errorPath_ = PathText();
    error_ = errorPath_.empty() ? std::string(what) : errorPath_ + ": " + std::string(what);
  }
  return false;
}

bool ReadContext::Recover(WarningKind kind) {
  warnings_.push_back({kind, std::move(errorPath_), std::move(error_) + "; the default is kept"});
  error_.clear();
  errorPath_.clear();
  return true;
}

void ReadContext::Warn(WarningKind kind, std::string_view what) {
  std::string path = PathText();
  std::string text = path.empty() ? std::string(what) : path + ": " + std::string(what);
  warnings_.push_back({kind, std::move(path), std::move(text)});
}

bool AnyAboveLeaf(const std::vector<ReadWarning>& warnings) {
  for (const ReadWarning& warning : warnings)
    if (warning.AboveLeaf()) return true;
  return false;
}

namespace detail {

void LogLenientWarnings(const std::vector<ReadWarning>& warnings) {
  for (const ReadWarning& warning : warnings) LogWarning("JSON read: " + warning.text);
}

std::string RepeatedKeyError(const std::string& path) { return path + ": the key is given more than once"; }

ReadWarning RepeatedKeyWarning(const std::string& path) {
  return {WarningKind::RepeatedKey, path, RepeatedKeyError(path) + "; only its last value counts"};
}

std::string QuotedKeyToken(std::string_view key) {
  std::string token;
  AppendQuoted(token, key);
  token.push_back(':');
  return token;
}

void ReportNonFinite() { LogError("JSON writer: a non-finite number was written as 0"); }

bool ReadInt64(const nlohmann::json& j, int64_t& out) {
  if (j.is_number_integer() && !j.is_number_unsigned()) {
    out = j.get<int64_t>();
    return true;
  }
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (j.is_number_float()) {
    // Whole numbers written with a fraction part ("3.0") read as integers.
    double d = j.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2e18 || d > 9.2e18) return false;
    out = static_cast<int64_t>(d);
    return true;
  }
  return false;
}

bool ReadUInt64(const nlohmann::json& j, uint64_t& out) {
  if (j.is_number_unsigned()) {
    out = j.get<uint64_t>();
    return true;
  }
  int64_t v;
  if (!ReadInt64(j, v) || v < 0) return false;
  out = static_cast<uint64_t>(v);
  return true;
}

}  // namespace detail

std::optional<nlohmann::json> Parse(std::string_view text) {
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

}  // namespace engine::json
