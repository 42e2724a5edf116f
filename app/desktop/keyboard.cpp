#include "desktop/keyboard.h"

#include <GLFW/glfw3.h>

#include <cctype>

#include "engine/base/utf.h"

namespace quill::desktop {

// Gives an empty string for what can't be typed text: controls (0x1F is dropped, 0x20 kept; 0x7F
// to 0x9F dropped, 0xA0 kept), surrogate halves and values past the Unicode range. Others become
// one to four bytes, so U+00E9 gives C3 A9.
std::string TypedCharToUtf8(unsigned int codepoint) {
  const bool control = codepoint < 0x20 || (codepoint >= 0x7F && codepoint < 0xA0);
  const bool surrogate = codepoint >= 0xD800 && codepoint <= 0xDFFF;
  if (control || surrogate || codepoint > 0x10FFFF) return {};
  std::string out;
  engine::AppendUtf8(out, static_cast<char32_t>(codepoint));
  return out;
}

// Both Enter keys map to one UiKey; a key with no editing role here gives nullopt.
std::optional<engine::UiKey> UiKeyForGlfwKey(int key) {
  switch (key) {
    case GLFW_KEY_BACKSPACE: return engine::UiKey::Backspace;
    case GLFW_KEY_DELETE: return engine::UiKey::Delete;
    case GLFW_KEY_LEFT: return engine::UiKey::Left;
    case GLFW_KEY_RIGHT: return engine::UiKey::Right;
    case GLFW_KEY_HOME: return engine::UiKey::Home;
    case GLFW_KEY_END: return engine::UiKey::End;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: return engine::UiKey::Enter;
    default: return std::nullopt;
  }
}

std::optional<engine::UiKey> UiKeyForName(std::string_view name) {
  std::string lower(name);
  // The cast to unsigned char matters because std::tolower is undefined for negative values, which
  // a plain char can hold for non-ASCII bytes.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "backspace") return engine::UiKey::Backspace;
  if (lower == "delete") return engine::UiKey::Delete;
  if (lower == "left") return engine::UiKey::Left;
  if (lower == "right") return engine::UiKey::Right;
  if (lower == "home") return engine::UiKey::Home;
  if (lower == "end") return engine::UiKey::End;
  if (lower == "enter") return engine::UiKey::Enter;
  return std::nullopt;
}

}  // namespace quill::desktop
