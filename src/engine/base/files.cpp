/*
 * Whole-file reading and writing over raw POSIX descriptors, plus the paths of two folders.
 * WriteFileAtomic is the centre: it builds a temporary name with TempPathFor, fills it with
 * WriteAll and renames it into place, and ReplaceFile falls back on it when a rename cannot cross
 * file systems. The names it leaves after a crash are parsed back by TemporaryFileOwner, so the
 * two must agree on the form. ReadFileText decodes what ReadFileBytes returns. Shared state is the
 * temporary-name counter, which is atomic, and the folder paths, which sit behind one mutex.
 */
#include "engine/base/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>

#include "engine/base/log.h"
#include "engine/base/utf.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The error code comes in by value, so building the message here cannot change it before strerror
// reads it.
void LogFailure(std::string_view what, const std::string& path, int error) {
  LogError(std::string(what) + " failed for \"" + path + "\": " + std::strerror(error));
}

// A bare name such as "notes.txt" has an empty parent, which open() and the folder calls could not
// use, so it becomes ".".
std::string ParentFolder(const std::string& path) {
  const std::string parent = fs::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// Flushes a folder's entries so a rename inside it survives a crash.
bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// write() may take fewer bytes than asked, so the loop goes on from `done` until all are out; an
// interrupted call is simply repeated. On false, errno still holds the write's error for the
// caller to save. An empty span succeeds without a call.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The pid keeps processes apart and the counter keeps calls within one process apart: the first
// write of "a.txt" in process 812 uses "a.txt.tmp-812-0". Appending to the full path keeps the
// file in the target's folder, which the later rename needs to stay on one file system.
std::string TempPathFor(const std::string& path) {
  static std::atomic<uint64_t> counter{0};
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

// Joins byte pairs into UTF-16 units: 0x41 0x00 read as little endian is 0x0041, "A". An odd byte
// at the end is dropped. The caller has already cut off the byte-order mark.
std::string Utf16ToUtf8Bytes(std::span<const uint8_t> bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    units += bigEndian ? static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1])
                       : static_cast<char16_t>((bytes[i + 1] << 8) | bytes[i]);
  return Utf16ToUtf8(units);
}

struct Folders {
  Folders() {
    // A variable that is set but empty counts as unset. With neither variable the folder is
    // relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
      data = std::string(xdg) + "/quill";
    else if (const char* home = std::getenv("HOME"); home && *home)
      data = std::string(home) + "/.local/share/quill";
    else
      data = "quill-data";
    std::error_code ec;
    // The error_code form keeps a missing temporary folder from throwing inside the constructor of
    // a static.
    const fs::path temp = fs::temp_directory_path(ec);
    cache = (ec ? std::string("/tmp") : temp.string()) + "/quill-cache";
  }
  std::mutex mutex;
  std::string data;
  std::string cache;
};

// Built on first use, which the language makes thread safe, so the environment is read once and
// later changes to it have no effect.
Folders& TheFolders() {
  static Folders folders;
  return folders;
}

// The size test keeps the root: "/a//" becomes "/a", but "/" stays "/".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) LogFailure("read (open)", path, errno);  // a missing file is the caller's to report
    return std::nullopt;
  }
  std::vector<uint8_t> out;
  struct stat info {};
  // The size is only a hint for reserving memory. The loop below reads until read() returns 0, so
  // a file whose reported size is wrong or changing still comes back whole.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) out.reserve(static_cast<size_t>(info.st_size));
  uint8_t buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // Logged before close(), which could overwrite errno.
      LogFailure("read", path, errno);  // a folder, or a read error
      ::close(fd);
      return std::nullopt;
    }
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  return out;
}

std::optional<std::vector<uint8_t>> ReadFileBytesUpTo(const std::string& path, uint64_t maxBytes, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  // Non-blocking: a named pipe in place of the file must not hang the caller in open().
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) LogFailure("read (open)", path, errno);
    return std::nullopt;
  }
  struct stat info {};
  // The check is made on the open descriptor, not the path, so what is checked is what gets read
  // even if the name is replaced meanwhile. The message has no errno text because fstat may well
  // have succeeded.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    LogError("read failed for \"" + path + "\": not a regular file");
    return std::nullopt;
  }
  if (static_cast<uint64_t>(info.st_size) > maxBytes) {
    ::close(fd);
    if (tooLarge) *tooLarge = true;
    return std::nullopt;
  }
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(info.st_size));
  uint8_t buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      LogFailure("read", path, errno);
      ::close(fd);
      return std::nullopt;
    }
    // Tested before the insert, so `out` never holds more than `maxBytes`. A file of exactly the
    // limit passes: with a limit of 100, 0 + 100 is not above 100.
    if (out.size() + static_cast<size_t>(n) > maxBytes) {  // grew while being read
      ::close(fd);
      if (tooLarge) *tooLarge = true;
      return std::nullopt;
    }
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  return out;
}

// Only the first two or three bytes choose the decoder, and the size tests guard files shorter
// than a mark. An empty file gives an empty string, not nullopt. Text taken as UTF-8 is copied
// without validation.
std::optional<std::string> ReadFileText(const std::string& path) {
  std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  const std::span<const uint8_t> b(*bytes);
  if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
    return std::string(b.begin() + 3, b.end());
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) return Utf16ToUtf8Bytes(b.subspan(2), false);
  if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) return Utf16ToUtf8Bytes(b.subspan(2), true);
  return std::string(b.begin(), b.end());
}

bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes) {
  const std::string folder = ParentFolder(path);
  if (!CreateFolders(folder)) return false;
  const std::string temp = TempPathFor(path);
  // O_EXCL refuses a name that already exists, so this never writes into a file or through a link
  // that is already there.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    LogFailure("write (create the temporary file)", path, errno);
    return false;
  }
  const bool wrote = WriteAll(fd, bytes);
  // errno is copied after each step because the next call may overwrite it. Only the first step
  // that failed is reported, so the copies made after it are not used.
  const int writeError = errno;
  const bool synced = wrote && ::fsync(fd) == 0;
  const int syncError = errno;
  const bool closed = ::close(fd) == 0;
  const int closeError = errno;
  if (!wrote || !synced || !closed) {
    if (!wrote)
      LogFailure("write (write the temporary file)", path, writeError);
    else if (!synced)
      LogFailure("write (flush the temporary file)", path, syncError);
    else
      LogFailure("write (close the temporary file)", path, closeError);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename comes only after the flush and the close. Done earlier, a crash could leave the
  // target's name on contents that never reached the disk.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    LogFailure("write (rename the temporary file over the target)", path, errno);
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);  // the data is safe already; a failed folder flush only delays durability
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view text) {
  return WriteFileAtomic(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool ReplaceFile(const std::string& from, const std::string& to) {
  // Only a regular file, or a link to one, can be moved: a folder as `from` returns false here.
  if (!FileExists(from)) return false;
  if (!CreateFolders(ParentFolder(to))) return false;
  if (::rename(from.c_str(), to.c_str()) == 0) {
    SyncFolder(ParentFolder(to));
    // The source folder lost an entry, so it needs its own flush unless it is the same folder.
    if (ParentFolder(from) != ParentFolder(to)) SyncFolder(ParentFolder(from));
    return true;
  }
  // EXDEV is the one rename error with a way round it; any other ends the move with the source in
  // place.
  if (errno != EXDEV) {
    LogFailure("replace (rename " + from + " over it)", to, errno);
    return false;
  }
  // Another file system: copy crash-safely, then drop the source.
  const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(from);
  // The copy is complete before the source is deleted, so a crash between the two steps leaves
  // both files rather than neither.
  if (!bytes || !WriteFileAtomic(to, *bytes)) return false;
  RemoveFile(from);
  return true;
}

bool RemoveFile(const std::string& path) {
  // Some file systems refuse the unlink before looking the name up (EROFS): ask first, so a file
  // that is not there never reads as one that cannot be deleted.
  struct stat info {};
  // lstat looks at the name itself, so a link whose target is missing still counts as present and
  // gets unlinked. ENOENT from the unlink below covers a file that vanished between the two calls.
  if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT) return true;
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  LogFailure("delete", path, errno);
  return false;
}

namespace {

// The pid of "<file>.tmp-<pid>-<n>", or 0 when the name is not of that form.
pid_t TemporaryFileOwner(const std::string& name) {
  // The last ".tmp-" counts, so "a.tmp-1-2.tmp-33-4" belongs to process 33. A match at position 0
  // is refused because no file name stands before it.
  const size_t at = name.rfind(".tmp-");
  if (at == std::string::npos || at == 0) return 0;
  const std::string_view rest = std::string_view(name).substr(at + 5);
  const size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return 0;
  auto digits = [](std::string_view t) {
    return !t.empty() && t.size() <= 19 && t.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return 0;
  const long long pid = std::stoll(std::string(rest.substr(0, dash)));
  // Zero must not get through as a pid: kill() takes 0 and negative values as process groups.
  return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

// Signal 0 delivers nothing and only checks that the process exists; EPERM means it exists but
// belongs to another user. A pid reused by a new process also counts as running, so such a file
// waits for a later sweep.
bool ProcessRuns(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

size_t RemoveStaleTemporaryFiles(const std::string& folder) {
  size_t removed = 0;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return 0;
  // Links to folders are not followed, which keeps the sweep inside the given tree.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    LogError("temporary file sweep: cannot list \"" + folder + "\": " + ec.message());
    return 0;
  }
  for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) {
      LogError("temporary file sweep: cannot list \"" + folder + "\": " + ec.message());
      break;
    }
    std::error_code typeError;
    if (it->symlink_status(typeError).type() != fs::file_type::regular) continue;  // links stay
    const pid_t owner = TemporaryFileOwner(it->path().filename().string());
    if (owner == 0 || ProcessRuns(owner)) continue;
    const std::string path = it->path().string();
    // A file that another process deleted first (ENOENT) is neither counted nor logged.
    if (::unlink(path.c_str()) == 0) {
      ++removed;
      LogInfo("temporary file sweep: removed \"" + path + "\" left by process " + std::to_string(owner));
    } else if (errno != ENOENT) {
      LogFailure("temporary file sweep: delete", path, errno);
    }
  }
  return removed;
}

size_t RemoveStaleTemporaryFiles() {
  const std::string data = DataFolder(), cache = CacheFolder();
  size_t removed = RemoveStaleTemporaryFiles(data);
  // The same folder is not walked twice when both paths are equal.
  if (cache != data) removed += RemoveStaleTemporaryFiles(cache);
  return removed;
}

// stat follows links, so a link to a regular file counts. False also covers a path that cannot be
// examined.
bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool CreateFolders(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  fs::create_directories(path, ec);
  // Success is judged by the folder being there, not by the call's result, so a folder that
  // another process makes at the same moment is fine.
  if (fs::is_directory(path)) return true;
  LogError("create folder failed for \"" + path + "\": " + ec.message());
  return false;
}

// Returns a copy made under the lock; a reference could be read while SetDataFolder changes the
// string.
std::string DataFolder() {
  std::lock_guard lock(TheFolders().mutex);
  return TheFolders().data;
}

void SetDataFolder(std::string path) {
  std::lock_guard lock(TheFolders().mutex);
  TheFolders().data = WithoutTrailingSlash(std::move(path));
}

std::string CacheFolder() {
  std::lock_guard lock(TheFolders().mutex);
  return TheFolders().cache;
}

// Stores the path only; the folder is created when something is first written into it.
void SetCacheFolder(std::string path) {
  std::lock_guard lock(TheFolders().mutex);
  TheFolders().cache = WithoutTrailingSlash(std::move(path));
}

}  // namespace engine
