// Automation scripts for quill-desktop: one step per line.
//
//   tap X Y                      a finger down and up at the point
//   drag X1 Y1 X2 Y2 [SECONDS]   a finger down at the first point, moved to the second over the
//                                time (default 0.3 s), lifted there
//   hold X Y SECONDS             a finger down at the point, kept still for the time, lifted
//   pinch X Y FACTOR             two fingers about the point, their spread scaled by the factor
//                                over 0.3 s, lifted
//   wait SECONDS                 frames for that long
//   shot NAME                    a screenshot NAME.png
//   back                         the host's Back (Escape in the window)
//   type TEXT                    the rest of the line typed into the focused input field
//   key NAME                     an editing key: backspace, delete, left, right, home, end, enter
//   anything else                the words go to the page shown (see pages.h), which may know them
//
// Points are screen pixels from the bottom-left corner. Blank lines and lines starting '#' are
// ignored; a line that does not parse is logged with its number and skipped.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/math.h"

namespace engine {
class ScriptedFingers;
enum class UiKey;
}

namespace quill::desktop {

struct ScriptStep {
  enum class Kind { Tap, Drag, Hold, Pinch, Wait, Shot, Back, Type, Key, Command };
  Kind kind = Kind::Wait;
  engine::Vector2 from, to;
  float seconds = 0;
  float factor = 1;  // Pinch
  std::string name;  // Shot: the picture's name; Type: the text
  engine::UiKey key{};
  std::vector<std::string> words;  // Command: the line's words, verb first
  int line = 0;
};

std::vector<ScriptStep> ParseScript(std::string_view text, std::string_view label);

// Plays steps against scripted fingers; `frame` steps one frame of `dt`, `shot` writes a picture.
struct ScriptHooks {
  std::function<void()> frame;
  std::function<void(const std::string& name)> shot;
  std::function<void()> back;
  // Typed text and editing keys for the focused input field; each is followed by a frame.
  std::function<void(const std::string& utf8)> type;
  std::function<void(engine::UiKey key)> key;
  // A Command step; false when nothing knows it (the step is then logged and skipped).
  std::function<bool(const std::vector<std::string>& words)> command;
};
// Returns the number of frames stepped.
int PlayScript(const std::vector<ScriptStep>& steps, engine::ScriptedFingers& fingers, const ScriptHooks& hooks,
               float dt);

}  // namespace quill::desktop
