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
  // Each step is a bijection of the state for a given word, so streams that differ in one word
  // always differ in the end; the count of words mixed is kept beside the state.
  void Mix(uint64_t word) {
    digest_.a = ((digest_.a << 5 | digest_.a >> 59) ^ word) * 0x9E3779B97F4A7C15ull;
    ++digest_.b;
  }
  void MixText(uint64_t tag, std::string_view text) {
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
  Digest digest_;
};

// Mirrors Write (json_record.h) value for value.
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
    for (const auto& item : value) DigestValue(d, item);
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
      DigestValue(d, item);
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

}  // namespace engine::json
