// A digest of the text a value writes as JSON, taken without writing it: it mixes the
// value stream the writer would format (structure, numbers by their bits, texts by their bytes).
// The text is a function of that stream, so two values with equal digests write the same text,
// short of a chance collision (about 2^-64 per comparison of different values); nothing is formatted, so it costs a
// small part of a write. Compare digests of values of one static type only.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/base/json_record.h"

namespace engine::json {

struct Digest {
  uint64_t a = 0;
  uint64_t b = 0;
  bool operator==(const Digest&) const = default;
};

class Digester {
 public:
  enum Tag : uint64_t {
    kBeginObject = 1, kEndObject, kBeginArray, kEndArray, kKey, kField, kString, kInt, kUInt, kFloat, kDouble,
    kTrue, kFalse, kNull, kRaw
  };
  // Two lanes. The first is a bijection of its state for a given word (rotate, xor), so streams
  // that differ in one word always differ in the end; the second adds a scrambled mix of each
  // word with its place in the stream, so a length or an order differs too. Neither lane waits
  // on a multiply of the one before: mixing runs at the pace of the walk over the value.
  [[gnu::always_inline]] void Mix(uint64_t word) {
    digest_.a = std::rotl(digest_.a, 5) ^ word;
    digest_.b += Scramble(word ^ (place_ += 0x9E3779B97F4A7C15ull));
  }
  [[gnu::always_inline]] void MixText(uint64_t tag, std::string_view text) {
    Mix(tag << 56 | text.size());
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      Mix(word);
    }
    if (i < text.size()) {
      uint64_t word = 0;
      std::memcpy(&word, text.data() + i, text.size() - i);
      Mix(word);
    }
  }
  Digest digest() const { return digest_; }

 private:
  [[gnu::always_inline]] static uint64_t Scramble(uint64_t x) {
    x = (x ^ (x >> 31)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 29)) * 0x94D049BB133111EBull;
    return x ^ (x >> 32);
  }

  Digest digest_;
  uint64_t place_ = 0;
};

// Mirrors Write (json_record.h) value for value.
template <class T>
void DigestValue(Digester& d, const T& value);

namespace detail {
// Plain values are mixed where they stand, not through a call per value.
template <class T>
[[gnu::always_inline]] inline void DigestItem(Digester& d, const T& value) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, float>) {
    d.Mix(Digester::kFloat << 56 | std::bit_cast<uint32_t>(std::isfinite(value) ? value : 0.0f));
  } else if constexpr (std::is_same_v<U, bool>) {
    d.Mix(value ? Digester::kTrue : Digester::kFalse);
  } else {
    DigestValue(d, value);
  }
}
}  // namespace detail

template <class T>
void DigestValue(Digester& d, const T& value) {
  using U = std::remove_cv_t<T>;
  if constexpr (detail::HasAdapter<U>::value) {
    // Adapted values are small: their text is their digest.
    Writer w;
    Adapter<U>::Write(w, value);
    d.MixText(Digester::kRaw, w.str());
  } else if constexpr (std::is_same_v<U, bool>) {
    d.Mix(value ? Digester::kTrue : Digester::kFalse);
  } else if constexpr (std::is_enum_v<U>) {
    d.Mix(Digester::kInt);
    d.Mix(static_cast<uint64_t>(static_cast<int64_t>(static_cast<std::underlying_type_t<U>>(value))));
  } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
    d.Mix(Digester::kInt);
    d.Mix(static_cast<uint64_t>(static_cast<int64_t>(value)));
  } else if constexpr (std::is_integral_v<U>) {
    d.Mix(Digester::kUInt);
    d.Mix(static_cast<uint64_t>(value));
  } else if constexpr (std::is_same_v<U, float>) {
    // A non-finite number is written as 0.
    d.Mix(Digester::kFloat << 56 | std::bit_cast<uint32_t>(std::isfinite(value) ? value : 0.0f));
  } else if constexpr (std::is_same_v<U, double>) {
    d.Mix(Digester::kDouble);
    d.Mix(std::bit_cast<uint64_t>(std::isfinite(value) ? value : 0.0));
  } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
    d.MixText(Digester::kString, value);
  } else if constexpr (std::is_same_v<U, nlohmann::json> || std::is_same_v<U, nlohmann::ordered_json>) {
    d.MixText(Digester::kRaw, value.dump());
  } else if constexpr (IsOptional<U>::value) {
    if (value) {
      DigestValue(d, *value);
    } else if constexpr (std::is_same_v<typename U::value_type, std::string>) {
      d.MixText(Digester::kString, {});  // written as ""
    } else {
      d.Mix(Digester::kNull);
    }
  } else if constexpr (detail::IsSharedPtr<U>::value) {
    if (value) DigestValue(d, *value);
    else d.Mix(Digester::kNull);
  } else if constexpr (detail::IsVector<U>::value || detail::IsStdArray<U>::value) {
    d.Mix(Digester::kBeginArray);
    for (const auto& item : value) detail::DigestItem(d, item);
    d.Mix(Digester::kEndArray);
  } else if constexpr (detail::IsStringMap<U>::value) {
    d.Mix(Digester::kBeginObject);
    for (const auto& [k, v] : value) {
      d.MixText(Digester::kKey, k);
      DigestValue(d, v);
    }
    d.Mix(Digester::kEndObject);
  } else if constexpr (IsRecord<U>::value) {
    // A record's keys follow from its type: each field is marked by its place.
    d.Mix(Digester::kBeginObject);
    uint64_t field = 0;
    U::ForEachField(value, [&d, &field](const char*, const auto& item) {
      d.Mix(Digester::kField << 56 | field++);
      detail::DigestItem(d, item);
    });
    d.Mix(Digester::kEndObject);
  } else {
    static_assert(detail::kAlwaysFalse<U>, "type has no JSON form: add a field list or an Adapter");
  }
}

template <class T>
Digest DigestOf(const T& value) {
  Digester d;
  DigestValue(d, value);
  return d.digest();
}

// Write and DigestValue in one walk over the value: the same text and the same digest.
template <class T>
void WriteDigesting(Writer& w, Digester& d, const T& value) {
  using U = std::remove_cv_t<T>;
  if constexpr (detail::HasAdapter<U>::value) {
    Writer own;
    Adapter<U>::Write(own, value);
    const std::string& text = own.str();
    d.MixText(Digester::kRaw, text);
    w.Raw(text);
  } else if constexpr (std::is_arithmetic_v<U> || std::is_enum_v<U> || std::is_same_v<U, std::string> ||
                       std::is_same_v<U, std::string_view>) {
    DigestValue(d, value);
    Write(w, value);
  } else if constexpr (std::is_same_v<U, nlohmann::json> || std::is_same_v<U, nlohmann::ordered_json>) {
    const std::string text = value.dump();
    d.MixText(Digester::kRaw, text);
    w.Raw(text);
  } else if constexpr (IsOptional<U>::value || detail::IsSharedPtr<U>::value) {
    if (value) {
      WriteDigesting(w, d, *value);
    } else {
      DigestValue(d, value);
      Write(w, value);
    }
  } else if constexpr (detail::IsVector<U>::value || detail::IsStdArray<U>::value) {
    d.Mix(Digester::kBeginArray);
    w.BeginArray();
    for (const auto& item : value) WriteDigesting(w, d, item);
    d.Mix(Digester::kEndArray);
    w.EndArray();
  } else if constexpr (detail::IsStringMap<U>::value) {
    d.Mix(Digester::kBeginObject);
    w.BeginObject();
    for (const auto& [k, v] : value) {
      d.MixText(Digester::kKey, k);
      w.Key(k);
      WriteDigesting(w, d, v);
    }
    d.Mix(Digester::kEndObject);
    w.EndObject();
  } else if constexpr (IsRecord<U>::value) {
    const std::vector<std::string>& keys = detail::QuotedFieldKeys(value);
    d.Mix(Digester::kBeginObject);
    w.BeginObject();
    uint64_t field = 0;
    U::ForEachField(value, [&](const char*, const auto& item) {
      d.Mix(Digester::kField << 56 | field);
      w.QuotedKey(keys[field++]);
      WriteDigesting(w, d, item);
    });
    d.Mix(Digester::kEndObject);
    w.EndObject();
  } else {
    static_assert(detail::kAlwaysFalse<U>, "type has no JSON form: add a field list or an Adapter");
  }
}

// ToJson, with the value's DigestOf taken in the same walk.
template <class T>
std::string ToJsonWithDigest(const T& value, Digest& digest) {
  Writer w;
  const size_t hint = detail::kLastWrittenSize<T>.load(std::memory_order_relaxed);
  if (hint > 0) w.Reserve(hint + hint / 32 + 64);
  Digester d;
  WriteDigesting(w, d, value);
  std::string text = w.Take();
  detail::kLastWrittenSize<T>.store(text.size(), std::memory_order_relaxed);
  digest = d.digest();
  return text;
}

}  // namespace engine::json
