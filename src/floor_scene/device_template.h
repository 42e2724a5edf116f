// "DeviceTemplate": the device icon element with its hideable parts under one container.
#pragma once

#include "engine/assets/template_registry.h"

namespace quill {

void RegisterDeviceTemplate(engine::TemplateRegistry& registry);

}  // namespace quill
