// Undo steps of one floor: each step keeps the floor as stored text before and after an edit,
// and each floor has its own undo and redo stacks.
//
// Neighbouring steps meet in one state: a step's after-state is the next step's before-state.
// Only the state the floor stands in is held whole, by the one or two steps that border it (the
// newest undo step and the newest redo step, sharing one buffer); every step keeps the
// difference between its two states, so a state is rebuilt byte for byte from its neighbour's
// whenever an undo or a redo moves onto it. Where something changed the floor between two steps
// (the two states do not meet), the older step keeps its after-state whole.
#pragma once

#include <cstdint>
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
  // Recorded right above `older` (null when it is the first): called before `older` is compacted.
  virtual void Stack(StashCommand* older) { (void)older; }
  // The floor no longer stands at either of the step's states, and the step lies on the undo
  // stack (or on the redo stack when `undone`): it may shrink what it holds to what it needs
  // there with a neighbour's state to rebuild its own from.
  virtual void Compact(bool undone) { (void)undone; }
  // The floor stands at this step's after-state (atAfter) or before-state; `applied` (may be
  // null) is the step just applied or taken back on the other side of that state, which holds
  // it whole.
  virtual void Border(bool atAfter, const StashCommand* applied) {
    (void)atAfter;
    (void)applied;
  }
};

class FloorEditCommand final : public StashCommand {
 public:
  using ExecuteAction = std::function<void(const std::string& floorJson)>;
  // The digest of the floor a state was written from (two 64-bit lanes); none when unknown.
  struct StateDigest {
    uint64_t a = 0;
    uint64_t b = 0;
    bool operator==(const StateDigest&) const = default;
  };

  explicit FloorEditCommand(ExecuteAction executeAction) : executeAction(std::move(executeAction)) {}

  // Apply the after-state / the before-state (rebuilt from the other when not held whole), then
  // hold the applied state whole and the other as the difference; nothing without a text.
  void Do() override;
  void Undo() override;
  void Stack(StashCommand* older) override;
  // Holds neither state whole once the difference is known, but the one the step needs where
  // it lies (the after-state on the undo stack, the before-state on the redo stack) when the
  // neighbour there does not share it.
  void Compact(bool undone) override;
  void Border(bool atAfter, const StashCommand* applied) override;

  // The states, whole: held, or rebuilt from the other side's whole state (the one held, or the
  // one given); none when neither can be had.
  FloorStateText BeforeText() const { return BeforeTextFrom(floorJsonAfterCommandExecute); }
  FloorStateText AfterText() const { return AfterTextFrom(floorJsonBeforeCommandExecute); }
  FloorStateText BeforeTextFrom(const FloorStateText& after) const;
  FloorStateText AfterTextFrom(const FloorStateText& before) const;
  // Whether the difference of the two states is known, and the bytes it holds (0 when not).
  bool hasDifference() const { return difference_.has_value(); }
  size_t differenceBytes() const {
    return difference_ ? difference_->beforeMiddle.size() + difference_->afterMiddle.size() : 0;
  }

  // The whole states held (none when rebuilt on demand) and the digests of the floors they
  // were written from.
  FloorStateText floorJsonBeforeCommandExecute;
  FloorStateText floorJsonAfterCommandExecute;
  std::optional<StateDigest> beforeDigest;
  std::optional<StateDigest> afterDigest;
  ExecuteAction executeAction;

 private:
  // before = common[0, prefix) + beforeMiddle + common's last suffix bytes, and after alike.
  struct Difference {
    size_t prefix = 0;
    size_t suffix = 0;
    std::string beforeMiddle;
    std::string afterMiddle;
  };
  // Whether this step's before-state is the older neighbour's after-state (one buffer when
  // recorded), and its after-state the newer neighbour's before-state: only a state that meets
  // its neighbour's is let go, the neighbour giving it back.
  bool meetsOlder_ = false;
  bool meetsNewer_ = false;
  // Works the difference out while both states are held whole.
  void MakeDifference();
  void Apply(const FloorStateText& text) const {
    if (executeAction && text) executeAction(*text);
  }
  std::optional<Difference> difference_;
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
