/*
 * Tests file helpers and key-value stores against a real folder on disk. Each fixture test gets
 * its own empty folder, whose path goes into the engine calls, and results are read back through
 * the engine or std::filesystem. One shared routine checks the key rules, so the memory store and
 * the SQLite one cannot drift apart, and further tests cover reopening, fallback and threads. The
 * data folder, cache folder and current store are shared by the whole process, so the tests that
 * change them restore or reset them.
 */
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/files.h"
#include "engine/base/kv_store.h"
#include "engine/base/log.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test name and process id make the path unique, so tests running in parallel processes
    // do not share files.
    root_ = fs::path(::testing::TempDir()) / ("quill_found_" + std::string(info->test_suite_name()) + "_" + info->name() +
                                             "_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    engine::SetConsoleEnabled(false);  // the failure cases log on purpose
  }
  void TearDown() override {
    engine::SetConsoleEnabled(true);
    fs::remove_all(root_);
  }
  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_)) names.push_back(e.path().filename().string());
    return names;
  }
  fs::path root_;
};

using Files = TempFolder;
using KeyValueStore = TempFolder;

TEST_F(Files, WriteCreatesFolderReplacesAndLeavesNoTemporaryFile) {
  const std::string path = Path("a/b/building.json");
  ASSERT_TRUE(engine::WriteFileAtomic(path, std::string_view("{\"v\":1}")));
  EXPECT_EQ(engine::ReadFileText(path), "{\"v\":1}");
  ASSERT_TRUE(engine::WriteFileAtomic(path, std::string_view("{\"v\":2}")));
  EXPECT_EQ(engine::ReadFileText(path), "{\"v\":2}");
  std::vector<std::string> inFolder;
  for (const auto& e : fs::directory_iterator(root_ / "a/b")) inFolder.push_back(e.path().filename().string());
  // A temporary file left next to the target would appear here and break the exact match.
  EXPECT_EQ(inFolder, std::vector<std::string>{"building.json"});
  // Empty content is a valid file: it reads as "", unlike a missing one, which gives no value at
  // all.
  ASSERT_TRUE(engine::WriteFileAtomic(path, std::string_view("")));
  EXPECT_EQ(engine::ReadFileText(path), "");
}

TEST_F(Files, FailedWriteIsReportedAndKeepsTheOldFile) {
  ASSERT_TRUE(engine::WriteFileAtomic(Path("plain"), std::string_view("x")));
  // The folder would have to be a regular file.
  EXPECT_FALSE(engine::WriteFileAtomic(Path("plain/child.json"), std::string_view("y")));
  // The target is a folder: the rename fails and the temporary file is removed again.
  fs::create_directories(root_ / "folder" / "inside");
  EXPECT_FALSE(engine::WriteFileAtomic(Path("folder"), std::string_view("y")));
  EXPECT_TRUE(fs::is_directory(root_ / "folder" / "inside"));
  EXPECT_EQ(engine::ReadFileText(Path("plain")), "x");
  auto entries = Entries();
  // Directory order is unspecified, so sort before comparing. A leftover temporary file would be a
  // third entry.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"folder", "plain"}));
}

TEST_F(Files, ReplaceIsOneStepAndMissingSourceTouchesNothing) {
  const std::string saved = Path("saved.json"), temp = Path("saved.tmp");
  ASSERT_TRUE(engine::WriteFileAtomic(saved, std::string_view("old")));
  // temp does not exist yet; the failure must come without removing or emptying saved.
  EXPECT_FALSE(engine::ReplaceFile(temp, saved));
  EXPECT_EQ(engine::ReadFileText(saved), "old");
  ASSERT_TRUE(engine::WriteFileAtomic(temp, std::string_view("new")));
  EXPECT_TRUE(engine::ReplaceFile(temp, saved));
  EXPECT_EQ(engine::ReadFileText(saved), "new");
  EXPECT_FALSE(engine::FileExists(temp));
  // Into a folder that does not exist yet.
  ASSERT_TRUE(engine::WriteFileAtomic(temp, std::string_view("moved")));
  // ReplaceFile creates missing parent folders of the target, as WriteFileAtomic does.
  EXPECT_TRUE(engine::ReplaceFile(temp, Path("sub/saved.json")));
  EXPECT_EQ(engine::ReadFileText(Path("sub/saved.json")), "moved");
}

TEST_F(Files, ReadHonoursByteOrderMarks) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::string text;
  };
  const Case cases[] = {
      {{0xEF, 0xBB, 0xBF, 'h', 'i'}, "hi"},
      {{0xFF, 0xFE, 'h', 0, 0x3F, 0x62}, "h\xE6\x88\xBF"},  // UTF-16 LE "h房"
      {{0xFE, 0xFF, 0, 'h', 0x62, 0x3F}, "h\xE6\x88\xBF"},  // UTF-16 BE
      {{'p', 'l', 'a', 'i', 'n'}, "plain"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(engine::WriteFileAtomic(Path("f"), c.bytes));
    // The mark picks the decoder and is dropped: after FF FE the bytes 3F 62 form 0x623F, which is
    // E6 88 BF in UTF-8. Without a mark, "plain" comes back as it is.
    EXPECT_EQ(engine::ReadFileText(Path("f")), c.text);
    EXPECT_EQ(engine::ReadFileBytes(Path("f")), c.bytes);
  }
  EXPECT_FALSE(engine::ReadFileText(Path("missing")).has_value());
  EXPECT_FALSE(engine::ReadFileText(root_.string()).has_value());  // a folder is not a file
}

TEST_F(Files, DeleteExistsAndFolders) {
  // Removing a missing file counts as success, since the file is absent afterwards.
  EXPECT_TRUE(engine::RemoveFile(Path("never")));
  ASSERT_TRUE(engine::WriteFileAtomic(Path("f"), std::string_view("1")));
  EXPECT_TRUE(engine::FileExists(Path("f")));
  EXPECT_FALSE(engine::FileExists(root_.string()));
  EXPECT_TRUE(engine::RemoveFile(Path("f")));
  EXPECT_FALSE(engine::FileExists(Path("f")));
  EXPECT_TRUE(engine::CreateFolders(Path("x/y/z")));
  EXPECT_TRUE(engine::CreateFolders(Path("x/y/z")));

  // Saved first and restored at the end, because later tests in this process see the same folders.
  const std::string data = engine::DataFolder(), cache = engine::CacheFolder();
  engine::SetDataFolder(Path("data/"));
  engine::SetCacheFolder(Path("cache"));
  // The trailing slash of "data/" is dropped.
  EXPECT_EQ(engine::DataFolder(), Path("data"));
  EXPECT_EQ(engine::CacheFolder(), Path("cache"));
  engine::SetDataFolder(data);
  engine::SetCacheFolder(cache);
}

// Both stores follow the same rules.
void CheckKeyRules(engine::KeyValueStore& store) {
  // Absent keys read as 0 or "", so only HasKey tells a missing value from a stored 0 or empty
  // string.
  EXPECT_EQ(store.GetInt("absent"), 0);
  EXPECT_EQ(store.GetString("absent"), "");
  EXPECT_FALSE(store.HasKey("absent"));
  store.SetInt("n", 2);
  store.SetString("s", "\xE6\x88\xBF");
  EXPECT_EQ(store.GetInt("n"), 2);
  EXPECT_EQ(store.GetString("s"), "\xE6\x88\xBF");
  EXPECT_EQ(store.GetString("n"), "");  // the other kind reads as absent
  EXPECT_EQ(store.GetInt("s"), 0);
  store.SetString("n", "text");  // a write of the other kind replaces the value
  EXPECT_EQ(store.GetInt("n"), 0);
  EXPECT_EQ(store.GetString("n"), "text");
  // 2^40 does not fit in 32 bits, so a store that narrows the number fails here.
  store.SetInt("big", int64_t{1} << 40);
  EXPECT_EQ(store.GetInt("big"), int64_t{1} << 40);
  store.SetString("", "empty key");
  EXPECT_EQ(store.GetString(""), "empty key");
  store.DeleteKey("n");
  store.DeleteKey("n");
  EXPECT_FALSE(store.HasKey("n"));
}

TEST_F(KeyValueStore, MemoryAndSqliteFollowTheKeyRules) {
  engine::MemoryKeyValueStore memory;
  CheckKeyRules(memory);
  auto sqlite = engine::SqliteKeyValueStore::Open(Path("kv.db"));
  ASSERT_NE(sqlite, nullptr);
  CheckKeyRules(*sqlite);
}

TEST_F(KeyValueStore, SurvivesReopening) {
  {
    // The block destroys the first store, so the second one must read from the file. Opening also
    // has to create the data folder.
    auto store = engine::OpenKeyValueStore(Path("data/settings.db"));
    store->SetInt("123_cacheKeyDeviceIconSize", 2);
    store->SetString("123_cacheKeyLoadLUVLowToast", "digest1.2.3");
  }
  auto store = engine::OpenKeyValueStore(Path("data/settings.db"));
  EXPECT_EQ(store->GetInt("123_cacheKeyDeviceIconSize"), 2);
  EXPECT_EQ(store->GetString("123_cacheKeyLoadLUVLowToast"), "digest1.2.3");
}

TEST_F(KeyValueStore, UnopenableDatabaseFallsBackToMemory) {
  std::vector<std::string> errors;
  const int64_t hook = engine::AddLogHook([&](std::string_view m, std::string_view, engine::LogType t) {
    if (t == engine::LogType::Error) errors.emplace_back(m);
  });
  fs::create_directories(root_ / "db-is-a-folder");
  auto store = engine::OpenKeyValueStore(Path("db-is-a-folder"));
  // Removed before the assertions: the hook captures the local errors vector and must not outlive
  // it.
  engine::RemoveLogHook(hook);
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(errors.empty());
  EXPECT_NE(dynamic_cast<engine::MemoryKeyValueStore*>(store.get()), nullptr);
  store->SetInt("k", 1);
  EXPECT_EQ(store->GetInt("k"), 1);

  // A file that is not a database.
  ASSERT_TRUE(engine::WriteFileAtomic(Path("junk.db"), std::string_view("this is not a database, not at all....")));
  // SQLite may open such a file and notice the bad header only at the first access, so a
  // successful open alone proves nothing.
  auto junk = engine::OpenKeyValueStore(Path("junk.db"));
  EXPECT_NE(dynamic_cast<engine::MemoryKeyValueStore*>(junk.get()), nullptr);
}

TEST_F(KeyValueStore, ThreadsShareOneDatabase) {
  auto store = engine::OpenKeyValueStore(Path("shared.db"));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&store, t] {
      // Keys such as t2_17 belong to one thread, so writes contend for the database but not for a
      // value.
      for (int i = 0; i < 50; ++i) store->SetInt("t" + std::to_string(t) + "_" + std::to_string(i), i);
    });
  // Joined before reading, so all writes are finished and store outlives the threads.
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(store->GetInt("t" + std::to_string(t) + "_49"), 49);
}

TEST(CurrentKeyValueStore, IsSettableAndNeverNull) {
  auto mine = std::make_shared<engine::MemoryKeyValueStore>();
  engine::SetCurrentKeyValueStore(mine);
  EXPECT_EQ(engine::CurrentKeyValueStore(), mine);
  // Null makes the getter supply another store; it also keeps mine from leaking into later tests.
  engine::SetCurrentKeyValueStore(nullptr);
  ASSERT_NE(engine::CurrentKeyValueStore(), nullptr);
  EXPECT_NE(engine::CurrentKeyValueStore(), mine);
}

}  // namespace
