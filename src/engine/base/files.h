// File helpers: whole-file reads, crash-safe writes and replaces, and the app's two folders.
//
// Writes go to a temporary file in the target's folder, are flushed to disk (fsync), then
// renamed over the target (rename(2), atomic on one file system) and the folder is flushed, so a
// crash leaves either the old file or the new one, never a torn or missing one. Nothing here
// throws; failures are reported by the return value and logged.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The whole file; nullopt when it is missing or cannot be read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path);
// The whole regular file when it holds at most `maxBytes` bytes. The size is taken from the open
// file before any byte is read, so a larger file costs nothing, and a file that grows past the
// limit while it is read is refused too. nullopt for a missing, unreadable or non-regular file
// (a folder, a pipe: opening never blocks) and for a too large one, which `tooLarge` tells apart
// when given; a too large file is the caller's to log.
std::optional<std::vector<uint8_t>> ReadFileBytesUpTo(const std::string& path, uint64_t maxBytes,
                                                      bool* tooLarge = nullptr);
// The whole file as UTF-8 text. A byte-order mark decides the encoding (UTF-8, UTF-16 LE/BE) and
// is dropped; without one the bytes are taken as UTF-8. nullopt when the file cannot be read.
std::optional<std::string> ReadFileText(const std::string& path);

// Creates the file's folder when missing, then writes `bytes` atomically over `path` (see above).
// Returns false, and leaves any existing file as it was, when any step fails.
bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes);
// The text's bytes as they are (UTF-8, no byte-order mark).
bool WriteFileAtomic(const std::string& path, std::string_view text);

// Moves `from` over `to` in one step (rename(2)), replacing `to` if it exists, then flushes the
// folders. Across file systems the file is copied in the same crash-safe way and `from` removed.
// Returns false when `from` does not exist (nothing touched) or the move fails.
bool ReplaceFile(const std::string& from, const std::string& to);

// Deletes the file; true when it is gone afterwards (also when it never existed: a missing file
// is not an error, even in a folder where nothing can be deleted).
bool RemoveFile(const std::string& path);

// Removes the temporary files WriteFileAtomic leaves behind when its process dies mid-write
// ("<file>.tmp-<pid>-<n>" whose process no longer runs) in `folder` and its sub-folders, each
// removal logged; files of live processes and every other file stay. Returns how many went.
size_t RemoveStaleTemporaryFiles(const std::string& folder);
// The same over DataFolder() and CacheFolder(); run once at start-up.
size_t RemoveStaleTemporaryFiles();
// True when `path` names an existing regular file.
bool FileExists(const std::string& path);
// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);

// The persistent data folder (kept across app starts) and a temporary cache folder, both without
// a trailing "/". Defaults: $XDG_DATA_HOME/quill (or ~/.local/share/quill) and the system
// temporary folder + "/quill-cache"; the app sets its own at start-up. Safe from any thread.
std::string DataFolder();
void SetDataFolder(std::string path);
std::string CacheFolder();
void SetCacheFolder(std::string path);

}  // namespace engine
