/*
 * Wraps the engine's file functions in two families of calls. Those that take a complete path pass
 * it straight on, while those that take a file name and a subfolder first build the path through
 * GetFullPath. GetFullPath goes through GetBasePath, which creates folders, so even a question
 * such as Exists can leave a new folder on disk. No call remembers anything from an earlier one;
 * callers learn of failure only through the returned optional or bool.
 */
#include "services/file_handler.h"

#include "engine/base/files.h"

namespace quill {

std::optional<std::string> FileHandler::ReadItem(const std::string& filePath) const {
  return engine::ReadFileText(filePath);
}

bool FileHandler::WriteItem(const std::string& filePath, std::string_view json) const {
  return engine::WriteFileAtomic(filePath, json);
}

bool FileHandler::WriteItem(const std::string& filePath, std::span<const uint8_t> bytes) const {
  return engine::WriteFileAtomic(filePath, bytes);
}

void FileHandler::DeleteFile(const std::string& filePath) const {
  // The check first makes deleting an absent file a quiet no-op. The outcome of RemoveFile is not
  // passed on, so a caller that must know the file is gone has to ask afterwards.
  if (engine::FileExists(filePath)) engine::RemoveFile(filePath);
}

bool FileHandler::RenameFile(const std::string& path, const std::string& newPath) const {
  return engine::ReplaceFile(path, newPath);
}

std::string FileHandler::GetBasePath(std::string_view subFolder) const {
  std::string path = engine::DataFolder() + "/";
  // An empty subfolder is skipped so the path does not end in two slashes. With a data folder of
  // "/data", "maps" gives "/data/maps/" and an empty subfolder gives "/data/".
  if (!subFolder.empty()) {
    path += subFolder;
    path += '/';
  }
  // Creating the folder here lets a caller write to the returned path at once. The path is
  // returned whether or not the creation worked, so a failure first shows when the file itself is
  // used.
  engine::CreateFolders(path);
  return path;
}

std::string FileHandler::GetFullPath(std::string_view fileName, std::string_view subFolder) const {
  // The file name is appended as it stands, relying on the slash that GetBasePath leaves at the
  // end. It is copied into a std::string because operator+ does not join a string and a
  // string_view in C++20.
  return GetBasePath(subFolder) + std::string(fileName);
}

bool FileHandler::Exists(std::string_view fileName, std::string_view subFolderName) const {
  return engine::FileExists(GetFullPath(fileName, subFolderName));
}

void FileHandler::Delete(std::string_view fileName, std::string_view subFolderName) const {
  DeleteFile(GetFullPath(fileName, subFolderName));
}

}  // namespace quill
