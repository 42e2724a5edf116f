/*
 * Turns each setting access into a key-value store call under a key prefixed with the user ID.
 * Readers and writers build that key in WrapperUserKey and pick the store in Store(), so they
 * agree on both.
 */
#include "services/user_cache.h"

namespace quill {

UserCache::UserCache(std::optional<std::string> userID, std::shared_ptr<engine::KeyValueStore> store)
    : userID_(userID ? std::move(*userID) : std::string("Default")), store_(std::move(store)) {}

std::shared_ptr<engine::KeyValueStore> UserCache::Store() const {
  return store_ ? store_ : engine::CurrentKeyValueStore();
}

std::string UserCache::WrapperUserKey(std::string_view key) const {
  std::string stored = userID_;
  stored += '_';
  stored += key;
  return stored;
}

// Flags and integers share one key space: after SetIntValue(2) a flag reads false, and
// SetFlag(true) reads back as 1 through IntForKey.
bool UserCache::FlagForKey(std::string_view key) const { return Store()->GetInt(WrapperUserKey(key)) == 1; }

void UserCache::SetFlag(bool flag, std::string_view key) { Store()->SetInt(WrapperUserKey(key), flag ? 1 : 0); }

int UserCache::IntForKey(std::string_view key) const {
  // Values written by SetIntValue or SetFlag started as int, so this cast keeps them intact.
  return static_cast<int>(Store()->GetInt(WrapperUserKey(key)));
}

void UserCache::SetIntValue(int value, std::string_view key) { Store()->SetInt(WrapperUserKey(key), value); }

std::string UserCache::stringForKey(std::string_view key) const { return Store()->GetString(WrapperUserKey(key)); }

void UserCache::SetString(std::string_view text, std::string_view key) {
  Store()->SetString(WrapperUserKey(key), text);
}

}  // namespace quill
