// The file utility the building data context reads, writes, renames and deletes its files
// through. Paths are absolute unless noted; the relative helpers work under the persistent data
// folder (engine::DataFolder). Holds no state; nothing here throws.
//
// Writes are crash safe: the bytes go to a temporary file that is flushed and then renamed over
// the target, so a torn write never replaces good data. RenameFile replaces its target in one
// step (rename(2)), so a crash never leaves the saved building deleted and the new one unmoved.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quill {

class FileHandler {
 public:
  // The whole file as UTF-8 text (a byte-order mark is honoured); none when it cannot be read.
  std::optional<std::string> ReadItem(const std::string& filePath) const;

  // Writes the text as UTF-8 without a byte-order mark (see the byte form).
  bool WriteItem(const std::string& filePath, std::string_view json) const;
  // Creates the file's folder when missing and replaces any existing file with `bytes`.
  // Returns false (and logs) when the write failed; the old file, if any, is then unchanged.
  bool WriteItem(const std::string& filePath, std::span<const uint8_t> bytes) const;

  // Deletes the file when it exists.
  void DeleteFile(const std::string& filePath) const;

  // When `path` exists: moves it over `newPath` (replacing it) and returns true, or false (and
  // a log line) when the move fails. When `path` does not exist: false, nothing touched.
  bool RenameFile(const std::string& path, const std::string& newPath) const;

  // The data folder + "/" (+ subFolder + "/"), created when missing (failures ignored).
  std::string GetBasePath(std::string_view subFolder = {}) const;
  // GetBasePath(subFolder) + fileName.
  std::string GetFullPath(std::string_view fileName, std::string_view subFolder = {}) const;
  bool Exists(std::string_view fileName, std::string_view subFolderName = {}) const;
  // Deletes the file under the data folder when it exists.
  void Delete(std::string_view fileName, std::string_view subFolderName = {}) const;
};

}  // namespace quill
