// The per-user key-value store: integers and texts under text keys, kept across app starts.
//
// One key holds one value; writing an integer over a text (or the reverse) replaces it. Reads
// of an absent key, or of a key holding the other kind, give 0 or "". Every store is safe to use
// from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace engine {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual int64_t GetInt(std::string_view key) const = 0;
  virtual std::string GetString(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, int64_t value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  // Removing an absent key does nothing.
  virtual void DeleteKey(std::string_view key) = 0;
};

// Lives in memory only (tests, and the fallback when the database cannot open).
class MemoryKeyValueStore final : public KeyValueStore {
 public:
  int64_t GetInt(std::string_view key) const override;
  std::string GetString(std::string_view key) const override;
  void SetInt(std::string_view key, int64_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::variant<int64_t, std::string>, std::less<>> values_;
};

// One SQLite database file in write-ahead-log mode; each write is its own committed
// transaction, so a crash keeps every write that returned. A failed write is logged.
class SqliteKeyValueStore final : public KeyValueStore {
 public:
  // nullptr (and an error log) when the file cannot be opened or set up.
  static std::unique_ptr<SqliteKeyValueStore> Open(const std::string& path);
  ~SqliteKeyValueStore() override;

  int64_t GetInt(std::string_view key) const override;
  std::string GetString(std::string_view key) const override;
  void SetInt(std::string_view key, int64_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;

 private:
  explicit SqliteKeyValueStore(sqlite3* db) : db_(db) {}
  mutable std::mutex mutex_;
  sqlite3* db_;
};

// The database at `path` (its folder is created when missing); when it cannot open, an error is
// logged and a memory store is returned so the app keeps running without persistence.
std::unique_ptr<KeyValueStore> OpenKeyValueStore(const std::string& path);

// The process-wide store the services use; a memory store until the app installs its own.
// Safe from any thread. SetCurrentKeyValueStore(nullptr) restores a fresh memory store.
std::shared_ptr<KeyValueStore> CurrentKeyValueStore();
void SetCurrentKeyValueStore(std::shared_ptr<KeyValueStore> store);

}  // namespace engine
