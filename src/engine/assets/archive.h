// The resource archive ("mainbundle.3d"): a zip holding "manifest.json" and the files it lists.
//
//   {"format": 1, "assets": [
//     {"name": "Succeed", "kind": "sprite", "file": "sprites/Succeed.png",
//      "pivot": [0.5, 0.5], "pixelsPerUnit": 100, "border": [0, 0, 0, 0]},
//     {"name": "DashLine", "kind": "material", "file": "materials/DashLine.json"},
//     {"name": "model_resource_config", "kind": "textAsset", "file": "text/model_resource_config.json"}]}
//
// Assets are found by exact name and kind; a sprite and a template may share a name. Templates are
// not stored in the file: they are the C++ builders of a TemplateRegistry, reached through the
// same lookup so that a caller asking for a template by name need not know where it lives.
//
// Decoded assets are cached after the first successful lookup and shared with callers: the archive
// keeps its share while it is open, and callers copy what they change. A miss writes one log line
// per request, "load resource fail : <kind word> - <name>", and returns none; misses are not
// cached. Lookups are hash lookups, so asking again on every state update stays cheap.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_kind.h"
#include "engine/assets/template_registry.h"
#include "engine/assets/texture_factory.h"

struct zip;

namespace engine {

struct TextAsset {
  std::string name;
  std::string text;
};

struct ManifestEntry {
  std::string name;
  AssetKind kind = AssetKind::TextAsset;
  std::string file;  // path inside the zip
  SpriteParams sprite;  // sprites only
};

// The largest entry the archive reads: nothing the app ships comes near it.
inline constexpr uint64_t kMaxArchiveEntryBytes = 64ull * 1024 * 1024;

class Archive {
 public:
  // Opens the archive file and reads its manifest. Returns null, with a log line saying why, when
  // the file is missing, is not a zip, or has no readable manifest. Manifest entries of unknown
  // kind, or naming no file, are logged and skipped. Templates resolve through `templates`, which
  // must outlive the archive.
  static std::unique_ptr<Archive> Open(const std::filesystem::path& file,
                                       const TemplateRegistry& templates = TemplateRegistry::Global());
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // The manifest entry of (name, kind), or null; never logs. Templates have no entry.
  const ManifestEntry* Find(std::string_view name, AssetKind kind) const;
  // Whether a lookup of (name, kind) would succeed without decoding it; never logs.
  bool Contains(std::string_view name, AssetKind kind) const;
  // Every manifest entry, in manifest order.
  const std::vector<ManifestEntry>& entries() const { return entries_; }

  // ---- Typed lookups: none plus the miss line when absent or unusable ----
  std::shared_ptr<const TextAsset> LoadTextAsset(std::string_view name);
  // A sprite over its own texture, cut as the manifest says. A stored image that does not decode
  // logs its decode failure as well as the miss.
  std::shared_ptr<Sprite> LoadSprite(std::string_view name);
  // The shared material of that name; callers that change it change it for every user, so they
  // copy it first. A record that does not parse logs why as well as the miss.
  std::shared_ptr<Material> LoadMaterial(std::string_view name);
  // A clip's encoded bytes (the archive does not decode video).
  std::shared_ptr<const std::vector<uint8_t>> LoadVideoClip(std::string_view name);
  // The builder registered under `name`; the archive keeps no copy.
  const TemplateBuilder* LoadTemplate(std::string_view name) const;

  // The stored bytes of an entry; none and a log line when the zip cannot give them, or when the
  // entry claims more than the cap or more than the archive file can hold (checked before any
  // memory is taken for it).
  std::optional<std::vector<uint8_t>> ReadBytes(const ManifestEntry& entry) const;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <class V>
  using NameMap = std::unordered_map<std::string, V, Hash, std::equal_to<>>;

  Archive(std::filesystem::path path, zip* handle, const TemplateRegistry& templates);
  bool ReadManifest();

  std::filesystem::path path_;
  zip* zip_ = nullptr;
  uint64_t fileSize_ = 0;  // of the archive file, when opened
  const TemplateRegistry& templates_;
  std::vector<ManifestEntry> entries_;
  std::array<NameMap<size_t>, 5> index_;  // per kind: name -> entry
  NameMap<std::shared_ptr<const TextAsset>> texts_;
  NameMap<std::shared_ptr<Sprite>> sprites_;
  NameMap<std::shared_ptr<Material>> materials_;
  NameMap<std::shared_ptr<const std::vector<uint8_t>>> clips_;
};

// Writes the miss line "load resource fail : <kind word> - <name>".
void LogResourceMiss(AssetKind kind, std::string_view name);

// ---- Finding the archive file ----

// The program's own read-only data folder, where the archive ships when the host names no folder.
// Defaults to the folder of the running executable.
std::filesystem::path StreamingAssetsFolder();
// Replaces the data folder (the desktop runner and tests point it at the build folder).
void SetStreamingAssetsFolder(std::filesystem::path folder);

// Opens `name` from `hostFolder`, or from StreamingAssetsFolder() when `hostFolder` is empty.
// Null when it does not open (logged by Archive::Open).
std::unique_ptr<Archive> OpenBundle(std::string_view hostFolder, std::string_view name,
                                    const TemplateRegistry& templates = TemplateRegistry::Global());

}  // namespace engine
