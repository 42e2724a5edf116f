// The 3D furniture templates, one per catalogue prefab ID ("decorationBabyCrib" ...
// "decorationVerticalAirConditioner"): each root carries a DecorationElement and a BoxCollider of
// the piece's real size standing on y = 0, with the model under the child "modelTransform".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/template_registry.h"
#include "engine/scene/math.h"

namespace quill {

void RegisterFurnitureTemplates(engine::TemplateRegistry& registry);
// The registered prefab IDs, in catalogue order.
const std::vector<std::string>& FurnitureKinds();
// A kind's real size (width x, height y, depth z); zero for an unknown ID.
engine::Vector3 FurnitureSize(std::string_view prefabID);

}  // namespace quill
