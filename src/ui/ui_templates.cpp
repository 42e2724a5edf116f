/*
 * Runs both registration functions on one registry, controls first, so a name in both keeps the
 * popup template.
 */
#include "ui/ui_templates.h"

#include "engine/assets/template_registry.h"
#include "ui/control_templates.h"
#include "ui/toolkit_templates.h"

namespace quill {

void RegisterUiTemplates(engine::TemplateRegistry& registry) {
  RegisterControlTemplates(registry);
  RegisterPopupAndToastTemplates(registry);
}

}  // namespace quill
