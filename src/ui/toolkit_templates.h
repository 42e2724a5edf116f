// Templates of the popup, toast and layout pieces of the toolkit: "FullScreenButton",
// "LoadingToast", "EditorSimpleAlert", "SwitchFloorDeletePopup" and "CreateFloorEntryButton".
// RegisterUiTemplates registers them with the rest of the toolkit's templates.
#pragma once

namespace engine {
class TemplateRegistry;
}

namespace quill {

void RegisterPopupAndToastTemplates(engine::TemplateRegistry& registry);

// Sorting orders of the toolkit's roots that draw on their own canvas (made at the scene root):
// the text toast, the loading and result toasts, and the alert dialog above every toast. The
// module's canvas order (module/quill_module_scene.h) puts every other layer below them.
inline constexpr int kTextToastCanvasOrder = 900;
inline constexpr int kLoadingToastCanvasOrder = 1000;
inline constexpr int kAlertCanvasOrder = 1100;

}  // namespace quill
