// The script's check of what the pick menu's drops left in the saved plan (the drops themselves
// are a finger's: "tapui NAME" on the menu's tabs and items, "longdrag NAME X Y" out of it):
//   pick saved ROOM                        the saved plan holds ROOM with its host ID, a door on one
//                                          of its walls and a sofa inside it (expectation)
#pragma once

#include <string>
#include <vector>

namespace quill {
class AppController;
}  // namespace quill

namespace quill::desktop {

// False for a step it does not know; a failed expectation sets `failed`.
bool PickMenuCommand(AppController& controller, const std::vector<std::string>& words, bool& failed);

}  // namespace quill::desktop
