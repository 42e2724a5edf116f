// A temporary folder of this benchmark process's own, for the files a benchmark writes (saved
// homes, icon files). Fixed names in the shared temporary folder would be shared with every other
// run at the same time (another build's benchmarks, a parallel test run), which then read each
// other's half-written files or lose them to each other's clean-up. Made on first use, removed
// with its content when the process exits.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace quill::bench {

inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("quill bench: no scratch folder");
      std::abort();
    }
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchFolder(), ec);
    });
    return std::filesystem::path(pattern);
  }();
  return folder;
}

}  // namespace quill::bench
