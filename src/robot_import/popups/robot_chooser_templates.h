// Templates of the robot map import's popups: "ChooseRobotListTemplate" and
// "ChooseRobotMapGridTemplate" (a card with a title bar over the list or grid), and their row
// templates "CellTemplate_RobotDevice", "CellTemplate_RobotDevice_Invalid" (greyed, with the
// reason on the right) and "CellTemplate_RobotMapPreview" (a preview with the map's name and its
// selection mark). Titles, the tip and the Generate caption come from the string table.
#pragma once

namespace engine {
class TemplateRegistry;
}

namespace quill {

// Registers the templates above and the folder's parser tuning panel ("DebugPanel_Robot").
void RegisterRobotChooserTemplates(engine::TemplateRegistry& registry);

// The popups' card size in UI units (the reference screen is 1080 wide).
inline constexpr float kRobotChooserCardWidth = 984;
inline constexpr float kRobotChooserCardHeight = 1560;

}  // namespace quill
