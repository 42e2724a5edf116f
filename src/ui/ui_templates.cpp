#include "ui/ui_templates.h"

#include "engine/assets/template_registry.h"

namespace quill {

void RegisterUiTemplates(engine::TemplateRegistry& registry) {
  (void)registry;
}

}  // namespace quill
