// The live string table: the one table screens read, replaced whole when the host sends its own.
//
// The host's thread swaps it while the main thread reads it, so the table is an immutable
// shared object behind an atomic pointer: a reader holds either the whole old table or the
// whole new one, and the old one lives until its last reader lets go.
#pragma once

#include <atomic>
#include <memory>
#include <string_view>

#include "services/global_localization.h"

namespace quill {

class LiveStringTable {
 public:
  // Starts with the English table.
  LiveStringTable();

  // The current table; never null. Safe from any thread.
  std::shared_ptr<const GlobalLocalization> Get() const { return table_.load(); }
  // Installs `table` (null restores a fresh English table). Safe from any thread.
  void Set(std::shared_ptr<const GlobalLocalization> table);
  // Installs the table read from the host's JSON (keys it lacks stay English). JSON that does not
  // read leaves the current table in force, logs an error and returns false.
  bool SetFromJson(std::string_view json);

  // The process-wide live table.
  static LiveStringTable& Instance();

 private:
  std::atomic<std::shared_ptr<const GlobalLocalization>> table_;
};

}  // namespace quill
