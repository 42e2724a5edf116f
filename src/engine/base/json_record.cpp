#include "engine/base/json_record.h"

#include <charconv>

#include <fmt/format.h>

#include "engine/base/log.h"

namespace engine::json {

void Writer::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!hasItem_.empty()) {
    if (hasItem_.back()) out_.push_back(',');
    hasItem_.back() = true;
  }
}

void Writer::BeginObject() {
  BeforeValue();
  out_.push_back('{');
  hasItem_.push_back(false);
}

void Writer::EndObject() {
  out_.push_back('}');
  if (!hasItem_.empty()) hasItem_.pop_back();
}

void Writer::BeginArray() {
  BeforeValue();
  out_.push_back('[');
  hasItem_.push_back(false);
}

void Writer::EndArray() {
  out_.push_back(']');
  if (!hasItem_.empty()) hasItem_.pop_back();
}

void Writer::Key(std::string_view key) {
  BeforeValue();
  AppendQuoted(out_, key);
  out_.push_back(':');
  afterKey_ = true;
}

void Writer::String(std::string_view text) {
  BeforeValue();
  AppendQuoted(out_, text);
}

namespace {

template <class I>
void AppendInteger(std::string& out, I value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

// fmt writes the shortest text that reads back to the same float or double.
template <class F>
void AppendFloating(std::string& out, F value) {
  if (!std::isfinite(value)) {
    detail::ReportNonFinite();
    out.push_back('0');
    return;
  }
  fmt::format_to(std::back_inserter(out), "{}", value);
}

}  // namespace

void Writer::Int(int64_t value) {
  BeforeValue();
  AppendInteger(out_, value);
}

void Writer::UInt(uint64_t value) {
  BeforeValue();
  AppendInteger(out_, value);
}

void Writer::Float(float value) {
  BeforeValue();
  AppendFloating(out_, value);
}

void Writer::Double(double value) {
  BeforeValue();
  AppendFloating(out_, value);
}

void Writer::Bool(bool value) {
  BeforeValue();
  out_.append(value ? "true" : "false");
}

void Writer::Null() {
  BeforeValue();
  out_.append("null");
}

void Writer::Raw(std::string_view json) {
  BeforeValue();
  out_.append(json);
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

}  // namespace

void AppendQuoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  size_t i = 0;
  while (i < text.size()) {
    // Copy the run of bytes that need no escaping in one go.
    size_t start = i;
    while (i < text.size()) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
      ++i;
    }
    out.append(text.data() + start, i - start);
    if (i >= text.size()) break;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      size_t n = Utf8SequenceLength(text, i);
      if (n == 0) {
        out.append("\xEF\xBF\xBD");  // U+FFFD for a byte that is not UTF-8
        ++i;
      } else {
        out.append(text.data() + i, n);
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      default:
        out.append("\\u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
    ++i;
  }
  out.push_back('"');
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
