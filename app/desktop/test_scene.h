// What quill-desktop shows until the app controller exists: a small furnished room in 3D (floor,
// see-through walls, furniture boxes, a lamp, the sun with shadows, a dashed hidden-wall line, a
// room title) and a screen-space title bar. One finger drags the view round; two fingers pinch to
// zoom. A tap on the screen is logged with its point.
#pragma once

#include <vector>

#include "engine/render/ui_draw_list.h"
#include "engine/scene/scene.h"

namespace engine {
class Archive;
}

namespace quill::desktop {

struct TestScene {
  std::vector<engine::UiCanvasDraw> ui;
};

// Builds the scene into `scene`; materials and the title-bar icon come from `archive` when given
// (the built bundle), else plain stand-ins.
TestScene BuildTestScene(engine::Scene& scene, engine::Archive* archive);

}  // namespace quill::desktop
