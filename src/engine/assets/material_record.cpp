/*
 * Reads the text of one material into a MaterialRecord. Parsing starts from a record holding its
 * defaults and overwrites a field only when its key is present, so an absent key leaves the
 * default standing. The first key of a wrong type ends the parse, and the partly filled record is
 * dropped. The property maps share one walker that is handed a reader for a single value, and the
 * main colour goes through the same colour reader as the colour map.
 */
#include "engine/assets/material_record.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

// The result is false in every case, so a reader can record its message and fail in one return
// statement. A null `error` just loses the message.
bool Fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return false;
}

bool ReadColor(const json& j, Rgba& out) {
  if (!j.is_string()) return false;
  auto parsed = ParseHexColor(j.get_ref<const std::string&>());
  if (!parsed) return false;
  out = *parsed;
  return true;
}

bool ReadVector(const json& j, std::array<float, 4>& out) {
  // One to four numbers are taken and the rest stay 0: [1, 2] gives {1, 2, 0, 0}, while an empty
  // array or five numbers fail.
  if (!j.is_array() || j.empty() || j.size() > 4) return false;
  out = {0, 0, 0, 0};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// An absent key counts as success and leaves `out` empty. A failing entry is named by its path, as
// in "floats._DashLength: wrong type".
template <class T, class ReadOne>
bool ReadMap(const json& root, const char* key, std::map<std::string, T>& out, std::string* error,
             ReadOne readOne) {
  auto it = root.find(key);
  if (it == root.end()) return true;
  if (!it->is_object()) return Fail(error, std::string(key) + ": expected an object");
  for (auto p = it->begin(); p != it->end(); ++p) {
    T value{};
    if (!readOne(p.value(), value)) return Fail(error, std::string(key) + "." + p.key() + ": wrong type");
    out[p.key()] = value;
  }
  return true;
}

}  // namespace

std::optional<Rgba> ParseHexColor(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  // Alpha starts at 1 because the loop reaches it only for the long form: 7 characters give i = 0
  // to 2, and 9 give i = 0 to 3.
  Rgba rgba{0, 0, 0, 1};
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const char* first = text.data() + 1 + i * 2;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(first, first + 2, value, 16);
    // from_chars stops without an error at the first character that is not a hex digit, so "1G"
    // would read as 1; requiring the end to be two characters on refuses it. "80" reads as 128 and
    // becomes about 0.502.
    if (ec != std::errc() || end != first + 2) return std::nullopt;
    rgba[i] = static_cast<float>(value) / 255.0f;
  }
  return rgba;
}

std::optional<MaterialRecord> ParseMaterialRecord(std::string_view text, std::string* error) {
  // With exceptions turned off, broken JSON comes back as a discarded value, tested below.
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    Fail(error, "not a JSON object");
    return std::nullopt;
  }
  MaterialRecord record;
  if (auto it = root.find("shader"); it != root.end()) {
    // The comma runs Fail for its message only; the value returned is the nullopt after it.
    if (!it->is_string()) return Fail(error, "shader: expected a text"), std::nullopt;
    record.shader = it->get<std::string>();
  }
  if (auto it = root.find("color"); it != root.end() && !ReadColor(*it, record.color))
    return Fail(error, "color: expected \"#RRGGBB\" or \"#RRGGBBAA\""), std::nullopt;
  if (auto it = root.find("renderQueue"); it != root.end()) {
    // A number written with a fraction, such as 2000.0, is not an integer here and is refused.
    if (!it->is_number_integer()) return Fail(error, "renderQueue: expected an integer"), std::nullopt;
    record.renderQueue = it->get<int>();
  }
  // The && chain stops at the first map that fails, so `error` keeps that map's message.
  const bool maps =
      ReadMap(root, "floats", record.floats, error,
              [](const json& j, float& v) { return j.is_number() ? (v = j.get<float>(), true) : false; }) &&
      ReadMap(root, "ints", record.ints, error,
              [](const json& j, int& v) { return j.is_number_integer() ? (v = j.get<int>(), true) : false; }) &&
      ReadMap(root, "vectors", record.vectors, error, ReadVector) &&
      ReadMap(root, "colors", record.colors, error, ReadColor);
  if (!maps) return std::nullopt;
  if (auto it = root.find("keywords"); it != root.end()) {
    if (!it->is_array()) return Fail(error, "keywords: expected an array"), std::nullopt;
    for (const auto& k : *it) {
      if (!k.is_string()) return Fail(error, "keywords: expected texts"), std::nullopt;
      record.keywords.push_back(k.get<std::string>());
    }
  }
  return record;
}

}  // namespace engine
