// The floor texts of undo steps, written as seldom as the floor allows: a step's after-state is
// usually the next step's before-state, and then it is neither written nor held twice.
#pragma once

#include "store/stash_command.h"

namespace quill {

class FloorModel;

// Sets the before-state of a step opened now: the newest undo step's after-state when the floor
// still has the digest of the floor that text was written from (nothing changed it since: the
// usual case after a recorded step, an undo or a redo), else a fresh write.
void SetBeforeState(FloorEditCommand& command, const FloorModel& floor, const StashCommandManager* manager);

// Sets the step's after-state from the floor (sharing the before-state's buffer when the two
// are equal) and keeps the digest of the floor it was written from.
void SetAfterState(FloorEditCommand& command, const FloorModel& floor);

}  // namespace quill
