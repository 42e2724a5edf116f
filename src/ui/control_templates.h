// Templates of the themed controls and small views: "ZentTrigger", "LoadErrorRetryView",
// "PopupNavigationBar". Looks follow the module's visual style: text #1D2529 (white in dark),
// accent #0088E3, card surfaces white (#1E2124 in dark), pill buttons 132 high.
#pragma once

namespace engine {
class TemplateRegistry;
}

namespace quill {

void RegisterControlTemplates(engine::TemplateRegistry& registry);

}  // namespace quill
