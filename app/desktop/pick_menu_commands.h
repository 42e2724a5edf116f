// The script's "pick" steps on the editor's pick menu:
//   pick target floor|decoration|device   choose the edit target
//   pick tab room|opening                  choose the floor target's tab
//   pick expand                            the expand toggle
//   pick theme light|dark                  the host's theme
//   pick tap NAME                          a short tap on the shown item NAME (the hint)
//   pick drag NAME X Z                     long press on NAME, drag to the plan point (X, Z), release
//   pick drag NAME wall|in ROOM            the same onto the middle of ROOM's first wall, or into it
//   pick saved ROOM                        the saved plan holds ROOM with its host ID, a door on one
//                                          of its walls and a sofa inside it (expectation)
#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace quill {
class AppController;
class Floor2DEditor;
}  // namespace quill

namespace quill::desktop {

// False for a step it does not know; a failed expectation sets `failed`.
bool PickMenuCommand(engine::Scene& scene, AppController& controller, const std::vector<std::string>& words, bool& failed);

}  // namespace quill::desktop
