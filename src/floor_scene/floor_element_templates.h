// The room and wall element templates, built in code:
//   "RoomTemplate"  a room (RoomController) with its title canvas "RoomTitleCanvas" (a text lying
//                   on the plan) and the wall template as its wall segment template
//   "WallTemplate"  a wall: "PanIconCanvas" (the drag icon), "BreakpointCanvas" with the split
//                   menu "BreakPointMenuController", "WallLengthHintView"; the split's
//                   "BreakpointLengthHintView1" and "BreakpointLengthHintView2" come on its
//                   first split
// The length hints come from the registry's "WallLengthHintView" template.
#pragma once

#include "engine/assets/template_registry.h"

namespace quill {

void RegisterFloorElementTemplates(engine::TemplateRegistry& registry);

}  // namespace quill
