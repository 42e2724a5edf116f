// The door and window templates, registered by name:
//   2D plan symbols (an OpeningElement each): "single_door_2d_template", "double_door_2d_template",
//   "sliding_door_2d_template", "archway_2d_template", "bay_window_2d_template",
//   "blinds_2d_template", "casement_window_2d_template" and the shared "OpeningWindowTemplate";
//   3D models by catalogue ID: "single_door", "double_door", "archway", "sliding_door",
//   "floor_to_ceiling_window", "casement_window", "blinds", "bay_window", each with the parts
//   "left", "middle" and "right" across its width ("left" at +x), standing on y = 0 centred on
//   the opening; SingleDoor on single_door, blinds and archway, DoubleDoor on double_door.
#pragma once

#include "engine/assets/template_registry.h"

namespace quill {

void RegisterOpeningTemplates(engine::TemplateRegistry& registry);

}  // namespace quill
