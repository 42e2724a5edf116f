#include "store/stash_command.h"

#include <algorithm>
#include <cstring>

namespace quill {

void FloorEditCommand::Compact() {
  const FloorStateText& before = floorJsonBeforeCommandExecute;
  const FloorStateText& after = floorJsonAfterCommandExecute;
  if (!before || !after || before == after) return;
  const std::string& b = *before;
  const std::string& a = *after;
  const size_t limit = std::min(a.size(), b.size());
  // Whole blocks compared with memcmp first: the texts agree over almost all their length.
  constexpr size_t kBlock = 256;
  size_t prefix = 0;
  while (prefix + kBlock <= limit && std::memcmp(a.data() + prefix, b.data() + prefix, kBlock) == 0) prefix += kBlock;
  while (prefix < limit && a[prefix] == b[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix + kBlock <= limit - prefix &&
         std::memcmp(a.data() + a.size() - suffix - kBlock, b.data() + b.size() - suffix - kBlock, kBlock) == 0)
    suffix += kBlock;
  while (suffix < limit - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) ++suffix;
  compactedBefore_ = Difference{prefix, suffix, b.substr(prefix, b.size() - prefix - suffix)};
  floorJsonBeforeCommandExecute.reset();
}

FloorStateText FloorEditCommand::BeforeText() const {
  if (!compactedBefore_) return floorJsonBeforeCommandExecute;
  if (!floorJsonAfterCommandExecute) return nullptr;
  const std::string& a = *floorJsonAfterCommandExecute;
  const Difference& d = *compactedBefore_;
  std::string text;
  text.reserve(d.prefix + d.middle.size() + d.suffix);
  text.append(a, 0, d.prefix).append(d.middle).append(a, a.size() - d.suffix, d.suffix);
  return std::make_shared<const std::string>(std::move(text));
}

void StashCommandManager::StashCommand(std::shared_ptr<quill::StashCommand> command) {
  if (!command) return;
  _redoCommands.clear();
  _undoCommands.push_back(std::move(command));
  if (stashMaxCount > 0 && static_cast<int>(_undoCommands.size()) > stashMaxCount) {
    _undoCommands.erase(_undoCommands.begin(), _undoCommands.end() - stashMaxCount);
  }
  // Nothing older shares the oldest step's before-state any more.
  _undoCommands.front()->Compact();
}

void StashCommandManager::Undo() {
  if (_undoCommands.empty()) return;
  std::shared_ptr<quill::StashCommand> command = std::move(_undoCommands.back());
  _undoCommands.pop_back();
  command->Undo();
  _redoCommands.push_back(std::move(command));
}

void StashCommandManager::Redo() {
  if (_redoCommands.empty()) return;
  std::shared_ptr<quill::StashCommand> command = std::move(_redoCommands.back());
  _redoCommands.pop_back();
  command->Do();
  _undoCommands.push_back(std::move(command));
}

void StashCommandManager::Clear() {
  _redoCommands.clear();
  _undoCommands.clear();
}

std::shared_ptr<quill::StashCommand> StashCommandManager::undoLastCommand() const {
  return _undoCommands.empty() ? nullptr : _undoCommands.back();
}

}  // namespace quill
