/*
 * Turns a robot map into room and furniture models in metres, centred round the origin.
 * ConvertRobotMap drives the work: grid data goes to the parser, and plain rectangles stand in
 * when there is no grid or the parser gives no room. Both paths name their rooms through one
 * RobotImportNaming, whose taken names grow with each room, so the order of the rooms decides the
 * numbering. Furniture is placed once rooms exist, rectangles are then aligned wall by wall, and
 * centring comes last because it measures the final rooms.
 */
#include "robot_import/robot_map_import.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/base/log.h"
#include "geometry/adsorb_searcher.h"
#include "geometry/segment2.h"
#include "model/walls_from_points.h"
#include "robot_import/robot_bit_map_parser.h"

namespace quill {

using engine::LogType;
using engine::WriteLog;

namespace {

// An empty category is a valid entry, so only an empty name tells a caller that a code is unknown.
struct CodeEntry {
  int code;
  const char* name;
  const char* category;
};

// FindCode returns the first match, so each code must appear once. Codes 1 and 2 share a name, so
// a name cannot be turned back into its code.
constexpr CodeEntry kDecorationCodes[] = {
    {1, "decorationDoubleBed", "Bedroom"},
    {2, "decorationDoubleBed", "Bedroom"},
    {101, "decorationSingleSofa", "LivingRoom"},
    {102, "decorationDoubleSofa", "LivingRoom"},
    {103, "decorationSectionalSofa", "LivingRoom"},
    {201, "decorationDiningTable", "DiningRoom"},
    {202, "decorationSquareTable", "LivingRoom"},
    {203, "decorationEndTable1", "LivingRoom"},
    {301, "decorationTVCabinet", "LivingRoom"},
    {302, "decorationWardrobe", "Bedroom"},
    {303, "decorationBedsideTable", "Bedroom"},
    {401, "decorationRefrigerator", "HomeAppliances"},
    {402, "decorationWashingMachine", ""},
    {403, "decorationVerticalAirConditioner", ""},
    {501, "decorationPetHouse", ""},
    {502, "decorationCatLitterBox", ""},
    {503, "decorationPlants", ""},
    {601, "decorationToilet", ""},
};

const CodeEntry* FindCode(int type) {
  for (const CodeEntry& e : kDecorationCodes)
    if (e.code == type) return &e;
  return nullptr;
}

// Empty text counts as blank too, since all_of holds for an empty range. The unsigned char
// parameter keeps isspace defined for the bytes of non-ASCII names.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Axis-aligned bounds of some map points; false when there are under two or any is not finite.
struct CellBounds {
  // The box starts inside out, so the first point sets all four sides and a box without points
  // reads as empty.
  float minX = std::numeric_limits<float>::max(), minY = std::numeric_limits<float>::max();
  float maxX = std::numeric_limits<float>::lowest(), maxY = std::numeric_limits<float>::lowest();
  // The negated comparisons make a NaN side count as empty as well.
  bool empty() const { return !(maxX > minX) || !(maxY > minY); }
};

// Widens b without resetting it, so callers pass a fresh box; after false it may be half filled.
// Points on one horizontal or vertical line still return true, which is why callers also test
// empty().
bool BoundsOf(std::span<const engine::Vector2> points, CellBounds& b) {
  if (points.size() < 2) return false;
  for (const engine::Vector2& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    b.minX = std::min(b.minX, p.x);
    b.minY = std::min(b.minY, p.y);
    b.maxX = std::max(b.maxX, p.x);
    b.maxY = std::max(b.maxY, p.y);
  }
  return true;
}

std::vector<AdsorbableElementPtr> EdgesOf(const RoomModel& room) {
  std::vector<AdsorbableElementPtr> edges;
  edges.reserve(room.linearWalls().size());
  for (const auto& wall : room.linearWalls())
    if (wall) edges.push_back(std::make_shared<SegmentAdsorbElement>(wall->segment()));
  return edges;
}

std::string LocationTag(const RoomModel& room) {
  return room.associatedLocation() ? room.associatedLocation()->ID() : std::string();
}

}  // namespace

// The base is built before the member, so EdgesOf and LocationTag read *r while r still holds the
// room; the move into room comes after. r must not be null.
RoomAdsorbableGroup::RoomAdsorbableGroup(std::shared_ptr<RoomModel> r)
    : AdsorbableGroup(EdgesOf(*r), LocationTag(*r)), room(std::move(r)) {}

RoomAdsorbableGroup::RoomAdsorbableGroup(std::shared_ptr<RoomModel> r, const LinearWallModel& onlyWall)
    : AdsorbableGroup({std::make_shared<SegmentAdsorbElement>(onlyWall.segment())}, LocationTag(*r)),
      room(std::move(r)) {}

// The empty name for an unknown code is what makes MakeRobotMapDecorations leave the record out.
std::string getDecorationNameOrTemplate(int type, bool /*isName*/) {
  const CodeEntry* e = FindCode(type);
  return e ? e->name : "";
}

std::string getDecorationCategory(int type) {
  const CodeEntry* e = FindCode(type);
  return e ? e->category : "";
}

// With prefix "Kitchen", startIndex 0 and both "Kitchen" and "Kitchen1" taken, the loop tries
// those two and returns "Kitchen2". It does not add the name to `taken`; NextName does.
std::string UniqueRoomName(const std::string& prefix, int startIndex, const std::unordered_set<std::string>& taken) {
  for (int i = startIndex;; ++i) {
    std::string name = i == 0 ? prefix : prefix + std::to_string(i);
    if (!taken.contains(name)) return name;
  }
}

std::unordered_set<std::string> BuildingRoomNames(const BuildingModel* building) {
  std::unordered_set<std::string> names;
  if (!building) return names;
  for (const auto& floor : building->floors) {
    if (!floor) continue;
    for (const auto& room : floor->rooms)
      if (room) names.insert(room->name());
  }
  return names;
}

// A blank name becomes roomWord and counts from 1, so the first is "Room1", never plain "Room". A
// room whose own name equals roomWord is numbered the same way.
std::string RobotImportNaming::NextName(std::string_view ownName) {
  const std::string prefix = IsBlank(ownName) ? roomWord : std::string(ownName);
  std::string name = UniqueRoomName(prefix, prefix == roomWord ? 1 : 0, taken);
  taken.insert(name);
  return name;
}

// Expects the final name from NextName: a second "Kitchen" is looked up as "Kitchen1", so it does
// not bind to the location of the first.
std::shared_ptr<LocationModel> RobotImportNaming::LocationFor(const std::string& name) {
  if (findLocation) {
    if (std::shared_ptr<LocationModel> known = findLocation(name)) {
      matched.push_back(name);
      return known;
    }
  }
  return std::make_shared<LocationModel>(name, LocationModel::GenerateCustomCreateLocationID());
}

std::vector<std::shared_ptr<RoomModel>> MakeLegacyRobotMapRooms(const std::vector<NativeRobotMapRoom>& rooms,
                                                                float metresPerCell, RobotImportNaming& naming) {
  std::vector<std::shared_ptr<RoomModel>> made;
  for (const NativeRobotMapRoom& room : rooms) {
    if (!room.isNormalRoom()) continue;
    CellBounds b;
    if (!BoundsOf(room.points, b) || b.empty()) {
      WriteLog(LogType::Warning, "robot map room " + room.roomID + " skipped: its points enclose no area");
      continue;
    }
    // The corners run down the low-x side, across, and back up the high-x side. At 0.05 m per
    // cell, bounds of x 20 to 60 and y 10 to 50 give x from 1 to 3 and z from -0.5 to -2.5.
    const engine::Vector2 corners[] = {{b.minX * metresPerCell, -b.minY * metresPerCell},
                                       {b.minX * metresPerCell, -b.maxY * metresPerCell},
                                       {b.maxX * metresPerCell, -b.maxY * metresPerCell},
                                       {b.maxX * metresPerCell, -b.minY * metresPerCell}};
    // The name is drawn only after the bounds have passed, so a skipped room uses up no number.
    const std::string name = naming.NextName(room.roomName);
    made.push_back(std::make_shared<RoomModel>(ConvertWallsByPoints(corners), naming.LocationFor(name)));
  }
  return made;
}

std::vector<std::shared_ptr<DecorationModel>> MakeRobotMapDecorations(
    const std::vector<NativeRobotMapDecoration>& decorations, RobotMapAngle mapAngle, float metresPerCell,
    bool parserFrame, int marginCells) {
  std::vector<std::shared_ptr<DecorationModel>> made;
  // The enum's value is used as a count of quarter turns: it is multiplied by 90 for the rotation,
  // and its parity decides the swap of width and depth.
  const int quarterTurns = static_cast<int>(mapAngle);
  for (const NativeRobotMapDecoration& record : decorations) {
    const std::string name = getDecorationNameOrTemplate(record.decorationType, true);
    if (name.empty()) continue;
    if (record.points.size() < 2) {
      WriteLog(LogType::Warning, "robot map furniture " + std::to_string(record.decorationType) +
                                     " skipped: it has under two corners");
      continue;
    }
    // Two opposite corners define the footprint, in either order, because BoundsOf sorts them;
    // further points are ignored. They are copied so that the margin shift leaves the record
    // unchanged.
    engine::Vector2 corners[2] = {record.points[0], record.points[1]};
    if (parserFrame) {
      const float m = static_cast<float>(marginCells);
      // Into the padded grid; y stays a row, turned into -z below like every map point.
      for (engine::Vector2& c : corners) c = {c.x + m, c.y + m};
    }
    CellBounds b;
    if (!BoundsOf(corners, b) || b.empty()) {
      WriteLog(LogType::Warning, "robot map furniture " + std::to_string(record.decorationType) +
                                     " skipped: its footprint has no size");
      continue;
    }
    auto model = std::make_shared<DecorationModel>(name, name,
                                                   DecorationCategory(getDecorationCategory(record.decorationType)));
    const float cx = (b.minX + b.maxX) * 0.5f, cy = (b.minY + b.maxY) * 0.5f;
    model->position = {cx * metresPerCell, 0, -cy * metresPerCell};
    // The map's turn is added to the furniture's own: 270 degrees plus one quarter turn is 360,
    // which wraps to 0. The remainder of a negative sum stays negative, so normalizing follows.
    model->rotationEuler = {0, static_cast<float>((record.rotationAngle + quarterTurns * 90) % 360), 0};
    model->NormalizeRotationEuler();
    const float w = (b.maxX - b.minX) * metresPerCell, h = (b.maxY - b.minY) * metresPerCell;
    // The size is stored as it is before rotation. A footprint of 40 by 20 cells at 0.05 m is 2 by
    // 1 m; under one quarter turn it is stored as 1 by 2, and the added 90 degrees turn it back to
    // cover 2 by 1.
    model->widthHeight = quarterTurns % 2 == 0 ? engine::Vector2{w, h} : engine::Vector2{h, w};
    made.push_back(std::move(model));
  }
  return made;
}

// The fraction is cut off: 120 / 50 = 2.4 gives 2 cells if kMaxMargin allows it. A zero
// resolution, a negative margin or one above kMaxMargin gives 0, so furniture is then not shifted.
int RobotMapMarginCells(const NativeRobotMap& map) {
  const float margin = static_cast<float>(map.extentLength) / map.resolution;
  if (!std::isfinite(margin) || margin < 0 || margin > RobotBitMapParser::kMaxMargin) return 0;
  return static_cast<int>(margin);
}

// Each room weighs the same whatever its size: centres at x 1 and 5 have mean 3, so everything
// moves by -3 and they land at -2 and 2. The mean is complete before anything moves, and one
// shared delta keeps furniture in its place within the rooms. The pointers must not be null.
bool CentreRobotMapImport(const std::vector<std::shared_ptr<RoomModel>>& rooms,
                          const std::vector<std::shared_ptr<DecorationModel>>& decorations) {
  if (rooms.empty()) return false;
  engine::Vector3 sum{};
  for (const auto& room : rooms) sum += room->GetBounds().center;
  const engine::Vector3 mean = sum * (1.0f / static_cast<float>(rooms.size()));
  const engine::Vector3 delta = mean * -1.0f;
  for (const auto& room : rooms) room->Translate(delta);
  for (const auto& decoration : decorations) decoration->Translate(delta);
  return true;
}

void AdjustRobotMapImportRoom(const std::shared_ptr<RoomModel>& adjustRoom,
                              const std::vector<std::shared_ptr<RoomModel>>& otherRooms, float tolerance) {
  // Only this room moves while it is aligned, so the other rooms' edges are read once.
  std::vector<AdsorbableGroupPtr> others;
  others.reserve(otherRooms.size());
  // The caller may pass the full room list, so the room itself is left out here; otherwise its
  // walls would be matched against each other.
  for (const auto& other : otherRooms)
    if (other && other != adjustRoom) others.push_back(std::make_shared<RoomAdsorbableGroup>(other));
  // Moving a wall drags its neighbours' ends along but keeps the wall list itself.
  const WallList walls = adjustRoom->linearWalls();
  for (const auto& wall : walls) {
    if (!wall) continue;
    AdsorbSearcher searcher(tolerance);
    // Built anew for each wall, because moving an earlier wall may have dragged this one's ends
    // and the edge must show where it lies now.
    auto self = std::make_shared<RoomAdsorbableGroup>(adjustRoom, *wall);
    searcher.dataSourceDelegate = [&] { return AdsorbTranslateDataSource{self, others}; };
    const std::vector<AdsorbingResult> results = searcher.SearchAdsorbedElements(true, true);
    if (results.empty()) continue;

    // A match that already lies on this wall along a stretch wins wherever it stands in the
    // results, so the loop runs on after `chosen` is set. Failing that, the first match whose room
    // overlaps this one is preferred, and then the first result of all.
    const AdsorbingResult* chosen = nullptr;
    bool aligned = false;
    for (const AdsorbingResult& r : results) {
      if (r.nearSide == 0 && r.self && r.matched &&
          IntersectSegmentSegment(r.self->segment(), r.matched->segment()).type == IntersectionType::Segment) {
        aligned = true;
        break;
      }
      if (!chosen) {
        auto* group = dynamic_cast<const RoomAdsorbableGroup*>(r.matchedGroup.get());
        if (group && group->room && adjustRoom->isOverlap(*group->room)) chosen = &r;
      }
    }
    if (aligned) continue;
    if (!chosen) chosen = &results.front();
    if (!chosen->matched) continue;

    const Segment2& matched = chosen->matched->segment();
    const engine::Vector2 d = matched.b - matched.a;
    const float length = d.magnitude();
    engine::Vector2 n{};
    // The unit normal of the matched wall, with the 2D y standing for z. A match from (0,0) to
    // (2,0) gives (0,1); with nearSide -1 and distance 0.1 the wall moves by -0.1 in z. A match
    // too short to have a direction leaves n zero, so the wall stays.
    if (length > 1e-5f) n = engine::Vector2{-d.y, d.x} * (1.0f / length);
    if (chosen->nearSide == -1) n = n * -1.0f;
    adjustRoom->TranslateWall(wall, engine::Vector3{n.x * chosen->distance, 0, n.y * chosen->distance});
  }
}

void AdjustRobotMapImportRooms(const std::vector<std::shared_ptr<RoomModel>>& rooms, float tolerance) {
  std::vector<std::shared_ptr<RoomModel>> work;
  for (const auto& room : rooms)
    if (room) work.push_back(room);
  while (!work.empty()) {
    // Larger rooms settle first and smaller ones then fit to them. The stable sort keeps rooms of
    // equal area in their map order.
    std::stable_sort(work.begin(), work.end(),
                     [](const auto& a, const auto& b) { return a->PolygonArea() > b->PolygonArea(); });
    const std::shared_ptr<RoomModel> first = work.front();
    // The full list is passed, not `work`, so a room also aligns to those already done and removed
    // from `work`.
    AdjustRobotMapImportRoom(first, rooms, tolerance);
    work.erase(work.begin());
  }
}

RobotMapImportResult ConvertRobotMap(NativeRobotMap& map, const BuildingModel* building, RobotImportNaming naming,
                                     float alignTolerance, RobotBitMapParser* parser) {
  RobotMapImportResult result;
  // The resolution is in millimetres per cell: 50 gives 0.05 m. Zero, negative, infinite and NaN
  // values all fail the next test.
  const float metresPerCell = map.resolution / 1000.0f;
  if (!std::isfinite(metresPerCell) || !(metresPerCell > 0)) {
    WriteLog(LogType::Error, "robot map " + map.mapID + " has no usable resolution; nothing imported");
    return result;
  }

  bool parsed = false;
  if (!map.mapData.empty()) {
    // This runs before the copy below, so the fallback's furniture has non-negative y too.
    for (NativeRobotMapDecoration& d : map.decorations)
      for (engine::Vector2& p : d.points)
        if (p.y < 0) p.y = -p.y;
    // The parser turns furniture corners in place before it can fail; the rectangles of a
    // fallback need them as they were.
    const std::vector<NativeRobotMapDecoration> beforeParse = map.decorations;
    std::vector<std::shared_ptr<RoomModel>> rooms;
    try {
      RobotBitMapParser own;
      // Without a parser from the caller, a local one serves this call. An exception derived from
      // std::exception ends in the fallback instead of leaving the import.
      rooms = (parser ? *parser : own).ParseRobotMap(map, building, naming.roomWord);
    } catch (const std::exception& e) {
      WriteLog(LogType::Error, std::string("ParseRobotMap Err:") + e.what());
      rooms.clear();
    }
    std::erase(rooms, nullptr);
    // No name has been drawn from `naming` yet, so the rectangles start their numbering afresh.
    if (rooms.empty()) {
      WriteLog(LogType::Error, "ParseRobotMap use old!");
      // This changes the caller's map: converting the same record again goes straight to the
      // rectangles.
      map.mapData.clear();
      map.decorations = beforeParse;
    } else {
      for (const auto& room : rooms) {
        const std::string name = naming.NextName(room->name());
        room->setAssociatedLocation(naming.LocationFor(name));
      }
      result.rooms = std::move(rooms);
      parsed = true;
    }
  }
  if (!parsed) result.rooms = MakeLegacyRobotMapRooms(map.rooms, metresPerCell, naming);
  result.usedParser = parsed;

  if (result.rooms.empty()) {
    WriteLog(LogType::Warning, "robot map " + map.mapID + " gave no room; its furniture is not placed");
  } else {
    // `parsed` also selects the frame: only the parser's rooms lie in the padded grid, so only
    // then are furniture corners shifted by the margin.
    result.decorations =
        MakeRobotMapDecorations(map.decorations, map.mapAngle, metresPerCell, parsed, RobotMapMarginCells(map));
    // Must precede centring, since moving walls changes the bounds that the mean is taken from.
    if (!parsed) AdjustRobotMapImportRooms(result.rooms, alignTolerance);
    result.centred = CentreRobotMapImport(result.rooms, result.decorations);
  }
  // `naming` is this call's own copy, so the matched names reach the caller only through the
  // result.
  result.matchedLocationNames = std::move(naming.matched);
  return result;
}

}  // namespace quill
