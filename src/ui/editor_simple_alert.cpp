/*
 * Makes a dialog from its template, fills in the message and buttons, wires the clicks and shows
 * it. Button widgets and requested buttons are matched by index. The click handlers keep a Ref to
 * the dialog and look it up again when clicked, since the dialog may be gone by then.
 */
#include "ui/editor_simple_alert.h"

#include "resources/resource_getter.h"
#include "ui/scene_object_extensions.h"
#include "ui/themed_controls.h"

namespace quill {

EditorSimpleAlert* ShowEditorSimpleAlert(engine::Scene& scene, const std::string& message,
                                         const std::vector<SimpleAlertButton>& buttons) {
  engine::SceneObject* object = InstantiateTemplate(ResourceGetter::EditorSimpleAlert().Load(), scene, nullptr);
  if (!object) return nullptr;
  auto* alert = object->GetComponentOfKind<EditorSimpleAlert>();
  if (!alert) {
    SceneObjectExtensions::DestroyUniversal(object);
    return nullptr;
  }
  if (engine::Text* text = alert->messageText.get()) {
    text->richText = false;
    text->SetText(message);
  }
  engine::Ref<EditorSimpleAlert> self(alert);
  for (size_t i = 0; i < alert->buttons.size(); ++i) {
    engine::Button* button = alert->buttons[i].get();
    if (!button) continue;
    // The loop runs over the template's widgets. With two widgets and one requested button, the
    // widget at index 1 is hidden; requested buttons beyond the last widget are ignored.
    if (i >= buttons.size()) {
      button->gameObject().SetActive(false);
      continue;
    }
    button->gameObject().SetActive(true);
    if (auto* title = button->gameObject().GetComponentInChildren<engine::Text>(true)) {
      title->richText = false;
      title->SetText(buttons[i].title);
      if (buttons[i].titleColor) {
        title->SetColor(*buttons[i].titleColor);
        // The given colour holds in both themes.
        if (auto* mgr = alert->gameObject().GetComponent<GraphicColorMgr>())
          for (auto& entry : mgr->darkColors)
            if (entry.graphic.get() == title) entry.color = *buttons[i].titleColor;
      }
    }
    // Copied into the handler, because `buttons` belongs to the caller and may not outlive this
    // call.
    std::function<void()> action = buttons[i].onClick;
    button->onClick.Add([self, action] {
      EditorSimpleAlert* dialog = self.get();
      if (!dialog || dialog->gameObject().destroyPending()) return;  // a second click in the same frame
      dialog->Hide(false);
      SceneObjectExtensions::DestroyUniversal(&dialog->gameObject());
      // Runs last, so an action that opens another dialog does so with this one already hidden.
      if (action) action();
    });
  }
  alert->Show(false);
  return alert;
}

}  // namespace quill
