// Small helpers for the assets tests: a log recorder, in-memory PNG/JPEG encoding and a writer of
// throwaway archives in a temporary folder.
#pragma once

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"

namespace assets_test {

// Records every log line written while it lives; the console stays quiet.
class LogRecorder {
 public:
  LogRecorder() {
    engine::SetConsoleEnabled(false);
    id_ = engine::AddLogHook([this](std::string_view message, std::string_view, engine::LogType) {
      lines.emplace_back(message);
    });
  }
  ~LogRecorder() {
    engine::RemoveLogHook(id_);
    engine::SetConsoleEnabled(true);
  }
  size_t Count(std::string_view line) const {
    size_t n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
  }
  bool AnyContains(std::string_view part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  int64_t id_ = 0;
};

// A w x h image whose pixel (x, y) is (x, y, 7, 255), encoded as PNG or JPEG.
std::vector<uint8_t> EncodePng(int w, int h);
std::vector<uint8_t> EncodeJpeg(int w, int h);

// A fresh temporary folder, removed with its content at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

// Writes a zip holding the given (path, bytes) files, deflated or, when `stored`, as they are.
void WriteZip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& files,
              bool stored = false);
// Rewrites the uncompressed size that both zip headers of `entry` claim (a forged archive).
void ClaimSize(const std::filesystem::path& file, const std::string& entry, uint32_t size);

inline std::string AsString(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace assets_test
