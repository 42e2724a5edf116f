/*
 * Keeps integers and texts under text keys, either in a map or in one SQLite table, behind the
 * same interface. Each read, write and delete holds its store's mutex for the whole call; the
 * SQLite ones prepare a statement, bind, step once and finalize. Opening by path falls back to the
 * map when the database fails. A separate slot, under its own mutex, holds the store the process
 * shares.
 */
#include "engine/base/kv_store.h"

#include <filesystem>

#include <sqlite3.h>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Memory

int64_t MemoryKeyValueStore::GetInt(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int64_t* value = std::get_if<int64_t>(&it->second);
  return value ? *value : 0;
}

std::string MemoryKeyValueStore::GetString(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return {};
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string();
}

void MemoryKeyValueStore::SetInt(std::string_view key, int64_t value) {
  std::lock_guard lock(mutex_);
  // Assigning replaces the whole variant, so the key can change kind: after SetString("a", "x"),
  // SetInt("a", 5) makes GetString("a") give "".
  values_.insert_or_assign(std::string(key), value);
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), std::string(value));
}

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

// ---------------------------------------------------------------------------------------------
// SQLite

namespace {

// A prepared statement, finalized on every path.
class Statement {
 public:
  // A failed prepare leaves stmt_ null, which callers test through operator bool before binding;
  // finalizing null does nothing.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  void BindText(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view need not outlive
    // it. Indexes count from 1, matching ?1 and ?2.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Call with the store's mutex still held: sqlite3_errmsg describes the latest call on the
// connection, which another thread could otherwise replace.
void LogSqliteError(sqlite3* db, std::string_view what) {
  LogError("key-value store: " + std::string(what) + " failed: " + sqlite3_errmsg(db));
}

}  // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::string& path) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    LogError("key-value store: cannot open \"" + path + "\": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    // A failed open can still hand back a handle that must be closed; closing null does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  // Waits up to 2 seconds for a lock held by another connection before a call fails as busy.
  sqlite3_busy_timeout(db, 2000);
  // The value column has no declared type, so integers and texts keep their own kind in the table;
  // the type checks in GetInt and GetString rely on that.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
  char* error = nullptr;
  if (sqlite3_exec(db, setup, nullptr, nullptr, &error) != SQLITE_OK) {
    LogError("key-value store: cannot set up \"" + path + "\": " + (error ? error : "unknown error"));
    sqlite3_free(error);
    sqlite3_close(db);
    return nullptr;
  }
  return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(db));
}

SqliteKeyValueStore::~SqliteKeyValueStore() { sqlite3_close(db_); }

int64_t SqliteKeyValueStore::GetInt(std::string_view key) const {
  std::lock_guard lock(mutex_);
  // Declared after the lock, so it is destroyed first: the statement is finalized while the mutex
  // is still held.
  Statement stmt(db_, "SELECT value FROM kv WHERE key = ?1");
  if (!stmt) return 0;
  stmt.BindText(1, key);
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) return 0;
  if (sqlite3_column_type(stmt.get(), 0) != SQLITE_INTEGER) return 0;
  return sqlite3_column_int64(stmt.get(), 0);
}

std::string SqliteKeyValueStore::GetString(std::string_view key) const {
  std::lock_guard lock(mutex_);
  Statement stmt(db_, "SELECT value FROM kv WHERE key = ?1");
  if (!stmt) return {};
  stmt.BindText(1, key);
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) return {};
  // Checked before sqlite3_column_text, which would turn a stored integer 5 into the text "5".
  if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT) return {};
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
  // The length comes from SQLite, not from a terminator, so a text with a zero byte inside comes
  // back whole. The copy is made before the statement, which owns the bytes, is finalized.
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 0)));
}

void SqliteKeyValueStore::SetInt(std::string_view key, int64_t value) {
  std::lock_guard lock(mutex_);
  Statement stmt(db_, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)");
  if (!stmt) return LogSqliteError(db_, "write");
  stmt.BindText(1, key);
  sqlite3_bind_int64(stmt.get(), 2, value);
  // The single step runs the insert and commits it, since no transaction is open around it.
  if (sqlite3_step(stmt.get()) != SQLITE_DONE) LogSqliteError(db_, "write");
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  Statement stmt(db_, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)");
  if (!stmt) return LogSqliteError(db_, "write");
  stmt.BindText(1, key);
  stmt.BindText(2, value);
  if (sqlite3_step(stmt.get()) != SQLITE_DONE) LogSqliteError(db_, "write");
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  Statement stmt(db_, "SELECT 1 FROM kv WHERE key = ?1");
  if (!stmt) return false;
  stmt.BindText(1, key);
  return sqlite3_step(stmt.get()) == SQLITE_ROW;
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  Statement stmt(db_, "DELETE FROM kv WHERE key = ?1");
  if (!stmt) return LogSqliteError(db_, "delete");
  stmt.BindText(1, key);
  if (sqlite3_step(stmt.get()) != SQLITE_DONE) LogSqliteError(db_, "delete");
}

// ---------------------------------------------------------------------------------------------
// Opening and the current store

std::unique_ptr<KeyValueStore> OpenKeyValueStore(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (!folder.empty()) CreateFolders(folder);
  if (std::unique_ptr<SqliteKeyValueStore> store = SqliteKeyValueStore::Open(path)) return store;
  LogError("key-value store: settings are kept in memory only for this run");
  return std::make_unique<MemoryKeyValueStore>();
}

namespace {
std::mutex gCurrentMutex;
// Callers hold gCurrentMutex for as long as they use the returned reference.
std::shared_ptr<KeyValueStore>& CurrentSlot() {
  static std::shared_ptr<KeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
  return store;
}
}  // namespace

std::shared_ptr<KeyValueStore> CurrentKeyValueStore() {
  std::lock_guard lock(gCurrentMutex);
  // The pointer is copied under the lock and keeps the store alive for the caller even if another
  // one is installed meanwhile.
  return CurrentSlot();
}

void SetCurrentKeyValueStore(std::shared_ptr<KeyValueStore> store) {
  std::lock_guard lock(gCurrentMutex);
  CurrentSlot() = store ? std::move(store) : std::make_shared<MemoryKeyValueStore>();
}

}  // namespace engine
