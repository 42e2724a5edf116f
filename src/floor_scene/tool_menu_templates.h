// The tool menu templates, built in code:
//   "ToolMenuHorizontal"               a row menu on a rounded card (ToolMenuHorizontal)
//   "MenuButtonItem"                   a title only
//   "MenuButtonItem_withIcon"          an icon above its title
//   "MenuButtonItem_onlyIcon"          an icon only
//   "MenuButtonItem_withIconAndBg"     an icon above its title on a filled chip
//   "MenuButtonItem_leftText"          a left-aligned title (vertical lists)
//   "MenuButtonItem_leftTextWithIcon"  an icon and a left-aligned title (vertical lists)
// Each button is a MultiGraphicsButton whose icon child is "IconImage"; its selected look is the
// selected-row tint, its disabled look half-transparent ink.
#pragma once

namespace engine {
class TemplateRegistry;
}

namespace quill {

void RegisterToolMenuTemplates(engine::TemplateRegistry& registry);

}  // namespace quill
