#include "engine/base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/base/log.h"
#include "engine/base/utf.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

void LogFailure(std::string_view what, const std::string& path, int error) {
  LogError(std::string(what) + " failed for \"" + path + "\": " + std::strerror(error));
}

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

std::string TempPathFor(const std::string& path) {
  static std::atomic<uint64_t> counter{0};
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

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
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
      data = std::string(xdg) + "/quill";
    else if (const char* home = std::getenv("HOME"); home && *home)
      data = std::string(home) + "/.local/share/quill";
    else
      data = "quill-data";
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    cache = (ec ? std::string("/tmp") : temp.string()) + "/quill-cache";
  }
  std::mutex mutex;
  std::string data;
  std::string cache;
};

Folders& TheFolders() {
  static Folders folders;
  return folders;
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::vector<uint8_t> out;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) out.reserve(static_cast<size_t>(info.st_size));
  uint8_t buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;  // a folder, or a read error
    }
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  return out;
}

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
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    LogFailure("write", path, errno);
    return false;
  }
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    LogFailure("write", path, written ? errno : writeError);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    LogFailure("write (rename)", path, errno);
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
  if (!FileExists(from)) return false;
  if (!CreateFolders(ParentFolder(to))) return false;
  if (::rename(from.c_str(), to.c_str()) == 0) {
    SyncFolder(ParentFolder(to));
    if (ParentFolder(from) != ParentFolder(to)) SyncFolder(ParentFolder(from));
    return true;
  }
  if (errno != EXDEV) {
    LogFailure("replace", to, errno);
    return false;
  }
  // Another file system: copy crash-safely, then drop the source.
  const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(from);
  if (!bytes || !WriteFileAtomic(to, *bytes)) return false;
  RemoveFile(from);
  return true;
}

bool RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  LogFailure("delete", path, errno);
  return false;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool CreateFolders(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  fs::create_directories(path, ec);
  if (fs::is_directory(path)) return true;
  LogError("create folder failed for \"" + path + "\": " + ec.message());
  return false;
}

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

void SetCacheFolder(std::string path) {
  std::lock_guard lock(TheFolders().mutex);
  TheFolders().cache = WithoutTrailingSlash(std::move(path));
}

}  // namespace engine
