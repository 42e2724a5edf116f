// The screen-free half of the robot map import: naming, location binding, rectangle rooms,
// furniture by code, centring, alignment and the whole conversion with its fallback.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/base/guid.h"
#include "geometry/math_utils.h"
#include "model/floor_model.h"
#include "model/walls_from_points.h"
#include "robot_import/robot_map_floor_import.h"
#include "robot_import/robot_map_import.h"
#include "robot_map_rooms/map_families.h"

namespace quill::testing {
namespace {

// Follows a robot map from its host record to a floor of the building: the naming, rectangle,
// furniture, centring and alignment steps are tested alone, then together through ConvertRobotMap
// and ImportRobotMapIntoNewFloor. Records are in map cells with y growing downwards, and the plan
// is in metres with z as the negated y, so at 0.05 a cell y of 20 becomes z -1. Conversion takes
// either the grid parser or the host's rectangles, and tests pick the second by leaving the grid
// data out or breaking it. Conversion also edits the map it is given, so a test that needs the
// same map twice copies it first.
constexpr float kEps = 1e-4f;

NativeRobotMapRoom MapRoom(std::string id, std::string name, std::vector<engine::Vector2> points) {
  NativeRobotMapRoom r;
  r.roomID = std::move(id);
  r.roomName = std::move(name);
  r.points = std::move(points);
  return r;
}

// a and b are opposite corners of the footprint in map cells, and rotation is in degrees.
NativeRobotMapDecoration Furniture(int code, engine::Vector2 a, engine::Vector2 b, int rotation = 0) {
  NativeRobotMapDecoration d;
  d.decorationType = code;
  d.points = {a, b};
  d.rotationAngle = rotation;
  return d;
}

// A rectangle room on the floor plane, x0..x1 by z0..z1, bound to a new location.
std::shared_ptr<RoomModel> Rect(float x0, float z0, float x1, float z1, const std::string& name = "R") {
  // The points go round the rectangle and the last wall closes back to the first, so wall i starts
  // at point i. Wall 2, for example, starts at (x1, z1).
  const engine::Vector2 pts[] = {{x0, z0}, {x0, z1}, {x1, z1}, {x1, z0}};
  return std::make_shared<RoomModel>(ConvertWallsByPoints(pts),
                                     std::make_shared<LocationModel>(name, LocationModel::GenerateCustomCreateLocationID()));
}

engine::Bounds B(const RoomModel& r) { return r.GetBounds(); }
// Extents are half sizes: a room from 0 to 4 has centre 2 and extent 2, so its left edge is 2 - 2
// = 0.
float MinX(const RoomModel& r) { return B(r).center.x - B(r).extents.x; }
float MaxX(const RoomModel& r) { return B(r).center.x + B(r).extents.x; }

TEST(RobotImportNames, NumberedAgainstTheBuildingAndEachOther) {
  struct Case {
    std::vector<std::string> taken;
    std::vector<std::string> own;
    std::vector<std::string> expected;
  };
  // A name that is free stays as it is, and a repeated one gets the first free number. In the
  // second case the second "Kitchen" takes "Kitchen1", so the host's own "Kitchen1" is now a
  // repeat and becomes "Kitchen11". The default word is numbered from 1 even when it is free,
  // whether it comes from a blank name or is written out as "Room".
  const Case cases[] = {
      {{"Room1"}, {"", ""}, {"Room2", "Room3"}},
      {{}, {"Kitchen", "Kitchen", "Kitchen1"}, {"Kitchen", "Kitchen1", "Kitchen11"}},
      {{}, {"  \t", "Room"}, {"Room1", "Room2"}},  // blank is the default word
      {{"Bath"}, {"Bath", "Bath"}, {"Bath1", "Bath2"}},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh naming, since the names it hands out count as taken for the calls
    // that follow.
    RobotImportNaming naming;
    naming.taken.insert(c.taken.begin(), c.taken.end());
    std::vector<std::string> got;
    for (const std::string& own : c.own) got.push_back(naming.NextName(own));
    EXPECT_EQ(got, c.expected) << c.own.front();
  }
  EXPECT_EQ(UniqueRoomName("Hall", 0, {}), "Hall");
  // A start number of 3 skips the taken "Hall3" and "Hall4". With 0, as above, the bare name is
  // tried first.
  EXPECT_EQ(UniqueRoomName("Hall", 3, {"Hall3", "Hall4"}), "Hall5");
}

TEST(RobotImportNames, BuildingRoomNamesCoverEveryFloor) {
  BuildingModel building;
  for (const char* name : {"Study", "Room1"}) {
    auto floor = std::make_shared<FloorModel>();
    floor->rooms.push_back(Rect(0, 0, 1, 1, name));
    // Null rooms, and the null floor added below, must be passed over without ending the
    // collection.
    floor->rooms.push_back(nullptr);
    building.floors.push_back(floor);
  }
  building.floors.push_back(nullptr);
  EXPECT_EQ(BuildingRoomNames(&building), (std::unordered_set<std::string>{"Study", "Room1"}));
  EXPECT_TRUE(BuildingRoomNames(nullptr).empty());
}

TEST(RobotImportNames, KnownLocationsAreBoundAndListed) {
  auto kitchen = std::make_shared<LocationModel>("Kitchen", "host-7");
  RobotImportNaming naming;
  naming.findLocation = [&](const std::string& name) { return name == "Kitchen" ? kitchen : nullptr; };
  const std::vector<NativeRobotMapRoom> rooms = {MapRoom("1", "Kitchen", {{0, 0}, {10, 10}}),
                                                 MapRoom("2", "Kitchen", {{10, 0}, {20, 10}}),
                                                 MapRoom("3", "", {{20, 0}, {30, 10}})};
  const auto made = MakeLegacyRobotMapRooms(rooms, 0.05f, naming);
  ASSERT_EQ(made.size(), 3u);
  // The room shares the very location object the lookup returned, so it keeps the host's ID.
  EXPECT_EQ(made[0]->associatedLocation(), kitchen);
  // The lookup knows only "Kitchen", so the numbered name finds nothing and the room gets a custom
  // location of its own.
  EXPECT_EQ(made[1]->name(), "Kitchen1");
  EXPECT_TRUE(made[1]->associatedLocation()->isCustomCreate());
  EXPECT_EQ(made[2]->name(), "Room1");
  EXPECT_NE(made[1]->associatedLocation()->ID(), made[2]->associatedLocation()->ID());
  // Only names the lookup found are listed. The two rooms with custom locations leave no entry.
  EXPECT_EQ(naming.matched, std::vector<std::string>{"Kitchen"});
}

TEST(RobotImportLegacyRooms, OnlyPositiveIdsWithAnAreaBecomeRectangles) {
  RobotImportNaming naming;
  // The first three fail on the ID, which must be a positive number. The last three fail on the
  // points: a single point, a rectangle of no width, and a coordinate that is not a number. Only
  // room 12 has both a usable ID and an area.
  const std::vector<NativeRobotMapRoom> rooms = {
      MapRoom("0", "zero", {{0, 0}, {10, 10}}),
      MapRoom("-3", "negative", {{0, 0}, {10, 10}}),
      MapRoom("A1", "letters", {{0, 0}, {10, 10}}),
      MapRoom("12", "kept", {{10, 20}, {30, 20}, {30, 60}, {10, 60}}),
      MapRoom("13", "one point", {{5, 5}}),
      MapRoom("14", "a line", {{5, 5}, {5, 40}}),
      MapRoom("15", "not a number", {{0, 0}, {NAN, 3}}),
  };
  const auto made = MakeLegacyRobotMapRooms(rooms, 0.05f, naming);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->name(), "kept");
  const auto& walls = made[0]->linearWalls();
  ASSERT_EQ(walls.size(), 4u);
  // (minX, -minY), (minX, -maxY), (maxX, -maxY), (maxX, -minY), in metres, closed.
  const engine::Vector2 expected[] = {{0.5f, -1.0f}, {0.5f, -3.0f}, {1.5f, -3.0f}, {1.5f, -1.0f}};
  // Corners (10, 20) and (30, 60) at 0.05 give x from 0.5 to 1.5 and z from -1 to -3. The expected
  // y is compared with the wall's z, and the modulo joins the last wall to the first corner.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(walls[i]->start().x, expected[i].x, kEps) << i;
    EXPECT_NEAR(walls[i]->start().z, expected[i].y, kEps) << i;
    EXPECT_NEAR(walls[i]->end().x, expected[(i + 1) % 4].x, kEps) << i;
    EXPECT_NEAR(walls[i]->start().y, 0, kEps);
  }
}

TEST(RobotImportFurniture, TheCodeTable) {
  // Codes 1 and 2 share one piece of furniture.
  EXPECT_EQ(getDecorationNameOrTemplate(2, true), getDecorationNameOrTemplate(1, true));
  EXPECT_EQ(getDecorationNameOrTemplate(1, false), "decorationDoubleBed");
  EXPECT_EQ(getDecorationCategory(2), "Bedroom");
  EXPECT_EQ(getDecorationNameOrTemplate(601, true), "decorationToilet");
  // A code may have a piece but no category. Such a record is still placed, as the toilet below
  // shows, with an empty category name.
  EXPECT_EQ(getDecorationCategory(601), "");
  EXPECT_EQ(getDecorationCategory(401), "HomeAppliances");
  // An empty name marks an unknown code, and the record is then left out instead of being placed
  // without a prefab.
  EXPECT_EQ(getDecorationNameOrTemplate(999, true), "");
  EXPECT_EQ(getDecorationNameOrTemplate(-1, true), "");

  const auto made = MakeRobotMapDecorations({Furniture(999, {0, 0}, {4, 4}), Furniture(2, {0, 0}, {4, 4}),
                                             Furniture(601, {0, 0}, {4, 4})},
                                            RobotMapAngle::ANGLE_0, 0.05f, false, 0);
  // Code 999 is dropped without leaving a gap, and the other two keep their order.
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->name(), "decorationDoubleBed");
  EXPECT_EQ(made[0]->prefabID(), "decorationDoubleBed");
  EXPECT_EQ(made[0]->category().categoryName, "Bedroom");
  EXPECT_EQ(made[1]->prefabID(), "decorationToilet");
  EXPECT_EQ(made[1]->category().categoryName, "");
}

TEST(RobotImportFurniture, SofaOnBothPathsAndTurned) {
  struct Case {
    const char* what;
    RobotMapAngle angle;
    bool parser;
    int margin;
    int rotation;
    engine::Vector3 position;
    // Width and depth in metres.
    engine::Vector2 size;
    float yaw;
  };
  // The corners (10, 20) and (30, 25) have their middle at (20, 22.5) and span 20 by 5 cells, so
  // at 0.05 the sofa stands at (1, -1.125) and measures 1 by 0.25. A map turned by 90 or 270 swaps
  // the two sizes but leaves the position. Yaw is the record's rotation plus the map's angle,
  // brought into 0 to 360: -450 + 270 is -180, which becomes 180. On the parser path the margin is
  // added to both cell coordinates, so 80 cells move the sofa 4 m along x and -4 m along z.
  const Case cases[] = {
      {"legacy", RobotMapAngle::ANGLE_0, false, 0, 0, {1.0f, 0, -1.125f}, {1.0f, 0.25f}, 0},
      {"legacy turned once", RobotMapAngle::ANGLE_90, false, 0, 30, {1.0f, 0, -1.125f}, {0.25f, 1.0f}, 120},
      {"legacy turned twice", RobotMapAngle::ANGLE_180, false, 0, 0, {1.0f, 0, -1.125f}, {1.0f, 0.25f}, 180},
      {"legacy -90", RobotMapAngle::ANGLE_0, false, 0, -90, {1.0f, 0, -1.125f}, {1.0f, 0.25f}, 270},
      {"legacy -450 turned thrice", RobotMapAngle::ANGLE_270, false, 0, -450, {1.0f, 0, -1.125f}, {0.25f, 1.0f}, 180},
      // A map point (x, y) stands at (x, -y) on both paths, so the plan faces the way the map does.
      {"parser, margin 80", RobotMapAngle::ANGLE_0, true, 80, 0, {5.0f, 0, -5.125f}, {1.0f, 0.25f}, 0},
      {"parser, margin 40", RobotMapAngle::ANGLE_0, true, 40, 0, {3.0f, 0, -3.125f}, {1.0f, 0.25f}, 0},
  };
  for (const Case& c : cases) {
    const auto made = MakeRobotMapDecorations({Furniture(101, {10, 20}, {30, 25}, c.rotation)}, c.angle, 0.05f,
                                              c.parser, c.margin);
    ASSERT_EQ(made.size(), 1u) << c.what;
    const DecorationModel& m = *made[0];
    EXPECT_EQ(m.prefabID(), "decorationSingleSofa") << c.what;
    EXPECT_EQ(m.category().categoryName, "LivingRoom") << c.what;
    EXPECT_NEAR(m.position.x, c.position.x, kEps) << c.what;
    EXPECT_NEAR(m.position.y, 0, kEps) << c.what;
    EXPECT_NEAR(m.position.z, c.position.z, kEps) << c.what;
    EXPECT_NEAR(m.widthHeight.x, c.size.x, kEps) << c.what;
    EXPECT_NEAR(m.widthHeight.y, c.size.y, kEps) << c.what;
    EXPECT_NEAR(m.rotationEuler.y, c.yaw, kEps) << c.what;
  }
}

TEST(RobotImportFurniture, RecordsWithoutAFootprintAreSkipped) {
  // Starts from a valid record and takes points away, so the missing corners are the only reason
  // to skip it.
  NativeRobotMapDecoration onePoint = Furniture(101, {1, 1}, {2, 2});
  onePoint.points.pop_back();
  NativeRobotMapDecoration none = onePoint;
  none.points.clear();
  // A footprint needs two finite points that differ in both x and y. From (5, 5) to (5, 9) is 4
  // cells long but has no width, so it is skipped. Only the last record, 2 by 2 cells, remains.
  const auto made = MakeRobotMapDecorations(
      {onePoint, none, Furniture(101, {5, 5}, {5, 9}), Furniture(101, {5, 5}, {5, 5}),
       Furniture(101, {5, NAN}, {6, 6}), Furniture(102, {0, 0}, {2, 2})},
      RobotMapAngle::ANGLE_0, 0.05f, true, 80);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->prefabID(), "decorationDoubleSofa");
}

TEST(RobotImportFurniture, MarginFollowsResolutionAndExtent) {
  NativeRobotMap map;
  EXPECT_EQ(RobotMapMarginCells(map), 80);
  map.extentLength = 3000;
  // The margin in cells grows with the extent and shrinks as the resolution number grows: an
  // extent of 3000 gives 60 at the default resolution and 120 at 25.
  EXPECT_EQ(RobotMapMarginCells(map), 60);
  map.resolution = 25;
  EXPECT_EQ(RobotMapMarginCells(map), 120);
  map.resolution = 0;
  // A resolution of zero gives no margin, since there is nothing to divide by.
  EXPECT_EQ(RobotMapMarginCells(map), 0);
}

TEST(RobotImportCentring, MeanOfRoomCentresGoesToTheOrigin) {
  const auto a = Rect(0, 0, 2, 2), b = Rect(4, 0, 8, 2);  // centres (1, 1) and (6, 1)
  auto sofa = std::make_shared<DecorationModel>("s", "s", DecorationCategory());
  sofa->position = {3.5f, 0, 1};
  // The mean of the centres is (1 + 6) / 2 = 3.5, so everything moves by -3.5 and the sofa at 3.5
  // lands on 0. Rooms count equally whatever their size: the middle of the whole outline would be
  // 4 instead.
  ASSERT_TRUE(CentreRobotMapImport({a, b}, {sofa}));
  EXPECT_NEAR(B(*a).center.x, -2.5f, kEps);
  EXPECT_NEAR(B(*b).center.x, 2.5f, kEps);
  EXPECT_NEAR(B(*a).center.z, 0, kEps);
  EXPECT_NEAR(sofa->position.x, 0, kEps);
  EXPECT_NEAR(sofa->position.z, 0, kEps);
  // Without rooms there is no mean, so the call reports false and leaves the furniture where it
  // was. Dividing by the zero count would make the positions not finite.
  EXPECT_FALSE(CentreRobotMapImport({}, {sofa}));
  EXPECT_NEAR(sofa->position.x, 0, kEps);
  EXPECT_TRUE(std::isfinite(sofa->position.x));
}

TEST(RobotImportAlignment, LargestMovesFirstTowardsItsNeighbour) {
  // The small room lies 0.1 right of the big one; the big one is aligned first, so its wall moves
  // to the small one's and the small one then finds its wall aligned.
  const auto big = Rect(0, 0, 4, 4), small = Rect(4.1f, 1, 6, 3);
  // The small room is passed first on purpose, so the result depends on the sorting by size and
  // not on the order of the list.
  AdjustRobotMapImportRooms({small, big}, 0.3f);
  EXPECT_NEAR(MaxX(*big), 4.1f, kEps);
  EXPECT_NEAR(MinX(*small), 4.1f, kEps);
  // Only the wall facing the neighbour moves. The opposite one stays, so the room stretches from 4
  // to 4.1 and does not slide.
  EXPECT_NEAR(MinX(*big), 0, kEps);
  EXPECT_NEAR(MaxX(*small), 6, kEps);
}

TEST(RobotImportAlignment, EitherSideMovesTowardsTheOtherWall) {
  struct Case {
    float neighbourX0, neighbourX1;
    float expectedMin, expectedMax;
  };
  // In turn, a gap on the right, a gap on the left, and an overlap. Each is 0.2, within the
  // tolerance of 0.3. In the overlap the big room shrinks from 4 to 3.8 to meet the neighbour's
  // wall.
  const Case cases[] = {{4.2f, 5, 0, 4.2f}, {-1, -0.2f, -0.2f, 4}, {3.8f, 5, 0, 3.8f}};
  for (const Case& c : cases) {
    const auto big = Rect(0, 0, 4, 4), neighbour = Rect(c.neighbourX0, 1, c.neighbourX1, 3);
    // The room is in its own list of neighbours, and its own walls must not count as something to
    // align with.
    AdjustRobotMapImportRoom(big, {big, neighbour}, 0.3f);
    EXPECT_NEAR(MinX(*big), c.expectedMin, kEps) << c.neighbourX0;
    EXPECT_NEAR(MaxX(*big), c.expectedMax, kEps) << c.neighbourX0;
  }
}

TEST(RobotImportAlignment, AlignedWallsStayAndFarWallsStay) {
  // touching already shares the wall at x = 4 with big. far begins at 5, a whole metre from that
  // wall and well beyond 0.3.
  const auto big = Rect(0, 0, 4, 4), touching = Rect(4, 0, 6, 2), far = Rect(5, 2, 7, 4);
  AdjustRobotMapImportRooms({big, touching, far}, 0.3f);
  EXPECT_NEAR(MaxX(*big), 4, kEps);
  EXPECT_NEAR(MinX(*touching), 4, kEps);
  EXPECT_NEAR(MinX(*far), 5, kEps);
  // The depth is checked as well, because a wrong match with another room's horizontal wall would
  // show here and not in x.
  EXPECT_NEAR(B(*touching).extents.z * 2, 2, kEps);
  // A room alone and no tolerance change nothing.
  const auto alone = Rect(0, 0, 1, 1);
  AdjustRobotMapImportRooms({alone}, 0.3f);
  EXPECT_NEAR(MaxX(*alone), 1, kEps);
}

TEST(RobotImportAlignment, GroupHoldsOneEdgePerWallTaggedByLocation) {
  const auto room = Rect(0, 0, 2, 3);
  const RoomAdsorbableGroup all(room);
  EXPECT_EQ(all.elements.size(), 4u);
  // The tag is the location's ID and not the room's name, which rooms may share.
  EXPECT_EQ(all.tag, room->associatedLocation()->ID());
  // Given a wall as well, the group holds that wall's edge alone.
  const RoomAdsorbableGroup one(room, *room->linearWalls()[2]);
  ASSERT_EQ(one.elements.size(), 1u);
  EXPECT_NEAR(one.elements[0]->segment().a.x, room->linearWalls()[2]->start().x, kEps);
}

// ---- The whole conversion.

NativeRobotMap LegacyMap() {
  // No grid data is set, so conversion goes straight to the rectangles. The two valid rooms lie 2
  // cells apart, the third has an unusable ID, and one of the two furniture codes is unknown.
  // Tests change single fields of this map to reach their case.
  NativeRobotMap map;
  map.mapID = "m1";
  map.rooms = {MapRoom("1", "Living", {{0, 0}, {80, 60}}), MapRoom("2", "", {{82, 0}, {120, 40}}),
               MapRoom("x", "ignored", {{0, 0}, {5, 5}})};
  map.decorations = {Furniture(101, {10, 20}, {30, 25}), Furniture(999, {0, 0}, {1, 1})};
  return map;
}

TEST(RobotImportConvert, RectanglesAlignedCentredWithFurniture) {
  NativeRobotMap map = LegacyMap();
  RobotImportNaming naming;
  // With "Room1" taken, the blank room must come out as "Room2".
  naming.taken = {"Room1"};
  const RobotMapImportResult r = ConvertRobotMap(map, nullptr, naming, 0.3f);
  EXPECT_FALSE(r.usedParser);
  ASSERT_EQ(r.rooms.size(), 2u);
  EXPECT_EQ(r.rooms[0]->name(), "Living");
  EXPECT_EQ(r.rooms[1]->name(), "Room2");
  ASSERT_EQ(r.decorations.size(), 1u);
  EXPECT_TRUE(r.centred);
  // Cells 80 and 82 at 5 cm are 0.1 apart: the walls now meet.
  EXPECT_NEAR(MaxX(*r.rooms[0]), MinX(*r.rooms[1]), kEps);
  // This holds only if centring follows alignment. Closing the gap stretches the first room from 4
  // to 4.1 m, which moves the mean of the centres by 0.025, far more than kEps, so a mean taken
  // earlier would be off.
  const float meanX = (B(*r.rooms[0]).center.x + B(*r.rooms[1]).center.x) / 2;
  const float meanZ = (B(*r.rooms[0]).center.z + B(*r.rooms[1]).center.z) / 2;
  EXPECT_NEAR(meanX, 0, kEps);
  EXPECT_NEAR(meanZ, 0, kEps);
}

TEST(RobotImportConvert, NoRoomPlacesNothingAndStaysFinite) {
  NativeRobotMap map = LegacyMap();
  // Room "0" is refused, so no room is left. The map still has a valid sofa, which must be dropped
  // too because it would have no room to stand in.
  map.rooms = {MapRoom("0", "zero", {{0, 0}, {5, 5}})};
  const RobotMapImportResult r = ConvertRobotMap(map, nullptr, RobotImportNaming{}, 0.3f);
  EXPECT_TRUE(r.rooms.empty());
  EXPECT_TRUE(r.decorations.empty());
  EXPECT_FALSE(r.centred);
  map = LegacyMap();
  // At resolution 0 a cell has no size, so the rectangles have no area and the otherwise valid
  // rooms go as well.
  map.resolution = 0;
  EXPECT_TRUE(ConvertRobotMap(map, nullptr, RobotImportNaming{}, 0.3f).rooms.empty());
}

TEST(RobotImportConvert, BrokenGridFallsBackToRectanglesOfTheSameMap) {
  NativeRobotMap map = LegacyMap();
  // A map size together with some data makes the conversion try the parser, which then fails on
  // the text.
  map.mapSize = {200, 200};
  map.mapData = "not base64 at all!";
  // Negative y values show whether the corners are made non-negative before the fallback reads
  // them.
  map.decorations = {Furniture(101, {10, -20}, {30, -25})};
  const RobotMapImportResult r = ConvertRobotMap(map, nullptr, RobotImportNaming{}, 0.3f);
  EXPECT_FALSE(r.usedParser);
  EXPECT_EQ(r.rooms.size(), 2u);
  // The grid data is gone from the caller's map even though parsing failed, so the same record
  // cannot be parsed again afterwards.
  EXPECT_TRUE(map.mapData.empty());
  // The y of the furniture corners was made non-negative before the parse, and the rectangles
  // read them in the map's own frame (no margin).
  ASSERT_EQ(map.decorations.size(), 1u);
  EXPECT_EQ(map.decorations[0].points[0].y, 20);
  ASSERT_EQ(r.decorations.size(), 1u);
  // The corners are 20 cells apart in x, which is 1 m at 0.05.
  EXPECT_NEAR(r.decorations[0]->widthHeight.x, 1.0f, kEps);
}

TEST(RobotImportConvert, SampleGridGoesThroughTheParserWithUniqueBoundRooms) {
  const auto sample = robotmap::SampleMap(0);
  ASSERT_TRUE(sample.has_value());
  NativeRobotMap map = sample->record;
  RobotImportNaming naming;
  // Only "Room1" is known to the host. Any other room must still end up with a location of its
  // own, which the loop below checks by its ID.
  naming.findLocation = [](const std::string& name) {
    return name == "Room1" ? std::make_shared<LocationModel>("Room1", "host-1") : nullptr;
  };
  const RobotMapImportResult r = ConvertRobotMap(map, nullptr, naming, 0.3f);
  ASSERT_TRUE(r.usedParser);
  ASSERT_FALSE(r.rooms.empty());
  EXPECT_TRUE(r.centred);
  std::unordered_set<std::string> names;
  for (const auto& room : r.rooms) {
    // insert reports false for a name already in the set, so a repeated room name fails here.
    EXPECT_TRUE(names.insert(room->name()).second) << room->name();
    EXPECT_FALSE(room->associatedLocation()->ID().empty());
  }
  engine::Vector3 sum{};
  for (const auto& room : r.rooms) sum += room->GetBounds().center;
  // The tolerance is wider than kEps because rounding errors add up over the sum of all the
  // centres.
  EXPECT_NEAR(sum.x / r.rooms.size(), 0, 1e-3f);
  EXPECT_NEAR(sum.z / r.rooms.size(), 0, 1e-3f);
  for (const auto& d : r.decorations) {
    EXPECT_TRUE(std::isfinite(d->position.x) && std::isfinite(d->position.z));
    EXPECT_GT(d->widthHeight.x, 0);
  }
}

TEST(RobotImportConvert, PreviewParsedAndFallbackFloorsFaceTheSameWay) {
  // One generated map, its host rooms the bounds of its true rooms: parsed, and once more with
  // broken grid data so that the import falls back to the host's rectangles. A room below
  // another on the map (a larger row, as its preview shows it) lies lower on the plan (smaller
  // z) on both floors, and one to its right at a larger x.
  {
    auto generated = robotmap::GenerateMap("rooms", 4, 200, 0, 5);
    ASSERT_TRUE(generated);
    const robotmap::TruthGrid& truth = generated->truth;
    std::map<int, std::array<double, 3>> cells;  // id -> sum of x, sum of y, cells
    std::map<int, std::array<int, 4>> bounds;
    for (int y = 0; y < truth.height; ++y)
      for (int x = 0; x < truth.width; ++x)
        if (const int v = truth.labels[static_cast<size_t>(y) * truth.width + x]) {
          auto& c = cells[v];
          c[0] += x, c[1] += y, c[2] += 1;
          // The first cell of an area makes a box of one cell, and each later cell widens it.
          // After the loop the box holds the first and last column and row, both inclusive.
          auto [it, fresh] = bounds.try_emplace(v, std::array<int, 4>{x, y, x, y});
          auto& b = it->second;
          b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
        }
    NativeRobotMap map = generated->record;
    for (const auto& info : *map.areaInfo) {
      const auto& b = bounds.at(info->num);
      // The 1 is added because the bounds are inclusive: cells 3 to 7 cover the stretch from 3 to
      // 8. Without it each rectangle would be one cell short on two sides.
      map.rooms.push_back(MapRoom(std::to_string(info->num), info->name,
                                  {{static_cast<float>(b[0]), static_cast<float>(b[1])},
                                   {static_cast<float>(b[2] + 1), static_cast<float>(b[3] + 1)}}));
    }
    // The copy must be made before the first conversion, which empties the grid data of the map it
    // is given. Both copies carry the same host rooms, so the two results differ only in the path
    // taken.
    NativeRobotMap broken = map;
    broken.mapData = "%%";
    const RobotMapImportResult parsed = ConvertRobotMap(map, nullptr, RobotImportNaming{}, 0.3f);
    const RobotMapImportResult fallback = ConvertRobotMap(broken, nullptr, RobotImportNaming{}, 0.3f);
    ASSERT_TRUE(parsed.usedParser);
    ASSERT_FALSE(fallback.usedParser);
    // Equal counts are required first, because the comparison below looks up each area in both
    // results.
    ASSERT_EQ(parsed.rooms.size(), cells.size());
    ASSERT_EQ(fallback.rooms.size(), cells.size());
    // Rooms by name: both paths name them from the map's area names.
    auto centreOf = [](const RobotMapImportResult& r, const std::string& name) {
      for (const auto& room : r.rooms)
        if (room->name() == name) return room->GetBounds().center;
      // A missing room is reported by name, and the origin is returned so that the remaining pairs
      // are still compared.
      ADD_FAILURE() << "no room " << name;
      return engine::Vector3{};
    };
    for (const auto& a : *map.areaInfo)
      for (const auto& b : *map.areaInfo) {
        // Takes each pair of areas once and skips an area paired with itself.
        if (a->num >= b->num) continue;
        const auto& ca = cells.at(a->num);
        const auto& cb = cells.at(b->num);
        // Sums divided by cell counts give the areas' centres, and 0.05 turns cells into metres.
        // Only differences between two rooms are compared, so the parser's margin and the shift
        // made by centring cancel out.
        const double rowDown = (cb[1] / cb[2] - ca[1] / ca[2]) * 0.05, colRight = (cb[0] / cb[2] - ca[0] / ca[2]) * 0.05;
        for (const RobotMapImportResult* r : {&parsed, &fallback}) {
          const engine::Vector3 pa = centreOf(*r, a->name), pb = centreOf(*r, b->name);
          // The subtraction is a minus b here and b minus a for x, because z falls as rows grow.
          // If b lies 40 rows lower, rowDown is 2 and a's z must be about 2 larger. The 0.4 allows
          // for a room's bounds having a slightly different middle from its cells.
          EXPECT_NEAR(pa.z - pb.z, rowDown, 0.4) << a->name << " " << b->name << (r == &parsed ? " parsed" : " fallback");
          EXPECT_NEAR(pb.x - pa.x, colRight, 0.4) << a->name << " " << b->name << (r == &parsed ? " parsed" : " fallback");
        }
      }
  }
}

TEST(RobotImportConvert, SampleMapFurnitureStandsInsideItsRooms) {
  // The fake host's Map_1: every piece, at its widthHeight turned by its rotation about its
  // position, lies inside one of the parsed rooms.
  const auto sample = robotmap::SampleMap(0);
  ASSERT_TRUE(sample);
  NativeRobotMap map = sample->record;
  const RobotMapImportResult r = ConvertRobotMap(map, nullptr, RobotImportNaming{}, 0.3f);
  ASSERT_TRUE(r.usedParser);
  ASSERT_EQ(r.decorations.size(), 3u);
  for (const auto& d : r.decorations) {
    // At 90 or 270 degrees the width lies along z and the depth along x, so the half sizes are
    // swapped below. Rounding comes first because the yaw is a float.
    const bool quarter = std::lround(d->rotationEuler.y) % 180 == 90;
    // A hair inside the footprint: a corner on a wall is inside the room.
    const float hx = (quarter ? d->widthHeight.y : d->widthHeight.x) / 2 - 0.03f;
    const float hz = (quarter ? d->widthHeight.x : d->widthHeight.y) / 2 - 0.03f;
    const engine::Vector2 corners[] = {{d->position.x - hx, d->position.z - hz}, {d->position.x + hx, d->position.z - hz},
                                       {d->position.x + hx, d->position.z + hz}, {d->position.x - hx, d->position.z + hz}};
    bool inside = false;
    for (const auto& room : r.rooms) {
      // All four corners have to lie in the same room. A piece that straddles two rooms fails,
      // even though each corner is inside one of them.
      const auto floor = room->FloorPoints();
      inside = inside || std::all_of(std::begin(corners), std::end(corners),
                                     [&](engine::Vector2 c) { return MathUtils::IsInPolygon(c, floor); });
    }
    EXPECT_TRUE(inside) << d->prefabID() << " at " << d->position.x << ", " << d->position.z;
  }
}

// ---- Into the building: one new floor, whatever path made the rooms.

class RobotImportFloorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto building = std::make_shared<BuildingModel>();
    auto floor = std::make_shared<FloorModel>();
    floor->rooms.push_back(Rect(0, 0, 1, 1, "Room1"));
    floor->rooms.push_back(Rect(2, 0, 3, 1, "Living"));
    building->AddFloor(floor);
    data.setBuildingModel(building);
    // The list, the edit target and the popup start with values the import must replace, so a step
    // it left out would show as a leftover.
    data.robotMatchLocationList = {"stale"};
    data.currentEditFloorTarget = EditFloorTarget::Opening;
    data.currentPopupControlType = CurrentPopupControlType::chooseRobotMapGrid;
  }
  ALDataContext data;
};

TEST_F(RobotImportFloorTest, BrokenGridFallsBackIntoTheOneFloorAdded) {
  NativeRobotMap map = LegacyMap();
  map.mapSize = {200, 200};
  map.mapData = "AAAA";  // decodes to too few cells
  auto known = std::make_shared<LocationModel>("Living1", "host-9");
  RobotImportNaming naming;
  // The lookup knows the numbered name and not "Living", so a match proves that it is asked for
  // the final name, after numbering.
  naming.findLocation = [&](const std::string& name) { return name == "Living1" ? known : nullptr; };
  const RobotMapFloorImport r = ImportRobotMapIntoNewFloor(data, map, naming, 0.3f);
  ASSERT_EQ(data.buildingModel()->floorCount(), 2);
  EXPECT_EQ(r.floorIndex, 1);
  // The result points to the floor object held by the building, not to a copy.
  EXPECT_EQ(r.floor, data.buildingModel()->floors[1]);
  EXPECT_FALSE(r.result.usedParser);
  ASSERT_EQ(r.floor->rooms.size(), 2u);
  // "Living" is taken by the first floor; the blank room follows "Room1".
  EXPECT_EQ(r.floor->rooms[0]->name(), "Living1");
  EXPECT_EQ(r.floor->rooms[0]->associatedLocation(), known);
  EXPECT_EQ(r.floor->rooms[1]->name(), "Room2");
  // The map has two furniture records, and the one with code 999 is left out.
  EXPECT_EQ(r.floor->decorations.size(), 1u);
  // The whole list is compared, so the old entry must be gone and not merely joined by the new
  // one.
  EXPECT_EQ(data.robotMatchLocationList, std::vector<std::string>{"Living1"});
  // After the import the editor is set to work on rooms and the map popup is closed.
  EXPECT_EQ(data.currentEditFloorTarget, EditFloorTarget::Room);
  EXPECT_EQ(data.currentPopupControlType, CurrentPopupControlType::non);
}

TEST_F(RobotImportFloorTest, NoRoomKeepsTheEmptyFloorWithoutFurniture) {
  NativeRobotMap map = LegacyMap();
  map.rooms.clear();
  const RobotMapFloorImport r = ImportRobotMapIntoNewFloor(data, map, RobotImportNaming{}, 0.3f);
  // The new floor is kept even though the map gave no rooms, so a caller cannot take an added
  // floor as proof that something was imported.
  ASSERT_EQ(data.buildingModel()->floorCount(), 2);
  ASSERT_TRUE(r.floor);
  EXPECT_TRUE(r.floor->rooms.empty());
  EXPECT_TRUE(r.floor->decorations.empty());
  EXPECT_FALSE(r.result.centred);
  // The old entry is cleared even when no room was matched.
  EXPECT_TRUE(data.robotMatchLocationList.empty());
}

TEST(RobotImportFloor, WithoutABuildingNothingIsAdded) {
  ALDataContext data;
  NativeRobotMap map = LegacyMap();
  const RobotMapFloorImport r = ImportRobotMapIntoNewFloor(data, map, RobotImportNaming{}, 0.3f);
  // The floor pointer is null and the index -1 without a building, so a caller has to check before
  // using either.
  EXPECT_FALSE(r.floor);
  EXPECT_EQ(r.floorIndex, -1);
}

}  // namespace
}  // namespace quill::testing
