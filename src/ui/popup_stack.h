// The popups of one layer (a screen canvas) as a stack: the one shown last is drawn on top (the
// popup base moves it and its dim there, and the full-screen containers between it and its
// canvas), and only the top dim background of the layer is tinted, so stacked popups never darken
// the screen twice. Main thread only.
#pragma once

namespace engine {
class SceneObject;
}

namespace quill {

class BasePopupControl;

// The popup with a shown dim background drawn on top under `layer` (a canvas root), or null.
BasePopupControl* TopShowingPopupIn(engine::SceneObject& layer);

// Tints the top shown dim background of the canvas of `anyObject` (its theme's black at 40 % or
// 64 %); the other tinted dims of that canvas turn clear and still catch taps.
void RefreshPopupDims(engine::SceneObject& anyObject);

}  // namespace quill
