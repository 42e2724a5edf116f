/*
 * Edits a text by code points: input and keys decode the UTF-8 string, change it at the caret and
 * pass the result to Set, which applies the limit, refreshes the visible components and then
 * raises onValueChanged. Focus follows the UiSystem's selection, and focused_ makes sure each edit
 * ends with a single onEndEdit. Typing and keys do nothing without focus.
 */
#include "engine/widgets/input_field.h"

#include <algorithm>

#include "engine/base/utf.h"

namespace engine {

void InputField::Set(std::string text, bool notify) {
  std::u32string cps = DecodeUtf8(text);
  if (characterLimit_ > 0 && cps.size() > static_cast<size_t>(characterLimit_)) {
    cps.resize(static_cast<size_t>(characterLimit_));
    text = EncodeUtf8(cps);
  }
  // Runs before the equality check and only ever lowers the caret. Callers that insert or erase
  // set caret_ first, and this keeps their position.
  caret_ = std::min(caret_, static_cast<int>(cps.size()));
  if (text == text_) return;
  text_ = std::move(text);
  Show();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
  // Storing the same text again is what applies the new limit to it.
  characterLimit_ = std::max(0, limit);
  SetTextWithoutNotify(text_);
}

void InputField::SetCaretPosition(int position) {
  caret_ = std::clamp(position, 0, static_cast<int>(DecodeUtf8(text_).size()));
}

void InputField::Show() {
  if (Text* t = textComponent.get()) {
    t->richText = false;
    t->SetText(text_);
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  Show();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

// An unselected field only asks for the selection; OnSelect then calls back here and takes the
// focus. That needs selected() to return this object by the time OnSelect runs.
void InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (UiSystem::Of(scene()).selected() != &gameObject()) {
    UiSystem::Of(scene()).SetSelected(&gameObject());  // calls OnSelect, which focuses
    return;
  }
  if (focused_) return;
  focused_ = true;
  caret_ = static_cast<int>(DecodeUtf8(text_).size());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a handler that deselects or disables the field cannot raise
  // onEndEdit twice.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  ActivateInputField();
}

void InputField::OnDeselect() {
  DeactivateInputField();
  Selectable::OnDeselect();
}

void InputField::OnTextInput(std::string_view utf8) {
  if (!focused_ || !IsInteractable()) return;
  std::u32string cps = DecodeUtf8(text_);
  std::u32string add;
  for (char32_t c : DecodeUtf8(utf8)) {
    // Dropping the carriage return turns a pasted CRLF into one newline. Filtering comes before
    // the limit, so dropped characters use up no room.
    if (c == '\r') continue;
    if (c == '\n' && lineType == LineType::SingleLine) continue;
    if (c < 0x20 && c != '\n' && c != '\t') continue;
    add += c;
  }
  if (characterLimit_ > 0) {
    // With limit 5, text "abc", caret 1 and input "wxyz", room is 2: the text becomes "awxbc" and
    // the caret 3.
    const size_t room = cps.size() >= static_cast<size_t>(characterLimit_) ? 0 : characterLimit_ - cps.size();
    if (add.size() > room) add.resize(room);
  }
  if (add.empty()) return;
  const auto at = static_cast<size_t>(std::clamp(caret_, 0, static_cast<int>(cps.size())));
  cps.insert(at, add);
  caret_ = static_cast<int>(at + add.size());
  SetText(EncodeUtf8(cps));
}

void InputField::OnKey(UiKey key) {
  if (!focused_) return;
  std::u32string cps = DecodeUtf8(text_);
  const int length = static_cast<int>(cps.size());
  caret_ = std::clamp(caret_, 0, length);
  switch (key) {
    case UiKey::Backspace:
      if (caret_ == 0 || !IsInteractable()) return;
      cps.erase(static_cast<size_t>(caret_ - 1), 1);
      // Moved before SetText, so onValueChanged handlers already see the new caret.
      --caret_;
      SetText(EncodeUtf8(cps));
      return;
    case UiKey::Delete:
      if (caret_ >= length || !IsInteractable()) return;
      cps.erase(static_cast<size_t>(caret_), 1);
      SetText(EncodeUtf8(cps));
      return;
    case UiKey::Left: caret_ = std::max(0, caret_ - 1); return;
    case UiKey::Right: caret_ = std::min(length, caret_ + 1); return;
    case UiKey::Home: caret_ = 0; return;
    case UiKey::End: caret_ = length; return;
    case UiKey::Enter:
      if (lineType == LineType::MultiLine) {
        OnTextInput("\n");
        return;
      }
      [[fallthrough]];
    case UiKey::Escape:
      DeactivateInputField();
      // An onEndEdit handler may have selected something else; the check leaves that selection
      // alone.
      if (UiSystem::Of(scene()).selected() == &gameObject()) UiSystem::Of(scene()).SetSelected(nullptr);
      return;
  }
}

}  // namespace engine
