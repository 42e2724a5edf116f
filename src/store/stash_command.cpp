#include "store/stash_command.h"

#include <algorithm>
#include <cstring>

namespace quill {

namespace {

// Rebuilds one side of a step from the other: the shared start and end of `whole` around the
// other side's middle. `wholeMiddle` is the middle `whole` has there.
FloorStateText Rebuild(const std::string& whole, size_t prefix, size_t suffix, size_t wholeMiddle,
                       const std::string& middle) {
  // A whole state that does not fit the difference is not this step's neighbour.
  if (prefix + suffix + wholeMiddle != whole.size()) return nullptr;
  std::string text;
  text.reserve(prefix + middle.size() + suffix);
  text.append(whole, 0, prefix).append(middle).append(whole, whole.size() - suffix, suffix);
  return std::make_shared<const std::string>(std::move(text));
}

}  // namespace

void FloorEditCommand::MakeDifference() {
  if (difference_) return;
  const FloorStateText& before = floorJsonBeforeCommandExecute;
  const FloorStateText& after = floorJsonAfterCommandExecute;
  if (!before || !after) return;
  if (before == after) {
    difference_ = Difference{before->size(), 0, {}, {}};
    return;
  }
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
  difference_ = Difference{prefix, suffix, b.substr(prefix, b.size() - prefix - suffix),
                           a.substr(prefix, a.size() - prefix - suffix)};
}

FloorStateText FloorEditCommand::BeforeTextFrom(const FloorStateText& after) const {
  if (floorJsonBeforeCommandExecute) return floorJsonBeforeCommandExecute;
  if (!after || !difference_) return nullptr;
  const Difference& d = *difference_;
  // A step that changed nothing shares one text.
  if (d.beforeMiddle.empty() && d.afterMiddle.empty() && d.prefix + d.suffix == after->size()) return after;
  return Rebuild(*after, d.prefix, d.suffix, d.afterMiddle.size(), d.beforeMiddle);
}

FloorStateText FloorEditCommand::AfterTextFrom(const FloorStateText& before) const {
  if (floorJsonAfterCommandExecute) return floorJsonAfterCommandExecute;
  if (!before || !difference_) return nullptr;
  const Difference& d = *difference_;
  if (d.beforeMiddle.empty() && d.afterMiddle.empty() && d.prefix + d.suffix == before->size()) return before;
  return Rebuild(*before, d.prefix, d.suffix, d.beforeMiddle.size(), d.afterMiddle);
}

void FloorEditCommand::Do() {
  FloorStateText after = AfterText();
  if (!after) return;
  MakeDifference();
  floorJsonAfterCommandExecute = after;
  if (difference_) floorJsonBeforeCommandExecute.reset();
  Apply(after);
}

void FloorEditCommand::Undo() {
  FloorStateText before = BeforeText();
  if (!before) return;
  MakeDifference();
  floorJsonBeforeCommandExecute = before;
  if (difference_) floorJsonAfterCommandExecute.reset();
  Apply(before);
}

void FloorEditCommand::Stack(StashCommand* older) {
  auto* other = dynamic_cast<FloorEditCommand*>(older);
  const bool meets = other && floorJsonBeforeCommandExecute &&
                     other->floorJsonAfterCommandExecute == floorJsonBeforeCommandExecute;
  meetsOlder_ = meets;
  if (other) other->meetsNewer_ = meets;
}

void FloorEditCommand::Compact(bool undone) {
  MakeDifference();
  if (!difference_) return;
  // An undone step is reached from below (a redo): it starts from its before-state, the
  // after-state of the step below when the two meet; a step on the undo stack is reached from
  // above and starts from its after-state. A side its neighbour does not give back is kept
  // whole, rebuilt now from the other side if need be.
  FloorStateText before = undone && !meetsOlder_ ? BeforeText() : nullptr;
  FloorStateText after = !undone && !meetsNewer_ ? AfterText() : nullptr;
  floorJsonBeforeCommandExecute = std::move(before);
  floorJsonAfterCommandExecute = std::move(after);
}

void FloorEditCommand::Border(bool atAfter, const StashCommand* applied) {
  const auto* other = dynamic_cast<const FloorEditCommand*>(applied);
  if (atAfter) {
    // The applied step is the next one up: its before-state is this step's after-state.
    if (meetsNewer_ && other && !floorJsonAfterCommandExecute && other->floorJsonBeforeCommandExecute) {
      floorJsonAfterCommandExecute = other->floorJsonBeforeCommandExecute;
      if (!afterDigest) afterDigest = other->beforeDigest;
    }
    MakeDifference();
    if (difference_ && floorJsonAfterCommandExecute) floorJsonBeforeCommandExecute.reset();
  } else {
    if (meetsOlder_ && other && !floorJsonBeforeCommandExecute && other->floorJsonAfterCommandExecute) {
      floorJsonBeforeCommandExecute = other->floorJsonAfterCommandExecute;
      if (!beforeDigest) beforeDigest = other->afterDigest;
    }
    MakeDifference();
    if (difference_ && floorJsonBeforeCommandExecute) floorJsonAfterCommandExecute.reset();
  }
}

void StashCommandManager::StashCommand(std::shared_ptr<quill::StashCommand> command) {
  if (!command) return;
  _redoCommands.clear();
  // The step below no longer borders the floor's state; the new one holds its after-state whole.
  command->Stack(_undoCommands.empty() ? nullptr : _undoCommands.back().get());
  if (!_undoCommands.empty()) _undoCommands.back()->Compact(false);
  command->Border(true, nullptr);
  _undoCommands.push_back(std::move(command));
  if (stashMaxCount > 0 && static_cast<int>(_undoCommands.size()) > stashMaxCount) {
    _undoCommands.erase(_undoCommands.begin(), _undoCommands.end() - stashMaxCount);
  }
}

void StashCommandManager::Undo() {
  if (_undoCommands.empty()) return;
  std::shared_ptr<quill::StashCommand> command = std::move(_undoCommands.back());
  _undoCommands.pop_back();
  command->Undo();
  // The floor now stands between this step and the one below it.
  if (!_redoCommands.empty()) _redoCommands.back()->Compact(true);
  if (!_undoCommands.empty()) _undoCommands.back()->Border(true, command.get());
  _redoCommands.push_back(std::move(command));
}

void StashCommandManager::Redo() {
  if (_redoCommands.empty()) return;
  std::shared_ptr<quill::StashCommand> command = std::move(_redoCommands.back());
  _redoCommands.pop_back();
  command->Do();
  if (!_undoCommands.empty()) _undoCommands.back()->Compact(false);
  if (!_redoCommands.empty()) _redoCommands.back()->Border(false, command.get());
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
