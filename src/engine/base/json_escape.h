// The text reader's one-letter escapes, shared by the parse-tree reader and the record reader.
#pragma once

namespace engine::json::detail {

// The character the escape "\LETTER" stands for; false for 'u' (four hex digits follow) and for a
// letter JSON does not know.
inline bool OneLetterEscape(char letter, char& plain) {
  switch (letter) {
    case '"': plain = '"'; return true;
    case '\\': plain = '\\'; return true;
    case '/': plain = '/'; return true;
    case 'b': plain = '\b'; return true;
    case 'f': plain = '\f'; return true;
    case 'n': plain = '\n'; return true;
    case 'r': plain = '\r'; return true;
    case 't': plain = '\t'; return true;
    default: return false;
  }
}

}  // namespace engine::json::detail
