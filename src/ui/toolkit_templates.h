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

// Looks of the templates (STYLE.md), shared with the desktop gallery.
namespace toolkit_style {
inline constexpr int kTextColor = 0x1D2529;
inline constexpr int kSurfaceLight = 0xFFFFFF;
inline constexpr int kSurfaceDark = 0x1E2124;
inline constexpr int kGroupedLight = 0xF4F5F7;
inline constexpr int kGroupedDark = 0x121416;
inline constexpr int kDangerLight = 0xE5484D;
inline constexpr int kAccent = 0x0088E3;
inline constexpr float kCardRadius = 36;
inline constexpr float kButtonHeight = 132;
}  // namespace toolkit_style

}  // namespace quill
