// A material as the archive stores it: a small JSON record naming the shader, the main colour,
// the render queue, keywords and named shader properties ("_DashLength", "_Mode", ...).
//
//   {"shader": "Quill/Unlit", "color": "#D9C4A3", "renderQueue": 2000,
//    "floats": {"_DashLength": 0.1}, "ints": {"_Mode": 1},
//    "vectors": {"_DashDir": [1, 0, 0, 0]}, "colors": {"_EdgeColor": "#FFFFFF80"},
//    "keywords": ["DASHED"]}
//
// Every key is optional. Colours are "#RRGGBB" or "#RRGGBBAA".
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Straight RGBA, 0..1 each.
using Rgba = std::array<float, 4>;

struct MaterialRecord {
  std::string shader = "Quill/Standard";
  Rgba color{1, 1, 1, 1};
  int renderQueue = 2000;
  std::map<std::string, float> floats;
  std::map<std::string, int> ints;
  std::map<std::string, std::array<float, 4>> vectors;
  std::map<std::string, Rgba> colors;
  std::vector<std::string> keywords;
};

// "#RRGGBB" or "#RRGGBBAA" (the '#' required); none for other text.
std::optional<Rgba> ParseHexColor(std::string_view text);

// Parses a material record. Returns none, with `error` (when given) saying which key is wrong,
// when the text is not a JSON object or a key holds the wrong type.
std::optional<MaterialRecord> ParseMaterialRecord(std::string_view json, std::string* error = nullptr);

}  // namespace engine
