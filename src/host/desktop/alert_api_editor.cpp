/*
 * Keeps desktop alerts as records in a list instead of native dialogs. Showing an alert builds its
 * record, stores it under the mutex and then notifies the two callbacks; Press removes the record
 * and runs the chosen button's action. Callbacks and actions run with the mutex released, so they
 * may call back into this object.
 */
#include "host/desktop/alert_api_editor.h"

#include <algorithm>
#include <stdexcept>

namespace quill::desktop {

void AlertApiEditor::ShowAlertMessage(const std::string& title, const std::string& message) {
  ShowAlertMessage(title, message, {NativeAlert::AlertButton("Ok", nullptr, IOSButtonStyle::Default)});
}

void AlertApiEditor::ShowAlertMessage(const std::string& title, const std::string& message,
                                      const std::vector<NativeAlert::AlertButton>& buttons) {
  // Checked before anything is stored, so a refused alert uses up no id and reaches no callback.
  if (buttons.size() > kMaxButtons) throw std::invalid_argument("Alert不支持大于2个按钮");
  Open open;
  AlertDialog& dialog = open.dialog;
  dialog.title = title;
  dialog.message = message;
  // Joined without a separator: "Save" and "Failed" give "SaveFailed".
  dialog.messageText = title + message;
  for (size_t i = 0; i < dialog.widgets.size(); ++i) {
    // With one button, widget 0 is filled and widget 1 keeps visible false.
    if (i >= buttons.size()) continue;  // hidden
    dialog.widgets[i].visible = true;
    dialog.widgets[i].title = buttons[i].Title;
    if (buttons[i].Style == IOSButtonStyle::Destructive) dialog.widgets[i].titleColor = engine::Color{1, 0, 0, 1};
  }
  for (const auto& button : buttons) dialog.buttonTitles.push_back(button.Title);
  open.buttons = buttons;

  std::function<void(const AlertDialog&)> onShown, presenter;
  {
    std::lock_guard lock(mutex_);
    dialog.id = nextId_++;
    // Stored before the callbacks run, so a presenter can call Press with this id straight away.
    open_.push_back(open);
    // Copied under the lock, so a setter on another thread cannot replace a callback while it
    // runs.
    onShown = onShown_;
    presenter = presenter_;
  }
  if (onShown) onShown(open.dialog);
  if (presenter) presenter(open.dialog);
}

std::vector<AlertDialog> AlertApiEditor::OpenAlerts() const {
  std::lock_guard lock(mutex_);
  std::vector<AlertDialog> dialogs;
  for (const Open& open : open_) dialogs.push_back(open.dialog);
  return dialogs;
}

std::optional<AlertDialog> AlertApiEditor::Latest() const {
  std::lock_guard lock(mutex_);
  if (open_.empty()) return std::nullopt;
  return open_.back().dialog;
}

bool AlertApiEditor::Press(int64_t alertId, size_t buttonIndex) {
  std::function<void()> action;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.dialog.id == alertId; });
    // Ids only count up, so a second press on a closed dialog finds nothing and returns false.
    if (it == open_.end() || buttonIndex >= it->buttons.size()) return false;
    // Copied before the erase, which destroys the stored button.
    action = it->buttons[buttonIndex].Callback;
    open_.erase(it);  // the click hides and destroys the dialog
  }
  if (action) action();  // outside the lock: the action may show another alert
  return true;
}

void AlertApiEditor::SetPresenter(std::function<void(const AlertDialog&)> presenter) {
  std::lock_guard lock(mutex_);
  presenter_ = std::move(presenter);
}

void AlertApiEditor::SetOnShown(std::function<void(const AlertDialog&)> onShown) {
  std::lock_guard lock(mutex_);
  onShown_ = std::move(onShown);
}

}  // namespace quill::desktop
