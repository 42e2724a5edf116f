// Object templates are C++ builder functions registered by name. A builder makes the template's
// object tree under `parent` (or at the scene root when parent is null) and returns its root.
// There is no serialised scene format: a Part asking the archive for a template by name finds the
// builder registered under that name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Scene;
class SceneObject;

using TemplateBuilder = std::function<SceneObject*(Scene&, SceneObject* parent)>;

class TemplateRegistry {
 public:
  // The process-wide registry the archive consults; each subsystem registers its templates here.
  static TemplateRegistry& Global();

  // Registers `builder` under `name`, replacing an earlier builder of that name (the later
  // registration wins, so a test can stand in for a template). An empty builder is ignored.
  void Register(std::string name, TemplateBuilder builder);
  // Removes the builder of `name`; an unknown name is ignored.
  void Unregister(std::string_view name);
  // The builder of `name`, or null when none is registered. The pointer stays valid until that
  // name is registered again or removed.
  const TemplateBuilder* Find(std::string_view name) const;
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  // Registered names, sorted.
  std::vector<std::string> Names() const;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, TemplateBuilder, Hash, std::equal_to<>> builders_;
};

}  // namespace engine
