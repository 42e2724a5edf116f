// Templates of the editor's floor and room views, built in code: "SwitchFloorListTemplate" and
// its row "SwithFloorCellTemplate_normal", "AddFloorPanelTemplate", "CopyFloorListController"
// with "CopyFloorList_Cell", "CreateFloorEntryPanel", "NameLocationPanel" with its rows
// ("MatchedRoomNameCellTemplate", "DeivceList_SectionTitle", "FlowLayoutView",
// "FlowLayoutSubView"), and the room device list ("DeviceListController", "DeivceList_CellTemplate").
#pragma once

namespace engine {
class TemplateRegistry;
}

namespace quill {

void RegisterEditorTemplates(engine::TemplateRegistry& registry);
// Registers them in the global registry unless they are there already.
void EnsureEditorTemplates();

}  // namespace quill
