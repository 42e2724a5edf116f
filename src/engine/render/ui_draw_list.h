// What the UI pass draws: the widget layer turns its canvases into these lists each frame and
// hands them to SceneRenderer::SetUiSource. The renderer knows nothing of widgets.
//
// A canvas is drawn after the scene: a screen-space canvas over everything, after the last
// camera, with its items' transforms mapping local units to screen pixels (from the bottom-left
// corner, z ignored); a world-space canvas right after the transparent pass of its camera (or of
// every camera when none is named), with transforms to world space, depth-tested against the
// scene but not writing depth. Canvases draw in increasing sortOrder, items in list order
// (painter's order, later on top). Both sides of every item are drawn.
#pragma once

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "engine/scene/camera.h"
#include "engine/scene/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/renderers.h"
#include "engine/scene/texture.h"

namespace engine {

// A textured, tinted rectangle in the item's local plane (z = 0). A null texture draws the
// colour alone. Nine-slice images are several quads.
struct UiQuad {
  Vector2 min, max;
  Vector2 uvMin{0, 0}, uvMax{1, 1};
  std::shared_ptr<Texture> texture;
  Color color = Color::white;
};

// Text laid out in `box` (local units): font size is the em height in local units; `anchor`
// places the text block inside the box (UpperLeft: at its top-left corner) and aligns its lines;
// with `wrap` lines break to the box's width. Runs carry their colours (see ParseRichText).
struct UiText {
  std::vector<TextRun> runs;
  float fontSize = 40;
  Rect box;
  TextAnchor anchor = TextAnchor::UpperLeft;
  bool wrap = false;
  float lineSpacing = 1;
};

struct UiDrawItem {
  Matrix4x4 localToCanvas;             // to screen pixels or to world space, as the canvas draws
  std::variant<UiQuad, UiText> shape;
  float alpha = 1;                     // canvas-group alpha, multiplied into every colour
  std::optional<Rect> clip;            // scroll viewports: screen pixels outside are not drawn
};

struct UiCanvasDraw {
  bool worldSpace = false;
  Ref<Camera> camera;                  // world space: the camera that draws it (null: every camera)
  int sortOrder = 0;
  std::vector<UiDrawItem> items;
};

}  // namespace engine
