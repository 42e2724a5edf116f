// The editor's scene templates, built in code:
//   "NavigationBar"         the 2D editing page's top bar (NavigationBar): back, the floor's name
//                           with the switch-floor toggle and its arrow, the check-result badge,
//                           the guide and save buttons
//   "EditTargetSegmentBar"  the three edit-target segments in one toggle group
//   "Floor2DEditorChrome"   one editor instance's screen (filling its parent, the editor's screen
//                           canvas; its own canvas at the scene root): the 2D canvas container the tool menus
//                           live in, both bars, the preview, undo, redo and icon-size buttons, the
//                           dashboard's edit button, and the preview's leave button, hint and save
//                           button
// Looks follow the module's visual style (surface cards, #1D2529 ink, #0088E3 accent).
#pragma once

namespace engine {
class SceneObject;
class TemplateRegistry;
}  // namespace engine

namespace quill {

class Floor2DEditor;

// Every template of the editor: its screen (bars, chrome), the guides, lists, cards and toasts, the
// pick menu, and the floor and room views ("SwitchFloorListTemplate" and its row,
// "AddFloorPanelTemplate", "CopyFloorListController" with "CopyFloorList_Cell",
// "CreateFloorEntryPanel", "NameLocationPanel" with its rows, "DeviceListController").
void RegisterEditorTemplates(engine::TemplateRegistry& registry);
// The floor and room views' share (floor_list_templates.cpp, floor_room_templates.cpp).
void AddFloorListTemplates(engine::TemplateRegistry& registry);

// Points the editor's scene references at the parts of a "Floor2DEditorChrome" instance.
void AttachEditorChrome(Floor2DEditor& editor, engine::SceneObject& chrome);

}  // namespace quill
