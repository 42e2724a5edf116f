// The desktop alert service: the host's alert as an in-app dialog of a message and two button
// widgets. Until the dialog template exists the dialog is kept as plain state: each open alert is
// recorded (its message text and what each button widget shows), and a test or the desktop
// program presses a button with Press().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/math.h"
#include "host/multi_platform_api.h"

namespace quill::desktop {

// What one open alert dialog shows.
struct AlertDialog {
  struct ButtonWidget {
    bool visible = false;
    std::string title;
    engine::Color titleColor = engine::Color::black;  // red (1, 0, 0, 1) for a Destructive button
  };
  int64_t id = 0;
  std::string title;        // as given
  std::string message;      // as given
  std::string messageText;  // the dialog's text: title directly followed by message
  std::array<ButtonWidget, 2> widgets;
  std::vector<std::string> buttonTitles;  // the given buttons, in order
};

class AlertApiEditor final : public MultiPlatformApi::AlertApi {
 public:
  static constexpr size_t kMaxButtons = 2;

  // One button "Ok", style Default, no action.
  void ShowAlertMessage(const std::string& title, const std::string& message) override;
  // More than two buttons is a programming error: throws std::invalid_argument with the message
  // "Alert不支持大于2个按钮" and shows nothing.
  void ShowAlertMessage(const std::string& title, const std::string& message,
                        const std::vector<NativeAlert::AlertButton>& buttons) override;

  // Open dialogs, oldest first.
  std::vector<AlertDialog> OpenAlerts() const;
  // The newest open dialog; none when no alert is open.
  std::optional<AlertDialog> Latest() const;

  // Presses button `buttonIndex` of dialog `alertId` (main thread): the button's action runs (when
  // it has one) and the dialog closes. False, and nothing happens, for an unknown dialog or a
  // hidden button.
  bool Press(int64_t alertId, size_t buttonIndex);

  // Called (on the showing thread) with every dialog as it opens: the desktop program prints it.
  void SetOnShown(std::function<void(const AlertDialog&)> onShown);
  // Shows each dialog as it opens, after onShown (the toolkit's EditorSimpleAlert on the desktop);
  // the shown dialog calls Press when one of its buttons is clicked. Null: the dialogs stay plain
  // state.
  void SetPresenter(std::function<void(const AlertDialog&)> presenter);

 private:
  struct Open {
    AlertDialog dialog;
    std::vector<NativeAlert::AlertButton> buttons;
  };
  mutable std::mutex mutex_;
  std::vector<Open> open_;
  int64_t nextId_ = 1;
  std::function<void(const AlertDialog&)> onShown_;
  std::function<void(const AlertDialog&)> presenter_;
};

}  // namespace quill::desktop
