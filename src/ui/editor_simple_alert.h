// The simple in-app alert dialog: a popup with a message and up to two buttons. The desktop fake
// host's alert service fills and shows it; it has no behaviour beyond the popup base.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/selectable.h"
#include "ui/base_popup_control.h"

namespace quill {

class EditorSimpleAlert : public BasePopupControl {
 public:
  std::vector<engine::Ref<engine::Button>> buttons;
  engine::Ref<engine::Text> messageText;
};

// One button of a dialog to show: its title, the title's colour (none: the template's themed
// text colour) and what a click does.
struct SimpleAlertButton {
  std::string title;
  std::optional<engine::Color> titleColor;
  std::function<void()> onClick;
};

// Instantiates "EditorSimpleAlert" at the scene root with `message` (shown as written, no rich-text
// tags) and shows it without animation. Button widgets beyond `buttons` are hidden; a click runs
// the button's action after hiding the dialog without animation and destroying it. Null, after
// the archive's log line, when the template is missing.
EditorSimpleAlert* ShowEditorSimpleAlert(engine::Scene& scene, const std::string& message,
                                         const std::vector<SimpleAlertButton>& buttons);

}  // namespace quill
