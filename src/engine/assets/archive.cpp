/*
 * Reads a zip archive through libzip and serves its contents as typed assets. Archive::Open takes
 * the handle and has ReadManifest turn manifest.json into entries_ plus one name index per kind;
 * the other lookups depend on that index. A load goes from cache to Find, then ReadBytes, then the
 * decoding for its kind, and stores the result in the cache only when every step worked. Templates
 * bypass the zip and come from the registry. OpenBundle joins a folder and a file name in front of
 * Open, with a process-wide data folder as fallback.
 */
#include "engine/assets/archive.h"

#include <zip.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <span>

#include "engine/base/log.h"

namespace engine {

namespace {

// The enumerator's value is the slot in index_, which has five; a new AssetKind needs a larger
// array there.
size_t KindIndex(AssetKind kind) { return static_cast<size_t>(kind); }

// The length must match exactly. On false, out may already be partly written: [1, "x"] stores 1
// and then fails, so callers use the values only after true.
bool ReadFloats(const nlohmann::json& j, std::span<float> out) {
  if (!j.is_array() || j.size() != out.size()) return false;
  for (size_t i = 0; i < out.size(); ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// Sprite cut from a manifest entry; a bad value keeps its default, with a log line.
SpriteParams ReadSpriteParams(const nlohmann::json& item, const std::string& name) {
  SpriteParams params;
  auto warn = [&](const char* key) { LogWarning("mainbundle manifest: sprite " + name + " has a bad " + key); };
  // contains needs an object, which ReadManifest has checked; v holds nothing usable until
  // ReadFloats returns true.
  if (float v[2]; item.contains("pivot")) {
    if (ReadFloats(item["pivot"], v))
      params.pivot = {v[0], v[1]};
    else
      warn("pivot");
  }
  if (auto it = item.find("pixelsPerUnit"); it != item.end()) {
    // Zero and negative numbers count as bad, the same as a value that is no number.
    if (it->is_number() && it->get<float>() > 0)
      params.pixelsPerUnit = it->get<float>();
    else
      warn("pixelsPerUnit");
  }
  if (float v[4]; item.contains("border")) {
    if (ReadFloats(item["border"], v))
      params.border = {v[0], v[1], v[2], v[3]};
    else
      warn("border");
  }
  return params;
}

// Returns a reference to the one stored path, so SetStreamingAssetsFolder can replace it in place.
// The first call works out the default, even when that call comes from the setter.
std::filesystem::path& DataFolder() {
  static std::filesystem::path folder = [] {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Where the link cannot be read, the working directory stands in for the executable's folder.
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
  }();
  return folder;
}

}  // namespace

void LogResourceMiss(AssetKind kind, std::string_view name) {
  LogInfo("load resource fail : " + std::string(AssetKindWord(kind)) + " - " + std::string(name));
}

Archive::Archive(std::filesystem::path path, zip* handle, const TemplateRegistry& templates)
    : path_(std::move(path)), zip_(handle), templates_(templates) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path_, ec);
  // An unknown size becomes the largest value, so the compressed-size test in ReadBytes then
  // refuses nothing rather than everything.
  fileSize_ = ec ? UINT64_MAX : static_cast<uint64_t>(size);
}

Archive::~Archive() {
  if (zip_) zip_discard(zip_);  // read-only: nothing to write back
}

std::unique_ptr<Archive> Archive::Open(const std::filesystem::path& file, const TemplateRegistry& templates) {
  int error = 0;
  zip* handle = zip_open(file.c_str(), ZIP_RDONLY, &error);
  if (!handle) {
    zip_error_t why;
    // zip_open reports only a number; the message text belongs to this error object, so it is
    // logged before zip_error_fini.
    zip_error_init_with_code(&why, error);
    LogError("resource archive " + file.string() + " does not open: " + zip_error_strerror(&why));
    zip_error_fini(&why);
    return nullptr;
  }
  // The archive owns the handle from here on, so returning null after a failed manifest still
  // closes the zip through the destructor. The constructor is private, which rules out
  // make_unique.
  std::unique_ptr<Archive> archive(new Archive(file, handle, templates));
  if (!archive->ReadManifest()) return nullptr;
  return archive;
}

bool Archive::ReadManifest() {
  // ReadBytes looks only at the file field, so a hand-made entry puts the manifest through the
  // same size limits as any asset.
  ManifestEntry manifest{"manifest", AssetKind::TextAsset, "manifest.json", {}};
  const auto bytes = ReadBytes(manifest);
  if (!bytes) {
    LogError("resource archive " + path_.string() + " has no manifest.json");
    return false;
  }
  // The last argument turns parse exceptions off; malformed text gives a discarded value, tested
  // next.
  const auto root = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (root.is_discarded() || !root.is_object() || !root.contains("assets") || !root["assets"].is_array()) {
    LogError("resource archive " + path_.string() + ": manifest.json does not parse");
    return false;
  }
  for (const auto& item : root["assets"]) {
    if (!item.is_object()) continue;
    // An absent key reads as an empty string, which the test below turns into a skipped entry.
    const std::string name = item.value("name", "");
    const std::string kindWord = item.value("kind", "");
    const std::string file = item.value("file", "");
    const auto kind = AssetKindFromWord(kindWord);
    // A template in the manifest is refused, because templates come from the registry alone.
    if (name.empty() || file.empty() || !kind || *kind == AssetKind::Template) {
      LogWarning("mainbundle manifest: skipped entry \"" + name + "\" of kind \"" + kindWord + "\"");
      continue;
    }
    auto& index = index_[KindIndex(*kind)];
    // The first entry of a name wins within its kind; a sprite and a material may still share one.
    if (index.count(name)) {
      LogWarning("mainbundle manifest: second " + kindWord + " named " + name + " skipped");
      continue;
    }
    ManifestEntry entry{name, *kind, file, {}};
    if (*kind == AssetKind::Sprite) entry.sprite = ReadSpriteParams(item, name);
    // The position is taken before the push, so the third accepted entry gets 2. Positions stay
    // right when the vector grows, where pointers would not.
    index.emplace(name, entries_.size());
    entries_.push_back(std::move(entry));
  }
  return true;
}

// The pointer stays good for the archive's life, since entries_ does not change after Open. The
// template index is always empty, so that kind gives null.
const ManifestEntry* Archive::Find(std::string_view name, AssetKind kind) const {
  const auto& index = index_[KindIndex(kind)];
  auto it = index.find(name);
  return it == index.end() ? nullptr : &entries_[it->second];
}

// Tests only the manifest or the registry: a listed entry whose file is absent or undecodable
// still gives true here, yet fails to load.
bool Archive::Contains(std::string_view name, AssetKind kind) const {
  if (kind == AssetKind::Template) return templates_.Contains(name);
  return Find(name, kind) != nullptr;
}

std::optional<std::vector<uint8_t>> Archive::ReadBytes(const ManifestEntry& entry) const {
  zip_stat_t st;
  zip_stat_init(&st);
  // An entry without a known size is treated as absent, since the checks below all weigh that
  // size.
  if (zip_stat(zip_, entry.file.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    LogError("resource archive: no file " + entry.file);
    return std::nullopt;
  }
  // The sizes in the zip's directory are claims anyone can write: weigh them against the archive
  // file itself and the cap before taking any memory for them.
  const zip_uint64_t claimed = st.size;
  auto refuse = [&](const std::string& why) -> std::optional<std::vector<uint8_t>> {
    LogError("resource archive: " + entry.file + " claims " + std::to_string(claimed) + " bytes, " + why);
    return std::nullopt;
  };
  if (claimed > kMaxArchiveEntryBytes)
    return refuse("more than the cap of " + std::to_string(kMaxArchiveEntryBytes));
  if (st.valid & ZIP_STAT_COMP_SIZE) {
    if (st.comp_size > fileSize_)
      return refuse("stored in " + std::to_string(st.comp_size) + " bytes, more than the archive's " +
                    std::to_string(fileSize_));
    // Only stored and deflated entries get a ratio check. With 10 deflated bytes the limit is 11
    // after division, so a claim of 12384 (12 times 1032) is refused while 12383 passes.
    if (st.valid & ZIP_STAT_COMP_METHOD) {
      if (st.comp_method == ZIP_CM_STORE && claimed > st.comp_size)
        return refuse("stored uncompressed in " + std::to_string(st.comp_size));
      // Deflate cannot expand more than about 1032 to 1.
      if (st.comp_method == ZIP_CM_DEFLATE && claimed / 1032 > st.comp_size + 1)
        return refuse("more than " + std::to_string(st.comp_size) + " deflated bytes can hold");
    }
  }
  zip_file_t* file = zip_fopen(zip_, entry.file.c_str(), 0);
  if (!file) {
    LogError("resource archive: cannot open " + entry.file + ": " + zip_strerror(zip_));
    return std::nullopt;
  }
  // Read in steps and stop one byte past the claim, so data longer than its claim is caught
  // without ever holding more than the cap.
  std::vector<uint8_t> bytes;
  // Reserving is acceptable only now that the claim has passed the cap and the checks above.
  bytes.reserve(static_cast<size_t>(claimed));
  uint8_t chunk[65536];
  bool failed = false;
  while (bytes.size() <= claimed) {
    // For a claim of 100000 the first request is 65536 and the second 34465, one more than
    // remains. An honest entry delivers 34464 and then ends with a zero read; a longer one reaches
    // 100001 and fails the final comparison. An empty entry gives an empty vector, not none.
    const zip_uint64_t want = std::min<zip_uint64_t>(sizeof chunk, claimed + 1 - bytes.size());
    const zip_int64_t got = zip_fread(file, chunk, want);
    if (got < 0) {
      failed = true;
      break;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  // The error text belongs to the open file, so it is copied before the close.
  const std::string why = failed ? std::string(zip_file_strerror(file)) : std::string();
  zip_fclose(file);
  // A short entry fails here as well as a long one.
  if (failed || bytes.size() != claimed) {
    LogError("resource archive: cannot read " + entry.file + (failed ? ": " + why : ": its size is not the claimed one"));
    return std::nullopt;
  }
  return bytes;
}

std::shared_ptr<const TextAsset> Archive::LoadTextAsset(std::string_view name) {
  if (auto it = texts_.find(name); it != texts_.end()) return it->second;
  const ManifestEntry* entry = Find(name, AssetKind::TextAsset);
  // An absent entry and a failed read both end in the miss line; the failed read has logged its
  // own reason before it.
  const auto bytes = entry ? ReadBytes(*entry) : std::nullopt;
  if (!bytes) {
    LogResourceMiss(AssetKind::TextAsset, name);
    return nullptr;
  }
  // The bytes become the text unchanged, with no check or conversion of their encoding.
  auto asset = std::make_shared<const TextAsset>(TextAsset{std::string(name), std::string(bytes->begin(), bytes->end())});
  texts_.emplace(std::string(name), asset);
  return asset;
}

std::shared_ptr<Sprite> Archive::LoadSprite(std::string_view name) {
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  const ManifestEntry* entry = Find(name, AssetKind::Sprite);
  const auto bytes = entry ? ReadBytes(*entry) : std::nullopt;
  // Having bytes implies that entry is not null, so entry->file may be used here, as may
  // entry->sprite once there is a texture.
  auto texture = bytes ? DecodeTexture(*bytes, entry->file) : nullptr;
  if (!texture) {
    LogResourceMiss(AssetKind::Sprite, name);
    return nullptr;
  }
  // The name is set before the texture is moved into the sprite.
  texture->name = std::string(name);
  auto sprite = MakeSprite(std::move(texture), entry->sprite, std::string(name));
  sprites_.emplace(std::string(name), sprite);
  return sprite;
}

std::shared_ptr<Material> Archive::LoadMaterial(std::string_view name) {
  if (auto it = materials_.find(name); it != materials_.end()) return it->second;
  const ManifestEntry* entry = Find(name, AssetKind::Material);
  const auto bytes = entry ? ReadBytes(*entry) : std::nullopt;
  std::optional<MaterialRecord> record;
  if (bytes) {
    std::string why;
    // The view borrows from bytes, which lives until the function returns.
    record = ParseMaterialRecord(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &why);
    if (!record) LogError("material " + std::string(name) + " does not parse: " + why);
  }
  if (!record) {
    LogResourceMiss(AssetKind::Material, name);
    return nullptr;
  }
  auto material = MakeMaterial(*record, std::string(name));
  materials_.emplace(std::string(name), material);
  return material;
}

std::shared_ptr<const std::vector<uint8_t>> Archive::LoadVideoClip(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  const ManifestEntry* entry = Find(name, AssetKind::VideoClip);
  // Not const, unlike in the other loads, so that the buffer can be moved into the clip instead of
  // copying up to 64 MiB.
  auto bytes = entry ? ReadBytes(*entry) : std::nullopt;
  if (!bytes) {
    LogResourceMiss(AssetKind::VideoClip, name);
    return nullptr;
  }
  auto clip = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
  clips_.emplace(std::string(name), clip);
  return clip;
}

// Asks the registry each time and caches nothing, which lets it be const.
const TemplateBuilder* Archive::LoadTemplate(std::string_view name) const {
  const TemplateBuilder* builder = templates_.Find(name);
  if (!builder) LogResourceMiss(AssetKind::Template, name);
  return builder;
}

std::filesystem::path StreamingAssetsFolder() { return DataFolder(); }

// Affects later OpenBundle calls only; an open archive keeps its own path and handle.
void SetStreamingAssetsFolder(std::filesystem::path folder) { DataFolder() = std::move(folder); }

std::unique_ptr<Archive> OpenBundle(std::string_view hostFolder, std::string_view name,
                                    const TemplateRegistry& templates) {
  const std::filesystem::path folder = hostFolder.empty() ? StreamingAssetsFolder() : std::filesystem::path(hostFolder);
  // With std::filesystem's joining, an absolute name replaces the folder altogether.
  return Archive::Open(folder / name, templates);
}

}  // namespace engine
