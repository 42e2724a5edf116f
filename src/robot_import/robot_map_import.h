// Turning one of a robot vacuum's saved maps into the rooms and furniture of a new floor: the
// parts of the import that need no screen (naming, location binding, the rectangle rooms of
// maps without a grid, furniture by code, alignment of those rectangles, centring). The editor
// adds the floor, hands these results to its floor view and runs the popups around it.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "geometry/adsorb_element.h"
#include "host/robot_map_records.h"
#include "model/building_model.h"
#include "model/decoration_model.h"
#include "model/location_model.h"
#include "model/room_model.h"

namespace quill {

class RobotBitMapParser;

// The alignment group of one imported room: one edge per wall, in wall order, hidden walls too.
class RoomAdsorbableGroup final : public AdsorbableGroup {
 public:
  explicit RoomAdsorbableGroup(std::shared_ptr<RoomModel> room);
  // The group of a room holding only the given wall's edge (the wall being aligned).
  RoomAdsorbableGroup(std::shared_ptr<RoomModel> room, const LinearWallModel& onlyWall);

  std::shared_ptr<RoomModel> room;
};

// The furniture code table: the name, which is also the furniture's template ID, and its
// category; both "" for a code outside the table. isName picks the name; the template ID is the
// same text either way.
std::string getDecorationNameOrTemplate(int type, bool isName);
std::string getDecorationCategory(int type);

// The first of prefix + suffix that is not in `taken`: suffix "" when startIndex is 0, otherwise
// the decimal startIndex, startIndex + 1 and so on.
std::string UniqueRoomName(const std::string& prefix, int startIndex, const std::unordered_set<std::string>& taken);

// The names of every room of every floor of the building (none for a null building).
std::unordered_set<std::string> BuildingRoomNames(const BuildingModel* building);

// How one imported room gets its name and location: the room's own name or roomWord when blank,
// numbered against the names taken so far (rooms of roomWord from 1, others only on a clash).
// The name joins `taken`. A known location of exactly that name is used (and the name listed in
// `matched`); otherwise a new app-made location.
struct RobotImportNaming {
  std::unordered_set<std::string> taken;
  std::string roomWord = "Room";
  // The building's known locations, asked by exact name; null when none is known.
  std::function<std::shared_ptr<LocationModel>(const std::string& name)> findLocation;
  std::vector<std::string> matched;

  std::string NextName(std::string_view ownName);
  std::shared_ptr<LocationModel> LocationFor(const std::string& name);
};

// Map rooms without a grid: one rectangle per normal room (positive integer ID) from the bounds of
// its points, y turned to -z, in metres. Rooms with under two points, a zero-size or non-finite
// bounds are skipped with a log line.
std::vector<std::shared_ptr<RoomModel>> MakeLegacyRobotMapRooms(const std::vector<NativeRobotMapRoom>& rooms,
                                                                float metresPerCell, RobotImportNaming& naming);

// The map's furniture, one model per record with a known code. In the parser's frame each corner
// (x, y) is first moved by the margin to (x + marginCells, y + marginCells); otherwise corners are
// taken as they are. Either way a map point (x, y) lies at the floor point (x, -y) in cells, as the
// rooms of both paths do, so the plan faces the way the map's preview does. Records
// with under two corners or a zero-size or non-finite footprint are skipped with a log line.
std::vector<std::shared_ptr<DecorationModel>> MakeRobotMapDecorations(
    const std::vector<NativeRobotMapDecoration>& decorations, RobotMapAngle mapAngle, float metresPerCell,
    bool parserFrame, int marginCells);

// The margin in cells the parser puts round a map: extentLength / resolution, whole cells.
int RobotMapMarginCells(const NativeRobotMap& map);

// Moves every room and furniture model by minus the mean of the rooms' bounds centres. Without
// rooms nothing moves and false comes back.
bool CentreRobotMapImport(const std::vector<std::shared_ptr<RoomModel>>& rooms,
                          const std::vector<std::shared_ptr<DecorationModel>>& decorations);

// Aligns the rectangles of the legacy path to each other, largest first (sorted again each pass).
void AdjustRobotMapImportRooms(const std::vector<std::shared_ptr<RoomModel>>& rooms, float tolerance);
// Aligns each wall of adjustRoom to the nearest parallel wall of the others within the tolerance.
void AdjustRobotMapImportRoom(const std::shared_ptr<RoomModel>& adjustRoom,
                              const std::vector<std::shared_ptr<RoomModel>>& otherRooms, float tolerance);

// What one import made. usedParser tells which path made the rooms.
struct RobotMapImportResult {
  std::vector<std::shared_ptr<RoomModel>> rooms;
  std::vector<std::shared_ptr<DecorationModel>> decorations;
  std::vector<std::string> matchedLocationNames;
  bool usedParser = false;
  bool centred = false;  // false: no room came out, nothing was placed
};

// The whole conversion, in the import's order: parser path when the map has grid data (falling
// back to the rectangles of the same map when it throws or gives nothing), furniture, alignment
// (rectangles only), centring. The y of the map's furniture corners is made non-negative in the
// record itself before parsing. No room at all gives no furniture.
RobotMapImportResult ConvertRobotMap(NativeRobotMap& map, const BuildingModel* building, RobotImportNaming naming,
                                     float alignTolerance, RobotBitMapParser* parser = nullptr);

}  // namespace quill
