// Automation scripts for quill-desktop: one step per line.
//
//   tap X Y                      a finger down and up at the point
//   drag X1 Y1 X2 Y2 [SECONDS]   a finger down at the first point, moved to the second over the
//                                time (default 0.3 s), lifted there
//   hold X Y SECONDS             a finger down at the point, kept still for the time, lifted
//   longdrag X1 Y1 X2 Y2 [SECONDS [HOLD]]
//   longdrag NAME X2 Y2 [SECONDS [HOLD]]
//                                a long press then a drag: a finger down at the first point (or
//                                on the control NAME, as tapui finds it), kept still HOLD seconds
//                                (default 0.5: past every long-press time), moved to the second
//                                point over SECONDS (default 0.5), lifted there
//   down X Y                     a finger put down at the point and kept down
//   move X Y [SECONDS]           that finger moved to the point over the time (default 0.3 s)
//   up                           that finger lifted
//   tapui NAME                   a finger's tap on the centre of the control NAME (an object's
//                                name, or the label it shows; see finger_taps.h); the run stops
//                                with status 1 when no finger could reach it, naming why
//   pinch X Y FACTOR             two fingers about the point, their spread scaled by the factor
//                                over 0.3 s, lifted
//   wait SECONDS                 frames for that long
//   shot NAME                    a screenshot NAME.png
//   back                         the host's Back (Escape in the window)
//   type TEXT                    the rest of the line typed into the focused input field
//   key NAME                     an editing key: backspace, delete, left, right, home, end, enter
//   anything else                the words go to the page shown (see pages.h), which may know them
//
// Points are screen pixels from the bottom-left corner, or, in tap, drag, hold, down and move,
// "plan X Z": the point X, Z (metres) of the plan the editor shows, where it draws on the screen
// when the step starts (the run stops with status 1 when no plan shows). Blank lines and lines starting '#' are
// ignored. A line that does not parse is an error with its number, and so is, when the script
// plays, a step nothing knows: either stops the run with status 2.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/finger_taps.h"
#include "engine/scene/math.h"

namespace engine {
class ScriptedFingers;
enum class UiKey;
}

namespace quill::desktop {

struct ScriptStep {
  enum class Kind { Tap, Drag, Hold, LongDrag, Down, Move, Up, TapUi, Pinch, Wait, Shot, Back, Type, Key, Command };
  Kind kind = Kind::Wait;
  engine::Vector2 from, to;
  bool fromPlan = false, toPlan = false;  // the point is in metres on the plan shown ("plan X Z")
  float seconds = 0;
  float hold = 0;    // LongDrag: the still press before the move
  float factor = 1;  // Pinch
  std::string name;  // Shot: the picture's name; Type: the text; TapUi, LongDrag: the control
  engine::UiKey key{};
  std::vector<std::string> words;  // Command: the line's words, verb first
  int line = 0;
};

struct ScriptError {
  int line = 0;
  std::string message;  // "cannot read \"LINE\""
};
struct ParsedScript {
  std::vector<ScriptStep> steps;  // the lines that parse
  std::vector<ScriptError> errors;
};
ParsedScript ParseScript(std::string_view text);

// Plays steps against scripted fingers; `frame` steps one frame of `dt`, `shot` writes a picture.
struct ScriptHooks {
  std::function<void()> frame;
  std::function<void(const std::string& name)> shot;
  std::function<void()> back;
  // Typed text and editing keys for the focused input field; each is followed by a frame.
  std::function<void(const std::string& utf8)> type;
  std::function<void(engine::UiKey key)> key;
  // A Command step; false when nothing knows it (the run then stops with status 2). A step that
  // names a point to tap (the page's "taproom NAME" and the like) leaves it for `commandTap`.
  std::function<bool(const std::vector<std::string>& words)> command;
  std::function<std::optional<engine::Vector2>()> commandTap;
  // Where a finger reaches the control of that name now (FindFingerTarget on the scene shown).
  std::function<FingerTarget(const std::string& name)> locate;
  // The screen point where the plan shown now draws a plan point (metres), or none.
  std::function<std::optional<engine::Vector2>(engine::Vector2 metres)> planPoint;
};

struct ScriptOutcome {
  int frames = 0;  // frames stepped
  // 0: every step played; 1: a finger step found no way to its control; 2: a step nothing knows.
  int status = 0;
  int line = 0;         // the step that stopped the run
  std::string message;  // why, naming the step
};
// Plays the steps in order until one stops the run.
ScriptOutcome PlayScript(const std::vector<ScriptStep>& steps, engine::ScriptedFingers& fingers,
                         const ScriptHooks& hooks, float dt);

}  // namespace quill::desktop
