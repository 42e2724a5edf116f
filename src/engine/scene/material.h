// Materials: a shader name plus named properties, keywords and a render queue.
//
// Renderers share materials through shared_ptr; a renderer's own copy (MeshRenderer::material())
// is a copy made on first use, so edits to it leave the shared one alone.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/scene/math.h"
#include "engine/scene/texture.h"

namespace engine {

namespace render_queue {
inline constexpr int kBackground = 1000;
inline constexpr int kGeometry = 2000;
inline constexpr int kAlphaTest = 2450;
inline constexpr int kTransparent = 3000;  // from here on: sorted far to near, blended
inline constexpr int kOverlay = 4000;
}  // namespace render_queue

class Material {
 public:
  Material() = default;
  explicit Material(std::string shaderName) : shaderName(std::move(shaderName)) {}
  // Copies every property, keyword and the queue.
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  std::string name;
  std::string shaderName = "Standard";
  int renderQueue = render_queue::kGeometry;

  // Getters return the fallback when the property was never set.
  void SetFloat(std::string_view property, float value) {
    floats_[std::string(property)] = value;
    Touch();
  }
  float GetFloat(std::string_view property, float fallback = 0) const { return Lookup(floats_, property, fallback); }
  void SetInt(std::string_view property, int value) {
    ints_[std::string(property)] = value;
    Touch();
  }
  int GetInt(std::string_view property, int fallback = 0) const { return Lookup(ints_, property, fallback); }
  void SetVector(std::string_view property, Vector4 value) {
    vectors_[std::string(property)] = value;
    Touch();
  }
  Vector4 GetVector(std::string_view property, Vector4 fallback = {}) const { return Lookup(vectors_, property, fallback); }
  void SetColor(std::string_view property, Color value) {
    colors_[std::string(property)] = value;
    Touch();
  }
  Color GetColor(std::string_view property, Color fallback = Color::white) const {
    return Lookup(colors_, property, fallback);
  }
  // A null texture clears the property.
  void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> GetTexture(std::string_view property) const;
  // True when any property of that name was set.
  bool HasProperty(std::string_view property) const;

  // The main colour ("_Color") and main texture ("_MainTex").
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

  void EnableKeyword(std::string_view keyword) {
    keywords_.emplace(keyword);
    Touch();
  }
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const { return keywords_.count(std::string(keyword)) > 0; }
  const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

  // Changes with every property or keyword change (not with the public fields above), so readers
  // can keep what they derived from the material until it changes. Unique across materials, copies
  // included: a new material made where a freed one was never reads as the old one.
  uint64_t version() const { return version_.value; }

  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, int, std::less<>>& ints() const { return ints_; }
  const std::map<std::string, Vector4, std::less<>>& vectors() const { return vectors_; }
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& textures() const { return textures_; }

 private:
  template <class M, class V>
  static V Lookup(const M& map, std::string_view key, V fallback) {
    const auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
  }

  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::set<std::string, std::less<>> keywords_;
  struct Stamp {
    uint64_t value = Next();
    Stamp() = default;
    Stamp(const Stamp&) : value(Next()) {}
    Stamp& operator=(const Stamp&) {
      value = Next();
      return *this;
    }
    static uint64_t Next();
  };
  void Touch() { version_.value = Stamp::Next(); }
  Stamp version_;
};

}  // namespace engine
