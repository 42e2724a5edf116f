/*
 * Routes each change of the live string table through one atomic store. SetFromJson parses a
 * complete new table before Set swaps it in, so a failed parse touches nothing.
 * GlobalLocalization's static Current and SetCurrent are defined here and forward to the
 * process-wide instance.
 */
#include "services/live_string_table.h"

#include <string>

#include "engine/base/log.h"

namespace quill {

LiveStringTable::LiveStringTable() : table_(std::make_shared<const GlobalLocalization>()) {}

void LiveStringTable::Set(std::shared_ptr<const GlobalLocalization> table) {
  table_.store(table ? std::move(table) : std::make_shared<const GlobalLocalization>());
}

bool LiveStringTable::SetFromJson(std::string_view json) {
  std::string error;
  std::optional<GlobalLocalization> table = GlobalLocalization::FromJson(json, &error);
  if (!table) {
    engine::LogError("string table from the host ignored, the current one stays: " + error);
    return false;
  }
  Set(std::make_shared<const GlobalLocalization>(std::move(*table)));
  return true;
}

std::shared_ptr<const GlobalLocalization> GlobalLocalization::Current() { return LiveStringTable::Instance().Get(); }

void GlobalLocalization::SetCurrent(std::shared_ptr<const GlobalLocalization> table) {
  LiveStringTable::Instance().Set(std::move(table));
}

// Built on the first call; C++ runs this initialization once even when two threads arrive
// together.
LiveStringTable& LiveStringTable::Instance() {
  static LiveStringTable table;
  return table;
}

}  // namespace quill
