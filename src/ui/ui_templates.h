// The UI toolkit's object templates, registered by name.
#pragma once

namespace engine {
class TemplateRegistry;
}

namespace quill {

// Registers every template of the UI toolkit in `registry` (a later registration of a name wins).
void RegisterUiTemplates(engine::TemplateRegistry& registry);

}  // namespace quill
