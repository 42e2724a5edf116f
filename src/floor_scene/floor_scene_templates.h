// The floor scene's object templates, built in code and registered by name:
//   "RoomLengthHintView"               a floor size hint (RoomLengthHintView)
//   "WallLengthHintView"               a wall or part length hint (WallLengthHintView)
//   "DecorationSelectBoxLeftTemplate"  the furniture frame (DecorationSelectBox): handles, touch
//                                      boxes, width and depth hints, front arrow, corner markers
//                                      "lt", "lb", "rt", "rb"
// Sizes of handles, arrow and numbers are screen pixels at zoom 1 (through the registered
// IPlanController; 0.01 world units a pixel without one). Colours as the plan's style: lines and
// numbers in the text colour, the frame and its handles in the accent colour.
#pragma once

#include "engine/assets/template_registry.h"
#include "engine/scene/math.h"

namespace quill {

inline constexpr uint32_t kPlanTextColor = 0x1D2529;
inline constexpr uint32_t kPlanAccentColor = 0x0088E3;

void RegisterFloorSceneTemplates(engine::TemplateRegistry& registry);

}  // namespace quill
