// The saved building read from its file, as the store reads it at start. The first byte picks the
// file's form, so one JSON seed covers each: 0 as is, 1 behind a UTF-8 byte-order mark, 2 and 3 as
// UTF-16 (little and big endian) behind their marks, anything else the raw bytes after it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/main_thread_queue.h"
#include "engine/base/utf.h"
#include "fuzz_common.h"
#include "store/al_data_context.h"

namespace {

std::filesystem::path& Folder() {
  static std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-fuzz-store-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

std::string Utf16(std::string_view utf8, bool bigEndian) {
  std::string out = bigEndian ? std::string("\xFE\xFF", 2) : std::string("\xFF\xFE", 2);
  for (char16_t unit : engine::Utf8ToUtf16(utf8)) {
    const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quill::fuzz::Quiet();
  (void)Folder();  // made before the clean-up is registered, so it is still there when that runs
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest = quill::fuzz::Text(data + 1, size - 1);
  std::string bytes;
  switch (data[0]) {
    case 0: bytes = rest; break;
    case 1: bytes = "\xEF\xBB\xBF" + std::string(rest); break;
    case 2: bytes = Utf16(rest, false); break;
    case 3: bytes = Utf16(rest, true); break;
    default: bytes = rest; break;
  }
  const std::filesystem::path file = Folder() / "building" / "user_family.json";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

  quill::ALDataContext context;
  context.dashboardContext.floorPlanPath = file.string();
  context.LoadSavedBuilding();
  // The user's notice of a kept copy waits for a frame that never comes here.
  engine::MainThreadQueue::Instance().Clear();

  // Whatever the load left beside the file (a copy moved aside or kept) goes before the next input.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec))
    std::filesystem::remove(entry.path(), ec);
  return 0;
}
