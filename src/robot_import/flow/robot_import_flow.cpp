#include "robot_import/flow/robot_import_flow.h"

#include <memory>
#include <utility>

#include "app_controller/app_controller.h"
#include "editor/floor2d_editor.h"
#include "editor/pick_menu.h"
#include "floor_scene/floor_displayer.h"
#include "host/analytics.h"
#include "host/multi_platform_api.h"
#include "robot_import/robot_map_floor_import.h"
#include "services/zent_logger.h"
#include "ui/loading_toast.h"

namespace quill {

bool RobotImportFlow::ChooseRobotMapDelegate(Floor2DEditor& editor, AppController& controller,
                                             NativeRobotMap selectedMap) {
  ALDataContext& data = controller.abstractLayer;
  editor.HideCreateFloorEntryPanel();
  data.currentPopupControlType = CurrentPopupControlType::non;
  data.currentEditFloorTarget = EditFloorTarget::Room;
  // The pick menu's tab follows: a floor of rooms opens on the room tab, not the one shown last.
  if (PickMenu* menu = editor.EnsurePickMenu()) menu->UpdateCurrentEditFloorTarget();
  editor.SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
  controller.SwitchToEditTarget(EditTarget::Floor);
  AppController::SetCurrentPage(Page::EditRoom);

  if (!data.buildingModel() || data.buildingModel()->isEmpty()) controller.ReloadBuilding(nullptr, true);

  RobotImportNaming naming;
  if (auto table = controller.strings().Get(); table && !table->room.empty()) naming.roomWord = table->room;
  naming.findLocation = [&data](const std::string& name) -> std::shared_ptr<LocationModel> {
    if (!data.buildingModel()) return nullptr;
    for (const auto& location : data.buildingModel()->allLocations)
      if (location && location->name() == name) return location;
    return nullptr;
  };
  RobotMapFloorImport imported = ImportRobotMapIntoNewFloor(data, selectedMap, std::move(naming),
                                                            AppController::robotMapImportRoomShouldAdsorbTolerance());
  if (!imported.floor) {
    ZentLogger::LogError("ChooseRobotMapDelegate: no floor could be added");
    return false;
  }
  editor.SwitchSelectedFloorToIndex(imported.floorIndex, false);
  BuildingModel& building = *data.buildingModel();
  if (building.selectedFloorIndex != imported.floorIndex) {
    // The floor list's switch did not select the floor: select it and give it a view here, so
    // that the import can never land in the floor that was shown before.
    ZentLogger::Log("ChooseRobotMapDelegate: selecting the new floor " + std::to_string(imported.floorIndex));
    building.selectedFloorIndex = imported.floorIndex;
    controller.ReloadAllFloorDisplayers();
    // Only the new floor shows in 2D, and the side menu lists it as the chosen one.
    controller.ShowFloorSelcetAnim(imported.floorIndex);
    editor.SetSideMenuFloorList(imported.floorIndex);
  }

  FloorDisplayer* view = controller.currentDisplayer();
  if (view && view->floor && view->floor != imported.floor) {
    ZentLogger::LogError("ChooseRobotMapDelegate: the current view shows another floor; it is left alone");
    view = nullptr;
  }
  if (view) {
    if (!view->floor) view->ReloadFlooar(imported.floor);
    if (view->floor) {
      const size_t before = view->floor->rooms.size();
      view->floor->rooms = imported.result.rooms;
      if (before != view->floor->rooms.size() && view->roomCountChangedAction) view->roomCountChangedAction();
      view->floor->decorations = imported.result.decorations;
    }
    view->startFromRobotMap = true;
  } else {
    ZentLogger::LogWarning("ChooseRobotMapDelegate: no floor view to show the import");
  }

  const bool fromAddFloor = data.importScene == ImportFromRobotScene::fromAddFloor;
  if (!fromAddFloor) data.isNewBuilding = true;
  if (auto events = MultiPlatformApiFactory::GetEngineBaseEventApi())
    events->ZentFIRAnalyticsQuill("3D_Dashboard", "create_floor_plan",
                                  {{"page", AnalyticsValue(std::string(fromAddFloor ? "edit" : "home"))},
                                   {"create_way", AnalyticsValue(0)}});
  if (!imported.result.centred) {
    // Neither the parser nor the host's room list gave a room: the floor stays, empty, and the
    // user is told rather than left with a blank plan and no word.
    ZentLogger::LogWarning("ChooseRobotMapDelegate: the map gave no room");
    CenterIconToast::MakeResult(controller.strings().Get()->failed, false, false).Show(kFailedToastSeconds, {});
  }
  controller.createFloorEntryType = CreateFloorEntryType::ImportFromRobot;
  // The new floor fills the 2D view, centred.
  controller.AdjustFloor2DToFitScreen();
  controller.AdjustFloor2DToAlignScreenCenter();
  editor.DelayShowTabUserGuideIfNeed();
  return true;
}

}  // namespace quill
