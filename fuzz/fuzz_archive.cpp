// The resource archive: the input is written as the archive file, opened, and every entry its
// manifest lists is looked up by its kind.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/archive.h"
#include "fuzz_common.h"

namespace {

std::filesystem::path& File() {
  static std::filesystem::path file = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-fuzz-archive-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern) / "mainbundle.3d";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quill::fuzz::Quiet();
  (void)File();  // made before the clean-up is registered, so it is still there when that runs
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(File().parent_path(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(File(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
  static engine::TemplateRegistry templates;
  auto archive = engine::Archive::Open(File(), templates);
  if (!archive) return 0;
  for (const engine::ManifestEntry& entry : archive->entries()) {
    switch (entry.kind) {
      case engine::AssetKind::TextAsset: archive->LoadTextAsset(entry.name); break;
      case engine::AssetKind::Sprite: archive->LoadSprite(entry.name); break;
      case engine::AssetKind::Material: archive->LoadMaterial(entry.name); break;
      case engine::AssetKind::VideoClip: archive->LoadVideoClip(entry.name); break;
      case engine::AssetKind::Template: archive->LoadTemplate(entry.name); break;
    }
  }
  return 0;
}
