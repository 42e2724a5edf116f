// Generate on the map grid: the editor side of a robot map import. The map becomes one new
// floor (see robot_map_floor_import.h) that is selected, handed to its floor view in robot-map
// mode, reported, and followed by the tab guide. Main thread only.
#pragma once

#include <string>

#include "host/robot_map_records.h"

namespace quill {

class AppController;
class Floor2DEditor;

class RobotImportFlow {
 public:
  // The import of the chosen map into the controller's building. False (logged) when no floor
  // could be added. The popup type, edit target, view mode and page are set as editing a new
  // floor needs; nothing is saved.
  static bool ChooseRobotMapDelegate(Floor2DEditor& editor, AppController& controller, NativeRobotMap selectedMap);

  // The tab guide after an import; the guides are not built yet, so this only logs.
  static void DelayShowTabUserGuideIfNeed();
  static constexpr double kTabGuideDelay = 0.25;
  // How long the failure toast of an import without rooms stays.
  static constexpr float kFailedToastSeconds = 1.5f;
};

}  // namespace quill
