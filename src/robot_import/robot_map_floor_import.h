// The model half of Generate: one new floor, appended to the data context's building and filled
// with the rooms and furniture of the chosen map. The editor selects the floor, hands it to the
// floor view and runs the popups, guides and analytics around it. Nothing is saved and no undo
// step is recorded. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "robot_import/robot_map_import.h"
#include "store/al_data_context.h"

namespace quill {

struct RobotMapFloorImport {
  std::shared_ptr<FloorModel> floor;  // null when the building was missing
  int floorIndex = -1;
  RobotMapImportResult result;
};

// Appends exactly one floor, whichever path makes the rooms (a failed parse falls back into the
// same floor). Sets robotMatchLocationList, currentEditFloorTarget Room and the popup type none.
// Without rooms the floor stays empty (no furniture). Room names avoid every room of the building.
RobotMapFloorImport ImportRobotMapIntoNewFloor(ALDataContext& data, NativeRobotMap& map, RobotImportNaming naming,
                                               float alignTolerance);

}  // namespace quill
