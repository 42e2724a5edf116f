// Templates of the dashboard's own pieces: "FloorMenueItem" (one floor of the side menu's list),
// "LeftSideMenu" (the side menu with its floor list, buttons and device guide bubble) and
// "AlarmFlash" (the red frame over the 3D dashboard while a device is in critical alarm).
#pragma once

namespace engine {
class TemplateRegistry;
}

namespace quill {

void RegisterDashboardTemplates(engine::TemplateRegistry& registry);

}  // namespace quill
