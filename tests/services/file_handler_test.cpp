/*
 * Runs FileHandler against real files: writing and reading back, failed writes, renames, deletes
 * and the helpers that build paths below the data folder. The fixture gives each test its own
 * temporary root and points the engine's data folder into it. Absolute paths come from the
 * fixture's Path, while the relative helpers depend on that redirected folder. The data folder and
 * the console switch are global, so they are put back after each test.
 */
#include "services/file_handler.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

class FileHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and process id in the folder name keep test processes that run side by side
    // out of each other's files.
    root_ = fs::path(::testing::TempDir()) /
            ("quill_found_fh_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(::getpid()));
    fs::remove_all(root_);
    // This must be read before SetDataFolder replaces it, or TearDown would have nothing to
    // restore.
    savedData_ = engine::DataFolder();
    engine::SetDataFolder((root_ / "data").string());
    engine::SetConsoleEnabled(false);
  }
  void TearDown() override {
    engine::SetConsoleEnabled(true);
    engine::SetDataFolder(savedData_);
    fs::remove_all(root_);
  }
  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  fs::path root_;
  std::string savedData_;
  FileHandler files_;
};

TEST_F(FileHandlerTest, WriteCreatesTheFolderAndReadsBack) {
  const std::string path = Path("a/b/building.json");
  EXPECT_TRUE(files_.WriteItem(path, std::string_view("{\"name\":\"房子\"}")));
  EXPECT_EQ(files_.ReadItem(path), "{\"name\":\"房子\"}");
  // The file holds five bytes, but reading gives only the two characters after the mark. The
  // result also shows that a second write replaces the longer earlier content.
  const std::vector<uint8_t> bytes = {0xEF, 0xBB, 0xBF, '{', '}'};
  EXPECT_TRUE(files_.WriteItem(path, std::span<const uint8_t>(bytes)));
  EXPECT_EQ(files_.ReadItem(path), "{}");  // the byte-order mark is honoured
  EXPECT_FALSE(files_.ReadItem(Path("missing.json")).has_value());
}

TEST_F(FileHandlerTest, FailedWriteIsReported) {
  ASSERT_TRUE(files_.WriteItem(Path("file"), std::string_view("keep")));
  // "file" is a regular file and cannot act as a folder, so the write has to fail and leave its
  // content alone.
  EXPECT_FALSE(files_.WriteItem(Path("file/inside.json"), std::string_view("x")));
  EXPECT_EQ(files_.ReadItem(Path("file")), "keep");
}

TEST_F(FileHandlerTest, RenameReplacesOrReportsMissingSource) {
  const std::string saved = Path("saved.json"), temp = Path("temp.json");
  ASSERT_TRUE(files_.WriteItem(saved, std::string_view("old")));
  // With no source the rename fails, and the target must survive, so it may not be removed before
  // the source is known to exist.
  EXPECT_FALSE(files_.RenameFile(temp, saved));
  EXPECT_EQ(files_.ReadItem(saved), "old");
  ASSERT_TRUE(files_.WriteItem(temp, std::string_view("new")));
  EXPECT_TRUE(files_.RenameFile(temp, saved));
  EXPECT_EQ(files_.ReadItem(saved), "new");
  EXPECT_FALSE(engine::FileExists(temp));
  files_.DeleteFile(saved);
  // Deleting a file that is already gone must pass quietly.
  files_.DeleteFile(saved);
  EXPECT_FALSE(engine::FileExists(saved));
}

TEST_F(FileHandlerTest, RelativeHelpersWorkUnderTheDataFolder) {
  const std::string data = (root_ / "data").string();
  EXPECT_EQ(files_.GetBasePath(), data + "/");
  EXPECT_EQ(files_.GetBasePath("home"), data + "/home/");
  // The test never makes this folder; asking for the base path of "home" created it.
  EXPECT_TRUE(fs::is_directory(data + "/home"));
  EXPECT_EQ(files_.GetFullPath("b.json", "home"), data + "/home/b.json");
  EXPECT_EQ(files_.GetFullPath("b.json"), data + "/b.json");
  EXPECT_FALSE(files_.Exists("b.json", "home"));
  ASSERT_TRUE(files_.WriteItem(files_.GetFullPath("b.json", "home"), std::string_view("1")));
  EXPECT_TRUE(files_.Exists("b.json", "home"));
  files_.Delete("b.json", "home");
  EXPECT_FALSE(files_.Exists("b.json", "home"));
}

}  // namespace
}  // namespace quill
