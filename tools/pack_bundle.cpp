// Packs the resource archive "mainbundle.3d" at build time: a zip holding "manifest.json" and the
// asset files it lists.
//
//   quill_pack_bundle --out mainbundle.3d --source assets/ --sprites <list of rendered PNGs>
//
// Kinds come from where a file sits: every PNG the --sprites list names (one path a line) is a
// sprite, assets/materials/*.json a
// material, assets/text/* a text asset, assets/clips/* a video clip; the asset name is the file
// name without its extension. assets/manifest.json adds per-asset parameters (sprite pivot,
// pixels per unit, border). A source that does not parse fails the build, so a broken record never
// ships. Entries are written sorted, so equal sources give equal archives.
#include <zip.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// The data must stay in place until zip_close, because the archive reads from these strings rather
// than from copies. The list is therefore complete and sorted before the first one is handed over.
struct Entry {
  std::string name;
  std::string kind;
  std::string zipPath;
  std::string data;
};

// Returns false only when the file cannot be opened. An empty file gives an empty string and
// counts as read.
bool ReadWhole(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

// An empty extension accepts every regular file, and a missing directory gives an empty list, so a
// source folder may be absent. Subfolders are not entered. The sort is needed because directory
// iteration has no fixed order.
std::vector<fs::path> FilesIn(const fs::path& dir, std::string_view extension) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& item : fs::directory_iterator(dir)) {
    if (!item.is_regular_file()) continue;
    if (!extension.empty() && item.path().extension() != extension) continue;
    files.push_back(item.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

int Fail(const std::string& message) {
  std::cerr << "quill_pack_bundle: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  // Arguments are taken as option and value pairs; when an option is repeated, the last value
  // wins.
  for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
  if (!args.count("--out") || !args.count("--source") || !args.count("--sprites"))
    return Fail("usage: --out FILE --source DIR --sprites LIST");
  const fs::path out = args["--out"];
  const fs::path source = args["--source"];
  const fs::path sprites = args["--sprites"];

  std::string manifestText;
  if (!ReadWhole(source / "manifest.json", manifestText)) return Fail("no manifest.json in " + source.string());
  // With exceptions turned off, a syntax error gives a discarded value instead of a throw. The
  // object check must come before the value() calls below, which throw on any other JSON type.
  const ordered_json sourceManifest = ordered_json::parse(manifestText, nullptr, false);
  if (sourceManifest.is_discarded() || !sourceManifest.is_object()) return Fail("manifest.json does not parse");
  const ordered_json spriteDefaults = sourceManifest.value("spriteDefaults", ordered_json::object());
  const ordered_json spriteParams = sourceManifest.value("sprites", ordered_json::object());

  std::vector<Entry> entries;
  // Reads one file into a new entry; on failure the list is left as it was. A file "a/icon.png"
  // added to "sprites" gets the name "icon" and the path "sprites/icon.png".
  auto add = [&](const fs::path& file, const std::string& kind, const std::string& folder) -> bool {
    Entry e;
    e.name = file.stem().string();
    e.kind = kind;
    e.zipPath = folder + "/" + file.filename().string();
    if (!ReadWhole(file, e.data)) return false;
    entries.push_back(std::move(e));
    return true;
  };
  std::string spriteList;
  if (!ReadWhole(sprites, spriteList)) return Fail("cannot read " + sprites.string());
  std::istringstream lines(spriteList);
  // Paths from the list are opened as written, not joined to the source directory. Blank lines are
  // skipped.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && !add(line, "sprite", "sprites")) return Fail("cannot read " + line);
  for (const auto& f : FilesIn(source / "materials", ".json")) {
    if (!add(f, "material", "materials")) return Fail("cannot read " + f.string());
    // The entry just added is the last one, so its bytes can be checked without reading the file
    // again.
    if (!nlohmann::json::accept(entries.back().data)) return Fail(f.string() + " does not parse");
  }
  for (const auto& f : FilesIn(source / "text", "")) {
    if (!add(f, "textAsset", "text")) return Fail("cannot read " + f.string());
    if (f.extension() == ".json" && !nlohmann::json::accept(entries.back().data))
      return Fail(f.string() + " does not parse");
  }
  for (const auto& f : FilesIn(source / "clips", ""))
    if (!add(f, "videoClip", "clips")) return Fail("cannot read " + f.string());

  // Sorting by kind and then name also brings duplicates together, so comparing neighbours finds
  // them all. One name may serve two kinds, but "a.txt" and "a.json" in the text folder clash
  // because both are named "a".
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.kind != b.kind ? a.kind < b.kind : a.name < b.name;
  });
  for (size_t i = 1; i < entries.size(); ++i)
    if (entries[i].kind == entries[i - 1].kind && entries[i].name == entries[i - 1].name)
      return Fail("two " + entries[i].kind + " assets named " + entries[i].name);

  ordered_json manifest;
  manifest["format"] = 1;
  manifest["assets"] = ordered_json::array();
  for (const Entry& e : entries) {
    ordered_json item;
    item["name"] = e.name;
    item["kind"] = e.kind;
    item["file"] = e.zipPath;
    if (e.kind == "sprite") {
      // The defaults go in first, so a sprite's own parameters replace them key by key.
      for (const auto& [key, value] : spriteDefaults.items()) item[key] = value;
      if (spriteParams.contains(e.name))
        for (const auto& [key, value] : spriteParams[e.name].items()) item[key] = value;
    }
    manifest["assets"].push_back(std::move(item));
  }
  // The reverse check: parameters whose sprite does not exist, such as after a rename or a typing
  // slip, stop the build instead of being dropped unnoticed.
  for (const auto& item : spriteParams.items()) {
    const std::string& name = item.key();
    const bool found = std::any_of(entries.begin(), entries.end(),
                                   [&](const Entry& e) { return e.kind == "sprite" && e.name == name; });
    if (!found) return Fail("manifest.json names sprite " + name + " that has no image");
  }
  const std::string manifestOut = manifest.dump(1);

  // Written beside the target and renamed, so an interrupted build never leaves a half archive.
  const fs::path temp = out.string() + ".tmp";
  std::error_code ec;
  // The error code is ignored, since usually there is no leftover temporary file to remove.
  fs::remove(temp, ec);
  int err = 0;
  zip_t* zip = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!zip) return Fail("cannot create " + temp.string());
  // The last argument 0 tells libzip not to free the buffer, which stays owned by the caller. The
  // source itself passes to the archive once zip_file_add succeeds, so it is freed here only when
  // that call fails.
  auto addBuffer = [&](const std::string& path, const std::string& data) -> bool {
    zip_source_t* src = zip_source_buffer(zip, data.data(), data.size(), 0);
    if (!src) return false;
    const zip_int64_t index = zip_file_add(zip, path.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(src);
      return false;
    }
    // A fixed modification time keeps the build time out of the archive, which equal sources
    // giving equal bytes depends on.
    zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), 0, 0);
    return true;
  };
  bool ok = addBuffer("manifest.json", manifestOut);
  // After the first failure the short circuit skips the remaining entries.
  for (const Entry& e : entries) ok = ok && addBuffer(e.zipPath, e.data);
  if (!ok) {
    zip_discard(zip);
    return Fail("cannot add files to " + temp.string());
  }
  // The file is actually written here. A failed close leaves the archive open, so it must be
  // discarded, and the reason is copied first because discarding frees it.
  if (zip_close(zip) != 0) {
    const std::string why = zip_strerror(zip);
    zip_discard(zip);
    return Fail("cannot write " + temp.string() + ": " + why);
  }
  fs::rename(temp, out, ec);
  if (ec) return Fail("cannot rename to " + out.string());
  std::cout << "mainbundle.3d: " << entries.size() << " assets\n";
  return 0;
}
