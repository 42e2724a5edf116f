// The guide-line template the controller draws its snapping guides with.
#pragma once

#include "engine/assets/template_registry.h"

namespace quill {

// "AdsorbingLineObject": one object with an unlit line renderer of its own material.
void RegisterAppControllerTemplates(engine::TemplateRegistry& registry);

}  // namespace quill
