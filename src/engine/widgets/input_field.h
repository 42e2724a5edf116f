// A one- or multi-line text entry.
//
// Pressing it selects it, and selection gives it the keyboard focus; typed text (the desktop
// keyboard through UiSystem::TypeText / PressKey) is inserted at the caret. Losing the selection,
// Enter on a single line, or Escape ends the edit and raises onEndEdit with the text.
// Lengths and the caret count Unicode code points.
#pragma once

#include <string>
#include <string_view>

#include "engine/widgets/selectable.h"
#include "engine/widgets/ui_system.h"

namespace engine {

class InputField : public Selectable, public IKeyboardTarget {
 public:
  enum class LineType { SingleLine, MultiLine };

  const std::string& text() const { return text_; }
  // Cut to the character limit; raises onValueChanged when the text changes.
  void SetText(std::string text) { Set(std::move(text), true); }
  void SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }
  // 0: no limit. Setting it cuts a longer text (without notice).
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  LineType lineType = LineType::SingleLine;

  // Shows the text (rich tags off); may be null.
  Ref<Text> textComponent;
  // Shown while the text is empty; may be null.
  Ref<Graphic> placeholder;

  bool isFocused() const { return focused_; }
  int caretPosition() const { return caret_; }
  // Clamped into 0..length.
  void SetCaretPosition(int position);
  // Takes the focus (and the selection), caret at the end. Ignored when not interactable.
  void ActivateInputField();
  // Ends the edit: onEndEdit with the text when it had the focus.
  void DeactivateInputField();

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(std::string_view utf8) override;
  void OnKey(UiKey key) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Set(std::string text, bool notify);
  void Show();
  std::string text_;
  int characterLimit_ = 0;
  int caret_ = 0;
  bool focused_ = false;
};

}  // namespace engine
