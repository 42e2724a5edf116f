// Plain records to and from JSON.
//
// A record declares its fields once, inside the struct, and that one list drives both directions:
//
//   struct PrintLogRequest {
//     int type = 3;
//     std::string tag, message, trace;
//     QUILL_RECORD(type, tag, message, trace)
//   };
//
// Keys whose text is not a usable C++ name (stored private fields such as "_ID") take the keyed
// form, each entry a ("key", field) pair:
//
//   QUILL_RECORD_KEYS(("_name", name), ("_ID", id))
//
// Writing: compact JSON, keys in declared order; enums as integers; floats in the shortest text
// that reads back to the same float; NaN and infinities are never written (0 and an error log);
// an empty std::optional text is written as "".
// Reading: starts from a freshly constructed record, so a key the text lacks keeps its default;
// keys in any order; unknown keys ignored. A null std::optional reads as empty. Nothing here
// throws. Two modes decide what damage does: a value of the wrong type (or null, or a number out
// of the field's range), and, in text (FromJson), an object that gives a key twice anywhere:
// - Strict: fails the whole read with a message naming the key path; the output is left untouched.
// - Lenient, for input from outside (stored homes, undo steps, cache files, host answers): the
//   field (or array element) keeps its default and one warning naming the key path is logged;
//   the rest reads on. A repeated key counts once, with its last value (as nlohmann's parse tree
//   has it), and is reported as a warning of its own. A null in a list of records is left out
//   (never a record made up from nothing), with a warning. Text that is not JSON, or a top level
//   of the wrong kind, still fails. Each warning says its kind (ReadWarning): whether only one
//   plain value was lost, or more (a container, a dropped record, a repeated key), which callers
//   that must not save over lost data look at.
// FromJson reads records straight from the text; FromJsonValue and Read from a parse tree, with
// the same results and the same error texts. Clean text reads the same in both modes and at the
// same speed: only text the direct read turns down reaches the lenient parse-tree read.
//
// Other types join by specialising engine::json::Adapter<T> with
//   static void Write(Writer&, const T&);
//   static bool Read(const nlohmann::json&, T&, ReadContext&);
// (FromJson builds a parse tree of just that value for Read.)
#pragma once

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/json_sax.h"
#include "engine/base/pp_for_each.h"

#define QUILL_RECORD_VISIT_(field) visit(#field, self.field);
#define QUILL_RECORD_KEY_VISIT2_(key, field) visit(key, self.field);
#define QUILL_RECORD_KEY_VISIT_(pair) QUILL_RECORD_KEY_VISIT2_ pair

#define QUILL_RECORD(...)                                               \
  template <class QuillSelf_, class QuillVisit_>                        \
  static void ForEachField(QuillSelf_& self, QuillVisit_&& visit) {     \
    QUILL_PP_FOR_EACH(QUILL_RECORD_VISIT_, __VA_ARGS__)                 \
  }

#define QUILL_RECORD_KEYS(...)                                          \
  template <class QuillSelf_, class QuillVisit_>                        \
  static void ForEachField(QuillSelf_& self, QuillVisit_&& visit) {     \
    QUILL_PP_FOR_EACH(QUILL_RECORD_KEY_VISIT_, __VA_ARGS__)             \
  }

namespace engine::json {

// Compact JSON text, written straight into one growing buffer.
class Writer {
 public:
  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view key);
  // A key that needs no escaping, given quoted and with its colon ("\"name\":"), as records
  // keep theirs.
  void QuotedKey(std::string_view token) {
    char* p = Room(token.size() + 1);
    if (comma_) *p++ = ',';
    std::memcpy(p, token.data(), token.size());
    p_ = p + token.size();
    comma_ = false;
  }
  void String(std::string_view text);
  void Int(int64_t value) { Integer(value); }
  void UInt(uint64_t value) { Integer(value); }
  void Float(float value);
  void Double(double value);
  void Bool(bool value) { Token(value ? std::string_view("true") : std::string_view("false")); }
  void Null() { Token("null"); }
  // Already-formed JSON, written as it stands (the caller vouches for it).
  void Raw(std::string_view json);

  // The text so far.
  const std::string& str() const;
  std::string Take();
  // Room for `bytes` more without growing.
  void Reserve(size_t bytes) {
    if (static_cast<size_t>(end_ - p_) < bytes) Grow(bytes, true);
  }

 private:
  char* Room(size_t bytes) {
    if (static_cast<size_t>(end_ - p_) < bytes) Grow(bytes, false);
    return p_;
  }
  void Grow(size_t bytes, bool exact);
  void Open(char c) {
    char* p = Room(2);
    if (comma_) *p++ = ',';
    *p++ = c;
    p_ = p;
    comma_ = false;
    ++depth_;
  }
  void Close(char c) {
    *Room(1) = c;
    ++p_;
    --depth_;
    comma_ = depth_ > 0;
  }
  void Token(std::string_view token) {
    char* p = Room(token.size() + 1);
    if (comma_) *p++ = ',';
    std::memcpy(p, token.data(), token.size());
    p_ = p + token.size();
    comma_ = depth_ > 0;
  }
  template <class I>
  void Integer(I value) {
    char* p = Room(24);
    if (comma_) *p++ = ',';
    p_ = std::to_chars(p, p + 22, value).ptr;
    comma_ = depth_ > 0;
  }

  // The bytes written, then spare room up to its size (str and Take cut it to the text).
  mutable std::string out_;
  mutable char* p_ = nullptr;
  mutable char* end_ = nullptr;
  int depth_ = 0;       // open objects and arrays
  bool comma_ = false;  // a comma goes before the next value or key
};

// Appends `text` as a quoted JSON string; invalid UTF-8 bytes become U+FFFD.
void AppendQuoted(std::string& out, std::string_view text);

// Where a read is and why it failed. The path is kept as views and indices and only turned into
// text when a read fails, so reading costs no allocation per element.
enum class ReadMode { Strict, Lenient };

// What a lenient read's warning is about.
enum class WarningKind {
  Leaf,         // a plain value (flag, number, text, enumeration) kept its default
  Container,    // a record, list or map kept its default: whatever it held in the text is lost
  DroppedNull,  // a null in a list of records was left out
  RepeatedKey,  // an object gives the key more than once: every value but the last is lost
};

struct ReadWarning {
  WarningKind kind = WarningKind::Leaf;
  std::string path;  // the key path ("floors[0].rooms"; "" for the top level)
  std::string text;  // the logged text: the path, what was wrong and what was done

  // Damage above a leaf: more than one plain value may be lost.
  bool AboveLeaf() const { return kind != WarningKind::Leaf; }
  bool operator==(const ReadWarning&) const = default;
};

// True when any warning is damage above a leaf.
bool AnyAboveLeaf(const std::vector<ReadWarning>& warnings);

class ReadContext {
 public:
  explicit ReadContext(ReadMode mode = ReadMode::Strict) : lenient_(mode == ReadMode::Lenient) {}

  bool Fail(std::string_view what);
  bool lenient() const { return lenient_; }
  // Lenient mode: the failure just reported becomes a warning of `kind` (what kept its default)
  // and the read goes on; true.
  bool Recover(WarningKind kind);
  // Lenient mode: a warning at the current path that fails nothing (`what` says what was done).
  void Warn(WarningKind kind, std::string_view what);
  // The warnings of a lenient read, one per value that kept its default, dropped null or
  // repeated key.
  const std::vector<ReadWarning>& warnings() const { return warnings_; }
  std::vector<ReadWarning>& warnings() { return warnings_; }
  // `key` must outlive the Push (record keys are literals; map keys live in the parsed value).
  void Push(std::string_view key) { path_.push_back({key, 0, false}); }
  void PushIndex(size_t index) { path_.push_back({{}, index, true}); }
  void Pop() { path_.pop_back(); }
  const std::string& error() const { return error_; }

 private:
  struct Step {
    std::string_view key;
    size_t index;
    bool isIndex;
  };
  std::string PathText() const;

  std::vector<Step> path_;
  std::string error_;
  std::string errorPath_;
  std::vector<ReadWarning> warnings_;
  bool lenient_ = false;
};

template <class T, class = void>
struct Adapter;  // specialise for types that are not records

template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(T::ForEachField(std::declval<T&>(), [](const char*, auto&) {}))>>
    : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
void Write(Writer& w, const T& value);
template <class T>
bool Read(const nlohmann::json& j, T& out, ReadContext& ctx);

namespace detail {

template <class>
inline constexpr bool kAlwaysFalse = false;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class V, class H, class E, class A>
struct IsStringMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};

template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T, class = void>
struct HasAdapter : std::false_type {};
template <class T>
struct HasAdapter<T, std::void_t<decltype(Adapter<T>::Write(std::declval<Writer&>(), std::declval<const T&>()))>>
    : std::true_type {};

void ReportNonFinite();

// A key as the writer puts it: quoted, escaped where it must be, with its colon.
std::string QuotedKeyToken(std::string_view key);

// The written keys of a record's field list, in declared order (made once per type).
template <class T>
const std::vector<std::string>& QuotedFieldKeys(const T& any) {
  static const std::vector<std::string> keys = [&any] {
    std::vector<std::string> list;
    T::ForEachField(any, [&list](const char* key, const auto&) { list.push_back(QuotedKeyToken(key)); });
    return list;
  }();
  return keys;
}

// The size of the last text written for a T, so the next write of one starts with room for it.
template <class T>
inline std::atomic<size_t> kLastWrittenSize{0};

// The kind of warning a value of type T gives when it keeps its default: Leaf for plain values,
// Container for everything that holds more (records, lists, maps, adapters).
template <class T>
constexpr WarningKind KindOfDefault() {
  if constexpr (IsOptional<T>::value && !HasAdapter<T>::value) {
    return KindOfDefault<typename T::value_type>();
  } else if constexpr (HasAdapter<T>::value) {
    return WarningKind::Container;
  } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>) {
    return WarningKind::Leaf;
  } else {
    return WarningKind::Container;
  }
}

// A list element that is a record (or a shared record): a null one is left out when lenient.
template <class T>
struct IsRecordElement : IsRecord<T> {};
template <class T>
struct IsRecordElement<std::shared_ptr<T>> : IsRecord<T> {};
bool ReadInt64(const nlohmann::json& j, int64_t& out);
bool ReadUInt64(const nlohmann::json& j, uint64_t& out);

template <class I>
bool ReadIntegral(const nlohmann::json& j, I& out, ReadContext& ctx) {
  if constexpr (std::is_signed_v<I>) {
    int64_t v;
    if (!ReadInt64(j, v)) return ctx.Fail("expected an integer");
    if (v < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
        v > static_cast<int64_t>(std::numeric_limits<I>::max()))
      return ctx.Fail("integer out of range");
    out = static_cast<I>(v);
  } else {
    uint64_t v;
    if (!ReadUInt64(j, v)) return ctx.Fail("expected a non-negative integer");
    if (v > static_cast<uint64_t>(std::numeric_limits<I>::max())) return ctx.Fail("integer out of range");
    out = static_cast<I>(v);
  }
  return true;
}

}  // namespace detail

template <class T>
void Write(Writer& w, const T& value) {
  using U = std::remove_cv_t<T>;
  if constexpr (detail::HasAdapter<U>::value) {
    Adapter<U>::Write(w, value);
  } else if constexpr (std::is_same_v<U, bool>) {
    w.Bool(value);
  } else if constexpr (std::is_enum_v<U>) {
    w.Int(static_cast<int64_t>(static_cast<std::underlying_type_t<U>>(value)));
  } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
    w.Int(value);
  } else if constexpr (std::is_integral_v<U>) {
    w.UInt(value);
  } else if constexpr (std::is_same_v<U, float>) {
    w.Float(value);
  } else if constexpr (std::is_same_v<U, double>) {
    w.Double(value);
  } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
    w.String(value);
  } else if constexpr (std::is_same_v<U, nlohmann::json> || std::is_same_v<U, nlohmann::ordered_json>) {
    w.Raw(value.dump());
  } else if constexpr (IsOptional<U>::value) {
    if (value) {
      Write(w, *value);
    } else if constexpr (std::is_same_v<typename U::value_type, std::string>) {
      w.String("");  // a missing text is written as an empty one
    } else {
      w.Null();
    }
  } else if constexpr (detail::IsSharedPtr<U>::value) {
    if (value) Write(w, *value);
    else w.Null();
  } else if constexpr (detail::IsVector<U>::value || detail::IsStdArray<U>::value) {
    w.BeginArray();
    for (const auto& item : value) Write(w, item);
    w.EndArray();
  } else if constexpr (detail::IsStringMap<U>::value) {
    w.BeginObject();
    for (const auto& [k, v] : value) {
      w.Key(k);
      Write(w, v);
    }
    w.EndObject();
  } else if constexpr (IsRecord<U>::value) {
    const std::vector<std::string>& keys = detail::QuotedFieldKeys(value);
    w.BeginObject();
    size_t at = 0;
    U::ForEachField(value, [&w, &keys, &at](const char*, const auto& field) {
      w.QuotedKey(keys[at++]);
      Write(w, field);
    });
    w.EndObject();
  } else {
    static_assert(detail::kAlwaysFalse<U>, "type has no JSON form: add a field list or an Adapter");
  }
}

template <class T>
bool Read(const nlohmann::json& j, T& out, ReadContext& ctx) {
  using U = T;
  if constexpr (detail::HasAdapter<U>::value) {
    return Adapter<U>::Read(j, out, ctx);
  } else if constexpr (std::is_same_v<U, bool>) {
    if (!j.is_boolean()) return ctx.Fail("expected true or false");
    out = j.get<bool>();
    return true;
  } else if constexpr (std::is_enum_v<U>) {
    std::underlying_type_t<U> raw{};
    if (!detail::ReadIntegral(j, raw, ctx)) return false;
    out = static_cast<U>(raw);
    return true;
  } else if constexpr (std::is_integral_v<U>) {
    return detail::ReadIntegral(j, out, ctx);
  } else if constexpr (std::is_floating_point_v<U>) {
    if (!j.is_number()) return ctx.Fail("expected a number");
    double v = j.get<double>();
    if (!std::isfinite(static_cast<U>(v))) return ctx.Fail("number out of range");
    out = static_cast<U>(v);
    return true;
  } else if constexpr (std::is_same_v<U, std::string>) {
    if (!j.is_string()) return ctx.Fail("expected a text");
    out = j.get_ref<const std::string&>();
    return true;
  } else if constexpr (std::is_same_v<U, nlohmann::json>) {
    out = j;
    return true;
  } else if constexpr (std::is_same_v<U, nlohmann::ordered_json>) {
    out = nlohmann::ordered_json::parse(j.dump());
    return true;
  } else if constexpr (IsOptional<U>::value) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    typename U::value_type v{};
    if (!Read(j, v, ctx)) return false;
    out = std::move(v);
    return true;
  } else if constexpr (detail::IsSharedPtr<U>::value) {
    using E = typename U::element_type;
    auto v = std::make_shared<E>();
    if (!Read(j, *v, ctx)) return false;
    out = std::move(v);
    return true;
  } else if constexpr (detail::IsVector<U>::value) {
    if (!j.is_array()) return ctx.Fail("expected an array");
    U items;
    items.reserve(j.size());
    size_t index = 0;
    for (const auto& element : j) {
      typename U::value_type item{};
      ctx.PushIndex(index++);
      if constexpr (detail::IsRecordElement<typename U::value_type>::value && !detail::HasAdapter<typename U::value_type>::value) {
        if (element.is_null() && ctx.lenient()) {
          ctx.Warn(WarningKind::DroppedNull, "null in a list of records; it is left out");
          ctx.Pop();
          continue;
        }
      }
      bool ok = Read(element, item, ctx);
      if (!ok && ctx.lenient()) {
        ok = ctx.Recover(detail::KindOfDefault<typename U::value_type>());  // a default element keeps the indices
        if constexpr (detail::IsSharedPtr<typename U::value_type>::value) {
          if (!item) item = std::make_shared<typename U::value_type::element_type>();  // never a null record
        }
      }
      ctx.Pop();
      if (!ok) return false;
      items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
  } else if constexpr (detail::IsStdArray<U>::value) {
    if (!j.is_array() || j.size() != out.size()) return ctx.Fail("expected an array of fixed length");
    for (size_t i = 0; i < out.size(); ++i) {
      ctx.PushIndex(i);
      bool ok = Read(j[i], out[i], ctx);
      if (!ok && ctx.lenient()) ok = ctx.Recover(detail::KindOfDefault<typename U::value_type>());
      ctx.Pop();
      if (!ok) return false;
    }
    return true;
  } else if constexpr (detail::IsStringMap<U>::value) {
    if (!j.is_object()) return ctx.Fail("expected an object");
    U items;
    for (auto it = j.begin(); it != j.end(); ++it) {
      typename U::mapped_type v{};
      ctx.Push(it.key());
      bool ok = Read(it.value(), v, ctx);
      if (!ok && ctx.lenient()) ok = ctx.Recover(detail::KindOfDefault<typename U::mapped_type>());
      ctx.Pop();
      if (!ok) return false;
      items.emplace(it.key(), std::move(v));
    }
    out = std::move(items);
    return true;
  } else if constexpr (IsRecord<U>::value) {
    if (!j.is_object()) return ctx.Fail("expected an object");
    bool ok = true;
    U::ForEachField(out, [&](const char* key, auto& field) {
      if (!ok) return;
      auto it = j.find(key);
      if (it == j.end()) return;  // missing keys keep their defaults
      ctx.Push(key);
      ok = Read(*it, field, ctx);
      // Every branch leaves its output untouched when it fails, so the field keeps its default.
      if (!ok && ctx.lenient()) ok = ctx.Recover(detail::KindOfDefault<std::remove_reference_t<decltype(field)>>());
      ctx.Pop();
    });
    return ok;
  } else {
    static_assert(detail::kAlwaysFalse<U>, "type has no JSON form: add a field list or an Adapter");
  }
}

namespace detail {

// An adapter whose Read reads just as the type would without it (only its Write differs) says
// so with `static constexpr bool kReadsAsPlain = true;` and is read straight from the text too.
template <class T, class = void>
struct ReadsAsPlain : std::false_type {};
template <class T>
struct ReadsAsPlain<T, std::void_t<decltype(Adapter<T>::kReadsAsPlain)>> : std::bool_constant<Adapter<T>::kReadsAsPlain> {};

template <class T>
inline constexpr bool kReadsThroughTree = (HasAdapter<T>::value && !ReadsAsPlain<T>::value) ||
                                          std::is_same_v<T, nlohmann::json> || std::is_same_v<T, nlohmann::ordered_json>;

template <class I>
bool IntegralFromText(const TextNumber& n, I& out) {
  int64_t v = 0;
  uint64_t u = 0;
  bool isUnsigned = false;
  switch (n.kind) {
    case TextNumber::Kind::Int: v = n.i; break;
    case TextNumber::Kind::UInt: u = n.u; isUnsigned = true; break;
    case TextNumber::Kind::Float:
      // Whole numbers written with a fraction part ("3.0") read as integers.
      if (!std::isfinite(n.d) || n.d != std::trunc(n.d) || n.d < -9.2e18 || n.d > 9.2e18) return false;
      v = static_cast<int64_t>(n.d);
      break;
  }
  if constexpr (std::is_signed_v<I>) {
    if (isUnsigned) {
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
      v = static_cast<int64_t>(u);
    }
    if (v < static_cast<int64_t>(std::numeric_limits<I>::min()) || v > static_cast<int64_t>(std::numeric_limits<I>::max()))
      return false;
    out = static_cast<I>(v);
  } else {
    if (!isUnsigned) {
      if (v < 0) return false;
      u = static_cast<uint64_t>(v);
    }
    if (u > static_cast<uint64_t>(std::numeric_limits<I>::max())) return false;
    out = static_cast<I>(u);
  }
  return true;
}

// The keys of a record's field list, in declared order (gathered once per type), and beside
// each the form DocReader::NextKey can expect it in (empty for a key holding a quote or a
// backslash, which is then always unescaped and looked up).
struct FieldKeyList {
  std::vector<std::string_view> keys;
  std::vector<std::string_view> expected;
};
template <class T>
const FieldKeyList& FieldKeys(T& any) {
  static const FieldKeyList list = [&any] {
    FieldKeyList l;
    T::ForEachField(any, [&l](const char* key, auto&) {
      const std::string_view k(key);
      l.keys.push_back(k);
      l.expected.push_back(k.find_first_of("\"\\") == std::string_view::npos ? k : std::string_view());
    });
    l.expected.emplace_back();  // past the last field: nothing is expected
    return l;
  }();
  return list;
}

// Lists are read into a scratch list kept per element type and thread (one per nesting level
// in use), then moved into a list of exactly their length: one allocation per list, and the
// scratch keeps its room for the next list of that type.
template <class E>
class ScratchList {
 public:
  ScratchList() {
    Pool& pool = GetPool();
    if (pool.free.empty()) {
      list_ = new std::vector<E>();
    } else {
      list_ = pool.free.back();
      pool.free.pop_back();
    }
  }
  ~ScratchList() {
    list_->clear();
    GetPool().free.push_back(list_);
  }
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;
  std::vector<E>& operator*() { return *list_; }

 private:
  struct Pool {
    std::vector<std::vector<E>*> free;
    ~Pool() {
      for (std::vector<E>* list : free) delete list;
    }
  };
  static Pool& GetPool() {
    thread_local Pool pool;
    return pool;
  }
  std::vector<E>* list_;
};

// Reads one value straight from the text under the same rules as Read. False means "not read
// here": the caller settles the text through the parse tree, which also gives the error.
template <class T>
bool ReadText(DocReader& r, T& out) {
  using U = T;
  if constexpr (kReadsThroughTree<U>) {
    // Adapters and raw values take a parse tree of just this value.
    std::string_view span;
    if (!r.Extent(span)) return false;
    const nlohmann::json value = nlohmann::json::parse(span.begin(), span.end(), nullptr, false);
    if (value.is_discarded()) return false;
    ReadContext ctx;
    return Read(value, out, ctx);
  } else if constexpr (std::is_same_v<U, bool>) {
    return r.Bool(out);
  } else if constexpr (std::is_enum_v<U> || std::is_integral_v<U>) {
    TextNumber n;
    if (!r.Integer(n)) return false;
    if constexpr (std::is_enum_v<U>) {
      std::underlying_type_t<U> raw{};
      if (!IntegralFromText(n, raw)) return false;
      out = static_cast<U>(raw);
      return true;
    } else {
      return IntegralFromText(n, out);
    }
  } else if constexpr (std::is_floating_point_v<U>) {
    double v = 0;
    if (!r.Double(v)) return false;
    if (!std::isfinite(static_cast<U>(v))) return false;
    out = static_cast<U>(v);
    return true;
  } else if constexpr (std::is_same_v<U, std::string>) {
    return r.String(out);
  } else if constexpr (IsOptional<U>::value) {
    bool isNull = false;
    if (!r.Null(isNull)) return false;
    if (isNull) {
      out.reset();
      return true;
    }
    typename U::value_type v{};
    if (!ReadText(r, v)) return false;
    out = std::move(v);
    return true;
  } else if constexpr (IsSharedPtr<U>::value) {
    auto v = std::make_shared<typename U::element_type>();
    if (!ReadText(r, *v)) return false;
    out = std::move(v);
    return true;
  } else if constexpr (IsVector<U>::value) {
    if (!r.BeginArray()) return false;
    ScratchList<typename U::value_type> scratch;
    std::vector<typename U::value_type>& items = *scratch;
    for (;;) {
      bool more = false;
      if (!r.NextItem(more)) return false;
      if (!more) break;
      if constexpr (std::is_same_v<typename U::value_type, bool>) {
        bool item = false;
        if (!ReadText(r, item)) return false;
        items.push_back(item);
      } else {
        if (!ReadText(r, items.emplace_back())) return false;
      }
    }
    out = U(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    return true;
  } else if constexpr (IsStdArray<U>::value) {
    if (!r.BeginArray()) return false;
    bool more = false;
    for (size_t i = 0; i < out.size(); ++i) {
      if (!r.NextItem(more) || !more) return false;
      if (!ReadText(r, out[i])) return false;
    }
    return r.NextItem(more) && !more;
  } else if constexpr (IsStringMap<U>::value) {
    if (!r.BeginObject()) return false;
    // Gathered in key order with the last of a repeated key winning, as the parse tree has it,
    // so that even an unordered map is filled in the same order.
    std::map<std::string, typename U::mapped_type> sorted;
    for (;;) {
      std::string_view key;
      bool more = false;
      if (!r.NextKey(key, more)) return false;
      if (!more) break;
      typename U::mapped_type v{};
      if (!ReadText(r, v)) return false;
      if (!sorted.try_emplace(std::string(key), std::move(v)).second) return false;  // a repeated key
    }
    if constexpr (std::is_same_v<U, decltype(sorted)>) {
      out = std::move(sorted);
    } else {
      U items;
      for (auto& [k, v] : sorted) items.emplace(k, std::move(v));
      out = std::move(items);
    }
    return true;
  } else if constexpr (IsRecord<U>::value) {
    if (!r.BeginObject()) return false;
    const FieldKeyList& list = FieldKeys(out);
    const std::vector<std::string_view>& keys = list.keys;
    uint64_t seen = 0;                  // the first 64 fields
    std::vector<bool> seenBeyond;       // any further ones
    std::vector<std::string_view> unknown;  // keys that name no field
    size_t expected = 0;                    // keys mostly come in declared order
    for (;;) {
      std::string_view key;
      bool more = false;
      if (!r.NextKey(key, more, list.expected[expected < keys.size() ? expected : keys.size()])) return false;
      if (!more) break;
      size_t index = expected;
      if (index >= keys.size() || (key.data() != keys[index].data() && keys[index] != key)) {
        index = 0;
        while (index < keys.size() && keys[index] != key) ++index;
      }
      expected = index + 1;
      if (index == keys.size()) {
        // Unknown keys are ignored, but a repeated one is damage the parse tree road reports.
        bool tooMany = false;
        if (KeySeen(unknown, 0, key, tooMany) || tooMany) return false;
        unknown.push_back(key);
        if (!r.Skip()) return false;
        continue;
      }
      // A repeated key: the parse tree road reads it (the last value counts) and reports it.
      if (index < 64) {
        if (seen & (uint64_t{1} << index)) return false;
        seen |= uint64_t{1} << index;
      } else {
        seenBeyond.resize(keys.size() - 64);
        if (seenBeyond[index - 64]) return false;
        seenBeyond[index - 64] = true;
      }
      bool ok = false;
      size_t at = 0;
      U::ForEachField(out, [&](const char*, auto& field) {
        if (at++ == index) ok = ReadText(r, field);
      });
      if (!ok) return false;
    }
    return true;
  } else {
    static_assert(kAlwaysFalse<U>, "type has no JSON form: add a field list or an Adapter");
  }
}

// The direct read alone: true when `text` is JSON and reads into `out` (a fresh T) by the rules
// above. False says nothing about why; FromJson then asks the parse tree.
template <class T>
bool ReadFromText(std::string_view text, T& out) {
  DocReader reader(text);
  return ReadText(reader, out) && reader.Finish();
}

}  // namespace detail

// Parses JSON text without throwing; none when the text is not JSON.
std::optional<nlohmann::json> Parse(std::string_view text);

template <class T>
std::string ToJson(const T& value) {
  Writer w;
  const size_t hint = detail::kLastWrittenSize<T>.load(std::memory_order_relaxed);
  if (hint > 0) w.Reserve(hint + hint / 32 + 64);
  Write(w, value);
  std::string text = w.Take();
  detail::kLastWrittenSize<T>.store(text.size(), std::memory_order_relaxed);
  return text;
}

namespace detail {
// Logs each warning of a lenient read (engine log, Warning).
void LogLenientWarnings(const std::vector<ReadWarning>& warnings);
// The error (strict) and the warning (lenient) of a key given twice at `path`.
std::string RepeatedKeyError(const std::string& path);
ReadWarning RepeatedKeyWarning(const std::string& path);

// The parse-tree read behind FromJsonValue and FromJson; `repeatedKeys` are the key paths the
// text repeats (FromJson finds them; a parse tree no longer shows them).
template <class T>
bool ReadTree(const nlohmann::json& value, T& out, std::string* error, ReadMode mode,
              std::vector<ReadWarning>* warnings, const std::vector<std::string>& repeatedKeys) {
  ReadContext ctx(mode);
  if (!repeatedKeys.empty() && mode == ReadMode::Strict) {
    if (error) *error = RepeatedKeyError(repeatedKeys.front());
    return false;
  }
  for (const std::string& path : repeatedKeys) ctx.warnings().push_back(RepeatedKeyWarning(path));
  T fresh{};
  if (!Read(value, fresh, ctx)) {
    if (error) *error = ctx.error();
    return false;
  }
  if (!ctx.warnings().empty()) {
    LogLenientWarnings(ctx.warnings());
    if (warnings) warnings->insert(warnings->end(), ctx.warnings().begin(), ctx.warnings().end());
  }
  out = std::move(fresh);
  return true;
}
}  // namespace detail

// Reads `value` into a freshly constructed T and moves it into `out` on success. On failure
// `out` is untouched and `error` (when given) says why. In lenient mode the warnings are logged
// and also handed back through `warnings` when given. (A parse tree keeps only the last of a
// repeated key, so only FromJson can report those.)
template <class T>
bool FromJsonValue(const nlohmann::json& value, T& out, std::string* error = nullptr,
                   ReadMode mode = ReadMode::Strict, std::vector<ReadWarning>* warnings = nullptr) {
  return detail::ReadTree(value, out, error, mode, warnings, {});
}

// Reads straight from the text, without a parse tree. Any text the direct read turns down (not
// JSON, a key of the wrong type, a repeated key anywhere, adapter and raw values at the top) is
// settled through the parse tree as FromJsonValue reads it, which also gives the error (strict)
// or the warnings (lenient); the keys the text repeats are found by detail::FindRepeatedKeys and
// fail a strict read (before any value is looked at) or come first among the lenient warnings.
template <class T>
bool FromJson(std::string_view text, T& out, std::string* error = nullptr, ReadMode mode = ReadMode::Strict,
              std::vector<ReadWarning>* warnings = nullptr) {
  if constexpr (!detail::kReadsThroughTree<T>) {
    T fresh{};
    if (detail::ReadFromText(text, fresh)) {
      out = std::move(fresh);
      return true;
    }
  }
  std::optional<nlohmann::json> parsed = Parse(text);
  if (!parsed) {
    if (error) *error = "not valid JSON";
    return false;
  }
  return detail::ReadTree(*parsed, out, error, mode, warnings, detail::FindRepeatedKeys(text));
}

// FromJson in lenient mode.
template <class T>
bool FromJsonLenient(std::string_view text, T& out, std::string* error = nullptr,
                     std::vector<ReadWarning>* warnings = nullptr) {
  return FromJson(text, out, error, ReadMode::Lenient, warnings);
}

}  // namespace engine::json
