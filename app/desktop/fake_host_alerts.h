// The fake host's alerts, drawn as the module's alert dialog: each alert the desktop host opens
// shows on the module scene, and a press on one of its buttons goes back to the host.
#pragma once

namespace quill {
class QuillModuleScene;
}

namespace quill::desktop {

class AlertApiEditor;

// Until the presenter is cleared (AlertApiEditor::SetPresenter(nullptr)), which must happen
// before `module` goes.
void PresentAlertsOn(AlertApiEditor& alerts, QuillModuleScene& module);

}  // namespace quill::desktop
