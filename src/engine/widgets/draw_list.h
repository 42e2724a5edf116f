// Turns the UI layer's canvases into the renderer's UI draw lists (engine/render/ui_draw_list.h).
//
// Wiring, once per renderer:
//   renderer.SetUiSource(engine::BuildUiDrawList);
//   renderer.groupAlpha = engine::GroupAlpha;   // canvas groups also dim sprites and lines
//
// Per canvas in draw order, the active graphics back to front: images as quads (sliced: nine,
// tiled: one per tile up to kMaxTiles, filled: cut to the fill), rounded corners as a masked copy
// of the texture, texts as runs already wrapped and truncated the way the layout measured them.
// Fully transparent graphics are left out. The focused input field's caret comes last: a 2-unit
// bar in its text's colour (steady, no blinking).
#pragma once

#include <vector>

#include "engine/render/ui_draw_list.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"

namespace engine {

inline constexpr int kMaxTiles = 1024;

// Replaces `out` with the draw lists of `scene`'s UI layer.
void BuildUiDrawList(Scene& scene, std::vector<UiCanvasDraw>& out);

// The items of one graphic (appended to `out`).
void AppendDrawItems(const Graphic& graphic, std::vector<UiDrawItem>& out);

}  // namespace engine
