// Undo steps of one floor: each step keeps the whole floor as stored text before and after an
// edit, and each floor has its own undo and redo stacks.
//
// A step's after-state is usually the next step's before-state: the texts are shared buffers,
// so such a pair is held once. The one state no neighbour shares, the oldest step's
// before-state, is kept as the difference from that step's after-state.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quill {

// What an undone or redone step rebuilds of the floor view.
enum class TraceEditType : int { Opening = 0, Decoration = 1, Other = 2 };

// One stored floor state; shared between neighbouring steps.
using FloorStateText = std::shared_ptr<const std::string>;

class StashCommand {
 public:
  virtual ~StashCommand() = default;
  // Applies the step again.
  virtual void Do() = 0;
  // Takes the step back.
  virtual void Undo() = 0;
  // Called when the step becomes the oldest kept one; may shrink what it holds.
  virtual void Compact() {}
};

class FloorEditCommand final : public StashCommand {
 public:
  using ExecuteAction = std::function<void(const std::string& floorJson)>;

  explicit FloorEditCommand(ExecuteAction executeAction) : executeAction(std::move(executeAction)) {}

  // Apply the after-state / the before-state; nothing without an action or a text.
  void Do() override { Apply(floorJsonAfterCommandExecute); }
  void Undo() override { Apply(BeforeText()); }
  // Keeps the before-state as its difference from the after-state (when they are not one
  // shared buffer); BeforeText() gives it back whole.
  void Compact() override;

  // The before-state, whole; none when it was never set.
  FloorStateText BeforeText() const;
  bool isCompacted() const { return compactedBefore_.has_value(); }
  // Bytes the compacted before-state holds (0 when not compacted).
  size_t compactedBytes() const { return compactedBefore_ ? compactedBefore_->middle.size() : 0; }

  FloorStateText floorJsonBeforeCommandExecute;  // none once compacted
  FloorStateText floorJsonAfterCommandExecute;
  ExecuteAction executeAction;

 private:
  // before = after[0, prefix) + middle + after[after.size() - suffix, end).
  struct Difference {
    size_t prefix = 0;
    size_t suffix = 0;
    std::string middle;
  };
  void Apply(const FloorStateText& text) const {
    if (executeAction && text) executeAction(*text);
  }
  std::optional<Difference> compactedBefore_;
};

class StashCommandManager {
 public:
  using CommandList = std::vector<std::shared_ptr<quill::StashCommand>>;

  // Records a step: empties the redo stack, appends the step, then drops the oldest step while
  // more than stashMaxCount are kept (no limit when stashMaxCount is 0 or less). A null step is
  // ignored.
  void StashCommand(std::shared_ptr<quill::StashCommand> command);
  // The newest undo step is taken back and moves to the redo stack; nothing when empty.
  void Undo();
  // The newest redo step is applied again and moves to the undo stack; nothing when empty.
  void Redo();
  // Empties both stacks.
  void Clear();

  int undoStep() const { return static_cast<int>(_undoCommands.size()); }
  int redoStep() const { return static_cast<int>(_redoCommands.size()); }
  // The newest undo step; null when there is none.
  std::shared_ptr<quill::StashCommand> undoLastCommand() const;

  // The stacks, oldest first.
  const CommandList& undoCommands() const { return _undoCommands; }
  const CommandList& redoCommands() const { return _redoCommands; }

  int stashMaxCount = 30;

 private:
  CommandList _redoCommands;
  CommandList _undoCommands;
};

}  // namespace quill
