// Generated buildings for the model's tests and benchmarks, and for later folders' ones.
//
// Everything is deterministic except the floor IDs (new GUIDs): the same size gives the same
// rooms, walls, items and devices, with realistic texts and non-round coordinates.
#pragma once

#include <memory>
#include <string>

#include "model/building_model.h"

namespace quill::fixtures {

struct BuildingSize {
  int floors = 1;
  int roomsPerFloor = 1;
  int wallsPerRoom = 4;  // at least 4; sides are split to reach the count
  int openingsPerFloor = 0;
  int decorationsPerFloor = 0;
  int devicesPerFloor = 0;
};

// The worst case within the editor's limits: 4 floors x 32 rooms x 40 walls, 128 doors and
// windows, 128 furniture items and 300 devices per floor (about 2.6 MB of JSON).
BuildingSize WorstCaseBuildingSize();
// A typical large home: 3 floors x 14 rooms x 8 walls, 35 openings, 56 furniture items and 35
// devices per floor (about 420 KB of JSON).
BuildingSize TypicalLargeBuildingSize();

// A building of that size made through the model's operations. Doors, windows and furniture
// are in the floor lists and, as the same records, in their room's lists.
std::shared_ptr<BuildingModel> GenerateBuilding(const BuildingSize& size);

// A clockwise axis-aligned room with corners (x0, z0)-(x1, z1) and the given location.
std::shared_ptr<RoomModel> MakeRectRoom(float x0, float z0, float x1, float z1, const std::string& name,
                                        const std::string& locationID);
// A host device record with realistic texts; locationID "" means no host location.
NativeDevice MakeNativeDevice(const std::string& deviceID, const std::string& locationID);

}  // namespace quill::fixtures
