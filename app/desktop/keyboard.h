// The desktop keyboard as the UI layer sees it: typed characters become UTF-8 text for the
// focused input field, and editing keys become UI keys (held keys repeat).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/widgets/ui_system.h"

namespace quill::desktop {

// The UTF-8 form of one typed character (GLFW hands over UTF-32); empty for control characters,
// surrogates and values beyond U+10FFFF, which are not text.
std::string TypedCharToUtf8(unsigned int codepoint);
// The UI key of a GLFW key code: Backspace, Delete, Left, Right, Home, End, Enter (either Enter
// key); none for every other key.
std::optional<engine::UiKey> UiKeyForGlfwKey(int key);
// The UI key a script names: backspace, delete, left, right, home, end, enter (any case).
std::optional<engine::UiKey> UiKeyForName(std::string_view name);

}  // namespace quill::desktop
