// Leftovers of killed writers, and the wording of file errors where nothing can be written.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The pid of a process that has ended (and been reaped), so no process runs under it now.
pid_t DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

struct Lines {
  Lines() {
    engine::SetConsoleEnabled(false);
    id = engine::AddLogHook([this](std::string_view m, std::string_view, engine::LogType) { all.emplace_back(m); });
  }
  ~Lines() {
    engine::RemoveLogHook(id);
    engine::SetConsoleEnabled(true);
  }
  bool Any(const std::string& part) const {
    for (const auto& l : all)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> all;
  int64_t id = 0;
};

void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

TEST(TemporaryFileSweep, RemovesOnlyLeftoversOfEndedProcesses) {
  quill::testing::TempFolder folder;
  const fs::path root = folder.path();
  const std::string dead = std::to_string(DeadPid());
  const std::string self = std::to_string(::getpid());
  const std::vector<std::string> gone = {"building/plan.json.tmp-" + dead + "-0",
                                         "building/deep/er/cache.json.tmp-" + dead + "-12"};
  const std::vector<std::string> kept = {
      "building/plan.json",
      "building/plan.json.temp",               // a failed save's file: the next save replaces it
      "building/plan.json.tmp-" + self + "-4",  // this process may still be writing it
      "building/plan.json.tmp-1-0",             // a running process (init)
      "notes.tmp-abc-1", "x.tmp-" + dead + "-", "x.tmp--3", "plain.tmp", ".tmp-" + dead + "-1",
      "y.tmp-" + dead + "-2x"};
  for (const auto& name : gone) Touch(root / name);
  for (const auto& name : kept) Touch(root / name);
  fs::create_directories(root / ("folder.tmp-" + dead + "-1"));      // a folder of that name
  fs::create_symlink(root / "building/plan.json", root / ("link.tmp-" + dead + "-1"));  // a link

  Lines log;
  EXPECT_EQ(engine::RemoveStaleTemporaryFiles(root.string()), gone.size());
  for (const auto& name : gone) {
    EXPECT_FALSE(fs::exists(root / name)) << name;
    EXPECT_TRUE(log.Any("temporary file sweep: removed \"" + (root / name).string() + "\" left by process " + dead))
        << name;
  }
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(root / name)) << name;
  EXPECT_TRUE(fs::is_directory(root / ("folder.tmp-" + dead + "-1")));
  EXPECT_TRUE(fs::is_symlink(root / ("link.tmp-" + dead + "-1")));
  EXPECT_TRUE(fs::exists(root / "building/plan.json"));

  // A second sweep finds nothing; a missing folder is no error.
  EXPECT_EQ(engine::RemoveStaleTemporaryFiles(root.string()), 0u);
  EXPECT_EQ(engine::RemoveStaleTemporaryFiles((root / "missing").string()), 0u);
}

TEST(TemporaryFileSweep, CoversTheDataAndCacheFolders) {
  quill::testing::TempFolder data, cache;
  const std::string dead = std::to_string(DeadPid());
  Touch(data.path() / "building" / ("a.json.tmp-" + dead + "-0"));
  Touch(cache.path() / "quill_icons_cache" / ("lamp.png.tmp-" + dead + "-1"));
  const std::string savedData = engine::DataFolder(), savedCache = engine::CacheFolder();
  engine::SetDataFolder(data.File(""));
  engine::SetCacheFolder(cache.File(""));
  Lines log;
  EXPECT_EQ(engine::RemoveStaleTemporaryFiles(), 2u);
  engine::SetDataFolder(savedData);
  engine::SetCacheFolder(savedCache);
}

// A folder the process may not write in. Root writes anywhere, so a root run drops to "nobody"
// first; that happens in a child process (the death-test fork), leaving this one as it was.
void RunWithoutWriteRights(const fs::path& folder) {
  if (::geteuid() == 0 && ::setuid(65534) != 0) {
    std::fprintf(stderr, "cannot drop root\n");
    std::exit(3);
  }
  Lines log;
  const std::string target = (folder / "plan.json.temp").string();
  // The stale temporary file a save clears first was never there: not an error.
  if (!engine::RemoveFile(target) || !log.all.empty()) std::exit(4);
  if (engine::WriteFileAtomic(target, std::string_view("{}"))) std::exit(5);
  for (const auto& line : log.all) std::fprintf(stderr, "%s\n", line.c_str());
  std::exit(0);
}

TEST(FileErrors, AReadOnlyFolderNamesTheStepAndTheReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  quill::testing::TempFolder folder;
  ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
  EXPECT_EXIT(RunWithoutWriteRights(folder.path()), ::testing::ExitedWithCode(0),
              "write \\(create the temporary file\\) failed for \"[^\"]*plan.json.temp\": Permission denied");
  ::chmod(folder.path().c_str(), 0755);
}

TEST(FileErrors, ReadFailuresOtherThanAMissingFileAreLogged) {
  quill::testing::TempFolder folder;
  Lines log;
  EXPECT_EQ(engine::ReadFileBytes(folder.File("missing.json")), std::nullopt);
  EXPECT_TRUE(log.all.empty());  // the caller says what a missing file means
  EXPECT_EQ(engine::ReadFileBytes(folder.path().string()), std::nullopt);
  EXPECT_TRUE(log.Any("read failed for \"" + folder.path().string() + "\": Is a directory"));
}

}  // namespace
