/*
 * Turns each host alert into a call to the module's dialog, leaving out invisible widgets and
 * printing the text to the console as well.
 */
#include "desktop/fake_host_alerts.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "host/desktop/alert_api_editor.h"
#include "module/quill_module_scene.h"

namespace quill::desktop {

void PresentAlertsOn(AlertApiEditor& alerts, QuillModuleScene& module) {
  AlertApiEditor* host = &alerts;
  alerts.SetPresenter([host, &module](const AlertDialog& dialog) {
    std::printf("alert: %s\n", dialog.messageText.c_str());
    std::vector<SimpleAlertButton> buttons;
    for (size_t i = 0; i < dialog.widgets.size(); ++i) {
      if (!dialog.widgets[i].visible) continue;
      std::optional<engine::Color> colour;
      // Black is passed on as no colour at all.
      if (dialog.widgets[i].titleColor != engine::Color::black) colour = dialog.widgets[i].titleColor;
      const int64_t id = dialog.id;
      // The index counts hidden widgets too: with widget 0 hidden, the first button shown presses
      // 1. The id is copied because the press comes later.
      buttons.push_back({dialog.widgets[i].title, colour, [host, id, i] { host->Press(id, i); }});
    }
    // The host's text runs title and message together; on screen the message starts a line.
    const bool both = !dialog.title.empty() && !dialog.message.empty();
    module.ShowAlert(both ? dialog.title + "\n" + dialog.message : dialog.messageText, buttons);
  });
}

}  // namespace quill::desktop
