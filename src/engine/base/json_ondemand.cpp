// The direct record read's reader, over simdjson's On-Demand parser.
//
// The text is copied once, between a '[' and a ']' of our own, into a buffer with the padding
// simdjson reads past the end: the top value is then always an element, whatever its kind, and
// "only white space follows it" is "the next token is our ']'".
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <memory>

#include <simdjson.h>

#include "engine/base/json_sax.h"

namespace engine::json::detail {

namespace od = simdjson::ondemand;

struct DocReader::State {
  struct Frame {
    od::array_iterator items;
    od::object_iterator fields;
    bool started = false;
  };

  od::parser parser;
  std::unique_ptr<char[]> buffer;
  size_t capacity = 0;
  od::document doc;
  od::value current;
  std::vector<Frame> frames;
  std::vector<std::string_view> keys;  // keys of the objects Skip is inside, outermost first
  const char* last = nullptr;          // the closing bracket the reader added
  int depth = 0;
  bool ok = false;
  bool busy = false;

  bool Fail() {
    ok = false;
    return false;
  }
};

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Copies a value as simdjson has just stored it, piece by piece (iterator, depth, position):
// a copy in wider pieces waits for those stores to land before it can read them back.
void CopyValue(od::value& to, const od::value& from) {
  static_assert(sizeof(od::value) == 24 && std::is_trivially_copyable_v<od::value>);
  const auto* in = reinterpret_cast<const unsigned char*>(&from);
  auto* out = reinterpret_cast<unsigned char*>(&to);
  uint64_t iterator = 0, position = 0;
  uint32_t depth = 0;
  std::memcpy(&iterator, in, 8);
  std::memcpy(&depth, in + 8, 4);
  std::memcpy(&position, in + 16, 8);
  std::memcpy(out, &iterator, 8);
  std::memcpy(out + 8, &depth, 4);
  std::memcpy(out + 16, &position, 8);
}

// Whether the digits before any exponent hold one other than 0.
bool HasNonZeroDigit(std::string_view token) {
  for (char c : token) {
    if (c == 'e' || c == 'E') break;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

bool ReadNumber(od::value& value, TextNumber& out) {
  const std::string_view token = value.raw_json_token();
  od::number n;
  if (value.get_number().get(n) == simdjson::SUCCESS) {
    switch (n.get_number_type()) {
      case od::number_type::signed_integer:
        out.kind = TextNumber::Kind::Int;
        out.i = n.get_int64();
        return true;
      case od::number_type::unsigned_integer:
        out.kind = TextNumber::Kind::UInt;
        out.u = n.get_uint64();
        return true;
      case od::number_type::floating_point_number:
        out.kind = TextNumber::Kind::Float;
        out.d = n.get_double();
        // A number too small for a double (it reads as 0) is left to the parse tree to judge.
        return out.d != 0 || !HasNonZeroDigit(token);
    }
    return false;
  }
  // Whole numbers past 64 bits, which simdjson does not take, are doubles (as in nlohmann); the
  // byte reader judges them and anything else simdjson turned down. The value stays unread:
  // moving on to the next element or field passes over it.
  size_t length = token.size();
  while (length > 0 && IsSpace(token[length - 1])) --length;
  TextReader reader(token.substr(0, length));
  return reader.Number(out) && reader.Finish();
}

// The field's key: without escapes it is its own text (checked up front as every text is).
bool KeyOf(od::field& field, std::string_view& key) {
  const char* raw = field.key().raw();
  const char* end = raw;
  while (*end != '"' && *end != '\\') ++end;
  if (*end == '"') {
    key = std::string_view(raw, static_cast<size_t>(end - raw));
    return true;
  }
  return field.unescaped_key().get(key) == simdjson::SUCCESS;
}

// Checks the value in full and passes over it; `depth` is the nesting it stands at.
bool SkipValue(DocReader::State& s, od::value& value, int depth) {
  od::json_type type;
  if (value.type().get(type)) return false;
  switch (type) {
    case od::json_type::array: {
      if (depth + 1 > DocReader::kMaxDepth) return false;
      od::array array;
      od::array_iterator it, end;
      if (value.get_array().get(array) || array.begin().get(it) || array.end().get(end)) return false;
      for (; it != end; ++it) {
        od::value element;
        if ((*it).get(element) || !SkipValue(s, element, depth + 1)) return false;
      }
      return s.doc.is_alive();
    }
    case od::json_type::object: {
      if (depth + 1 > DocReader::kMaxDepth) return false;
      od::object object;
      od::object_iterator it, end;
      if (value.get_object().get(object) || object.begin().get(it) || object.end().get(end)) return false;
      const size_t from = s.keys.size();
      for (; it != end; ++it) {
        od::field field;
        std::string_view key;
        if ((*it).get(field) || !KeyOf(field, key)) return false;
        bool tooMany = false;
        if (KeySeen(s.keys, from, key, tooMany) || tooMany) return false;
        s.keys.push_back(key);
        if (!SkipValue(s, field.value(), depth + 1)) return false;
      }
      s.keys.resize(from);
      return s.doc.is_alive();
    }
    case od::json_type::number: {
      TextNumber ignored;
      return ReadNumber(value, ignored);
    }
    case od::json_type::string: {
      std::string_view text;
      return value.get_string().get(text) == simdjson::SUCCESS;
    }
    case od::json_type::boolean: {
      bool flag;
      return value.get_bool().get(flag) == simdjson::SUCCESS;
    }
    case od::json_type::null: {
      bool isNull = false;
      return value.is_null().get(isNull) == simdjson::SUCCESS && isNull;
    }
  }
  return false;
}

}  // namespace

DocReader::DocReader(std::string_view text) {
  thread_local State shared;
  owned_ = shared.busy;  // a read inside a read (an adapter's) gets a parser of its own
  s_ = owned_ ? new State : &shared;
  State& s = *s_;
  s.busy = true;
  s.ok = false;
  s.frames.clear();
  s.keys.clear();
  s.depth = 0;
  if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
  const size_t length = text.size() + 2;
  const size_t needed = length + simdjson::SIMDJSON_PADDING;
  if (s.capacity < needed) {
    s.buffer.reset(new char[needed]);
    s.capacity = needed;
  }
  char* buffer = s.buffer.get();
  buffer[0] = '[';
  if (!text.empty()) std::memcpy(buffer + 1, text.data(), text.size());
  buffer[length - 1] = ']';
  std::memset(buffer + length, 0, simdjson::SIMDJSON_PADDING);
  s.last = buffer + length - 1;
  od::array root;
  od::array_iterator first, end;
  s.ok = !s.parser.iterate(buffer, length, s.capacity).get(s.doc) && !s.doc.get_array().get(root) &&
         !root.begin().get(first) && !root.end().get(end) && first != end && !(*first).get(s.current);
}

DocReader::~DocReader() {
  s_->busy = false;
  s_->frames.clear();
  if (owned_) delete s_;
}

bool DocReader::Null(bool& isNull) {
  State& s = *s_;
  if (!s.ok || s.current.is_null().get(isNull)) return s.Fail();
  return true;
}

bool DocReader::Bool(bool& out) {
  State& s = *s_;
  if (!s.ok || s.current.get_bool().get(out)) return s.Fail();
  return true;
}

bool DocReader::Number(TextNumber& out) {
  State& s = *s_;
  if (!s.ok || !ReadNumber(s.current, out)) return s.Fail();
  return true;
}

bool DocReader::Double(double& out) {
  State& s = *s_;
  if (!s.ok) return false;
  if (s.current.get_double().get(out) == simdjson::SUCCESS) {
    if (out != 0) return true;
    // Zeros read as Number has them: a number too small for a double is left to the parse tree,
    // and "-0", a whole number, is the integer 0 and has no sign.
    const std::string_view token = s.current.raw_json_token();
    if (HasNonZeroDigit(token)) return s.Fail();
    if (std::signbit(out) && token.find_first_of(".eE") == std::string_view::npos) out = 0;
    return true;
  }
  // Left unread on failure: the general reader judges it.
  TextNumber n;
  if (!ReadNumber(s.current, n)) return s.Fail();
  switch (n.kind) {
    case TextNumber::Kind::Int: out = static_cast<double>(n.i); break;
    case TextNumber::Kind::UInt: out = static_cast<double>(n.u); break;
    case TextNumber::Kind::Float: out = n.d; break;
  }
  return true;
}

bool DocReader::Integer(TextNumber& out) {
  State& s = *s_;
  if (!s.ok) return false;
  int64_t i = 0;
  if (s.current.get_int64().get(i) == simdjson::SUCCESS) {
    out.kind = TextNumber::Kind::Int;
    out.i = i;
    return true;
  }
  if (!ReadNumber(s.current, out)) return s.Fail();  // left unread on failure, as above
  return true;
}

bool DocReader::String(std::string& out) {
  State& s = *s_;
  if (!s.ok) return false;
  // Most texts hold no escape: they are taken from the text as they stand (the whole text's
  // UTF-8 and control bytes were checked up front), without simdjson's copy.
  const std::string_view token = s.current.raw_json_token();
  if (token.size() >= 2 && token[0] == '"') {
    const char* body = token.data() + 1;
    const void* quote = std::memchr(body, '"', token.size() - 1);
    if (quote) {
      const size_t length = static_cast<size_t>(static_cast<const char*>(quote) - body);
      if (!std::memchr(body, '\\', length)) {
        od::raw_json_string raw;
        if (s.current.get_raw_json_string().get(raw)) return s.Fail();
        out.assign(body, length);
        return true;
      }
    }
  }
  std::string_view text;
  if (s.current.get_string().get(text)) return s.Fail();
  out.assign(text.data(), text.size());
  return true;
}

bool DocReader::BeginArray() {
  State& s = *s_;
  od::array array;
  State::Frame frame;
  if (!s.ok || ++s.depth > kMaxDepth || s.current.get_array().get(array) || array.begin().get(frame.items))
    return s.Fail();
  s.frames.push_back(frame);
  return true;
}

bool DocReader::NextItem(bool& more) {
  State& s = *s_;
  if (!s.ok || s.frames.empty()) return s.Fail();
  State::Frame& frame = s.frames.back();
  if (frame.started) ++frame.items;
  frame.started = true;
  more = frame.items != frame.items;  // the iterator compares only whether it is still open
  if (!more) {
    s.frames.pop_back();
    --s.depth;
    return s.doc.is_alive() || s.Fail();
  }
  auto item = *frame.items;
  if (item.error()) return s.Fail();
  CopyValue(s.current, item.value_unsafe());
  return true;
}

bool DocReader::BeginObject() {
  State& s = *s_;
  od::object object;
  State::Frame frame;
  if (!s.ok || ++s.depth > kMaxDepth || s.current.get_object().get(object) || object.begin().get(frame.fields))
    return s.Fail();
  s.frames.push_back(frame);
  return true;
}

bool DocReader::NextKey(std::string_view& key, bool& more, std::string_view expected) {
  State& s = *s_;
  if (!s.ok || s.frames.empty()) return s.Fail();
  State::Frame& frame = s.frames.back();
  if (frame.started) ++frame.fields;
  frame.started = true;
  more = frame.fields != frame.fields;
  if (!more) {
    s.frames.pop_back();
    --s.depth;
    return s.doc.is_alive() || s.Fail();
  }
  // The field is used where it stands (a copy of it here stalls on a store that is still in flight).
  auto field = *frame.fields;
  if (field.error()) return s.Fail();
  // The expected key, byte for byte and then its closing quote: a shorter key in the text differs
  // at its quote at the latest, and the padding after the text covers a longer expected one.
  const char* raw = field.value_unsafe().key().raw();
  const size_t n = expected.size();
  if (n > 0 && n < simdjson::SIMDJSON_PADDING && raw[0] == expected[0] && raw[n] == '"' &&
      std::memcmp(raw, expected.data(), n) == 0) {
    key = expected;
  } else if (!KeyOf(field.value_unsafe(), key)) {
    return s.Fail();
  }
  CopyValue(s.current, field.value_unsafe().value());
  return true;
}

bool DocReader::Skip() {
  State& s = *s_;
  if (!s.ok || !SkipValue(s, s.current, s.depth)) return s.Fail();
  return true;
}

bool DocReader::Extent(std::string_view& span) {
  State& s = *s_;
  if (!s.ok) return false;
  const char* start = s.current.raw_json_token().data();
  if (!Skip()) return false;
  const char* end = nullptr;
  if (s.doc.current_location().get(end)) return s.Fail();
  while (end > start && IsSpace(end[-1])) --end;
  if (end <= start) return s.Fail();
  span = std::string_view(start, static_cast<size_t>(end - start));
  return true;
}

bool DocReader::Finish() {
  State& s = *s_;
  const char* at = nullptr;
  return s.ok && s.frames.empty() && s.doc.is_alive() && !s.doc.current_location().get(at) && at == s.last;
}

}  // namespace engine::json::detail
