// Decoding, turning, failures and room creation of the robot map parser, through whole records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "host/map_data_codec.h"
#include "robot_import/parser_test_support.h"

namespace quill::testing {
namespace {

// A record of a w x h map (bytes row-major) with default margin and resolution.
NativeRobotMap Record(int w, int h, const std::vector<uint8_t>& bytes, RobotMapAngle angle = RobotMapAngle::ANGLE_0) {
  NativeRobotMap map;
  map.mapSize = {static_cast<float>(w), static_cast<float>(h)};
  map.mapData = EncodeMapData(bytes);
  map.mapAngle = angle;
  map.areaInfo = std::vector<std::optional<RobotAreaInfo>>{};
  return map;
}

// Bytes of a w x h map with area rectangles (x0, y0, x1, y1 inclusive) drawn on 127.
std::vector<uint8_t> Draw(int w, int h, const std::vector<std::array<int, 5>>& boxes) {
  std::vector<uint8_t> bytes(static_cast<size_t>(w) * h, 127);
  for (const auto& [v, x0, y0, x1, y1] : boxes)
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) bytes[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(v);
  return bytes;
}

std::vector<engine::Vector2> Points(const RoomModel& room) {
  std::vector<engine::Vector2> out;
  for (const auto& wall : room.linearWalls()) out.push_back({wall->start().x, wall->start().z});
  return out;
}

class Decode : public ParserTest {};

TEST_F(Decode, ByteTableAndLandingCell) {
  const std::vector<uint8_t> bytes = {0, 1, 50, 100, 101, 126, 127, 128, 254, 255};
  NativeRobotMap map = Record(10, 1, bytes);
  Parser p;
  p.DecodeAndTurn(map);
  EXPECT_EQ(p.grid().rows, 161);
  EXPECT_EQ(p.grid().cols, 170);
  const std::vector<int> expected = {0, 1, 50, 100, 0, 0, 0, 0, 0, 0};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(p.grid().at(80, 80 + c), expected[c]) << c;
  int nonZero = 0;
  for (uint8_t v : p.grid().cells) nonZero += v != 0;
  EXPECT_EQ(nonZero, 3);
}

TEST_F(Decode, EachAngleTurnsGridAndDecorationPoints) {
  // A 4 x 3 map with one marked cell at column 3, row 0; upright it is what ANGLE_0 shows.
  std::vector<uint8_t> bytes(12, 0);
  bytes[3] = 7;
  struct Case {
    RobotMapAngle angle;
    int rows, cols;   // of the turned grid without the margin
    int row, col;     // where the marked cell lands (without the margin)
    engine::Vector2 point;  // (1, 2) turned
  };
  const std::vector<Case> cases = {
      {RobotMapAngle::ANGLE_0, 3, 4, 0, 3, {1, 2}},
      {RobotMapAngle::ANGLE_90, 4, 3, 0, 0, {2, 3}},   // applied turn 270: (y, W - x)
      {RobotMapAngle::ANGLE_180, 3, 4, 2, 0, {3, 1}},  // (W - x, H - y)
      {RobotMapAngle::ANGLE_270, 4, 3, 3, 2, {1, 1}},  // applied turn 90: (H - y, x)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.angle));
    NativeRobotMap map = Record(4, 3, bytes, c.angle);
    map.decorations = {{2, {{1, 2}, {4, 3}}, 0}};
    Parser p;
    p.DecodeAndTurn(map);
    EXPECT_EQ(p.grid().rows, c.rows + 160);
    EXPECT_EQ(p.grid().cols, c.cols + 160);
    EXPECT_EQ(p.grid().at(80 + c.row, 80 + c.col), 7);
    EXPECT_FLOAT_EQ(map.decorations[0].points[0].x, c.point.x);
    EXPECT_FLOAT_EQ(map.decorations[0].points[0].y, c.point.y);
  }
  EXPECT_EQ(Parser::GetAngleIn3D(RobotMapAngle::ANGLE_90), RobotMapAngle::ANGLE_270);
  EXPECT_EQ(Parser::GetAngleIn3D(RobotMapAngle::ANGLE_270), RobotMapAngle::ANGLE_90);
  EXPECT_EQ(Parser::GetAngleIn3D(RobotMapAngle::ANGLE_180), RobotMapAngle::ANGLE_180);
}

TEST_F(Decode, UnknownAngleTurnsNothing) {
  std::vector<uint8_t> bytes(12, 0);
  bytes[3] = 7;
  NativeRobotMap map = Record(4, 3, bytes, static_cast<RobotMapAngle>(9));
  map.decorations = {{2, {{1, 2}}, 0}};
  Parser p;
  p.DecodeAndTurn(map);
  EXPECT_EQ(p.grid().at(80, 83), 7);
  EXPECT_FLOAT_EQ(map.decorations[0].points[0].x, 1);
}

TEST_F(Decode, FailuresAreToldApartFromAnEmptyResult) {
  const std::vector<uint8_t> bytes = Draw(20, 20, {{1, 2, 2, 15, 15}});
  const std::string block = EncodeMapData(bytes);
  auto base = [&] { return Record(20, 20, bytes); };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(NativeRobotMap&)> edit;
  };
  const std::vector<Case> cases = {
      {"not base64", [](NativeRobotMap& m) { m.mapData = "@@@@"; }},
      {"truncated", [&](NativeRobotMap& m) { m.mapData = block.substr(0, block.size() / 2 / 4 * 4); }},
      {"one cell short", [](NativeRobotMap& m) { m.mapSize = {20, 19}; }},
      {"one cell long", [](NativeRobotMap& m) { m.mapSize = {21, 20}; }},
      {"no data", [](NativeRobotMap& m) { m.mapData.clear(); }},
      {"1e9 cells", [](NativeRobotMap& m) { m.mapSize = {31623, 31623}; }},
      {"a bomb", [](NativeRobotMap& m) { m.mapSize = {8000, 2000}; }},
      {"NaN size", [&](NativeRobotMap& m) { m.mapSize = {nan, 20}; }},
      {"zero size", [](NativeRobotMap& m) { m.mapSize = {0, 20}; }},
      {"resolution 0", [](NativeRobotMap& m) { m.resolution = 0; }},
      {"resolution -5", [](NativeRobotMap& m) { m.resolution = -5; }},
      {"negative margin", [](NativeRobotMap& m) { m.extentLength = -1; }},
      {"huge margin", [](NativeRobotMap& m) { m.extentLength = 2000000000; }},
      {"turned, one point", [](NativeRobotMap& m) {
         m.mapAngle = RobotMapAngle::ANGLE_90;
         m.decorations = {{2, {{1, 2}}, 0}};
       }},
      {"no areaInfo", [](NativeRobotMap& m) { m.areaInfo.reset(); }},
      {"null entry", [](NativeRobotMap& m) { m.areaInfo->push_back(std::nullopt); }},
  };
  for (const Case& c : cases) {
    NativeRobotMap map = base();
    c.edit(map);
    Parser p;
    EXPECT_THROW(p.ParseRobotMap(map, nullptr), RobotMapParseError) << c.what;
  }
  // Both names empty: the location cannot be made.
  NativeRobotMap map = base();
  Parser p;
  EXPECT_THROW(p.ParseRobotMap(map, nullptr, ""), RobotMapParseError);
}

TEST_F(Decode, MapsWithoutAreasGiveNoRooms) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{30, 30}, {1, 1}}) {
    NativeRobotMap map = Record(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 127));
    Parser p;
    EXPECT_TRUE(p.ParseRobotMap(map, nullptr).empty()) << w;
  }
  NativeRobotMap one = Record(1, 1, {5});
  Parser p;
  EXPECT_TRUE(p.ParseRobotMap(one, nullptr).empty());
}

TEST_F(Decode, TenByFiveRectangleInMetres) {
  // Map columns 1..10, rows 1..5 land in grid columns 81..90 and rows 81..85.
  NativeRobotMap map = Record(20, 10, Draw(20, 10, {{100, 1, 1, 10, 5}}));
  Parser p;
  const auto rooms = p.ParseRobotMap(map, nullptr);
  ASSERT_EQ(rooms.size(), 1u);
  // The floor point of a map corner (x, y) is (x, -y): the plan faces the way the map does; the
  // corners go round in the walk's order, so the walls turn the same way as before the mirror.
  const std::vector<engine::Vector2> expected = {{4.5f, -4}, {4.5f, -4.25f}, {4, -4.25f}, {4, -4}};
  const auto points = Points(*rooms[0]);
  ASSERT_EQ(points.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(points[i].x, expected[i].x, 1e-5) << i;
    EXPECT_NEAR(points[i].y, expected[i].y, 1e-5) << i;
  }
  EXPECT_EQ(rooms[0]->linearWalls().size(), 4u);
  EXPECT_EQ(rooms[0]->linearWalls()[3]->end().z, -4);
  EXPECT_EQ(rooms[0]->name(), "Room");
  EXPECT_TRUE(rooms[0]->associatedLocation()->isCustomCreate());
}

TEST_F(Decode, NamesLocationsAndRoomOrder) {
  // Area 9 comes first in reading order, then 3, then 5.
  NativeRobotMap map =
      Record(60, 40, Draw(60, 40, {{9, 2, 2, 20, 15}, {3, 30, 5, 50, 15}, {5, 2, 25, 50, 35}}));
  map.areaInfo = std::vector<std::optional<RobotAreaInfo>>{
      RobotAreaInfo{"", 9}, RobotAreaInfo{"Bath", 3}, RobotAreaInfo{"Toilet", 3}, RobotAreaInfo{"Kitchen", 5},
      RobotAreaInfo{"Kitchen", 9}};
  BuildingModel building;
  auto kitchen = std::make_shared<LocationModel>("Kitchen", "k1");
  building.allLocations = {std::make_shared<LocationModel>("Bath", "b1"), kitchen,
                           std::make_shared<LocationModel>("Kitchen", "k2")};
  Parser p;
  const auto rooms = p.ParseRobotMap(map, &building);
  ASSERT_EQ(rooms.size(), 3u);
  EXPECT_EQ(rooms[0]->name(), "Kitchen");  // area 9: the empty name is skipped
  EXPECT_EQ(rooms[1]->name(), "Bath");     // area 3: the first name wins
  EXPECT_EQ(rooms[2]->name(), "Kitchen");
  EXPECT_EQ(rooms[0]->associatedLocation(), kitchen);
  EXPECT_EQ(rooms[0]->associatedLocation().get(), rooms[2]->associatedLocation().get());
  EXPECT_EQ(rooms[1]->associatedLocation()->ID(), "b1");

  // Without a building: new locations, one per room.
  NativeRobotMap again =
      Record(60, 40, Draw(60, 40, {{9, 2, 2, 20, 15}, {3, 30, 5, 50, 15}, {5, 2, 25, 50, 35}}));
  again.areaInfo = map.areaInfo;
  Parser q;
  const auto alone = q.ParseRobotMap(again, nullptr);
  ASSERT_EQ(alone.size(), 3u);
  EXPECT_NE(alone[0]->associatedLocation().get(), alone[2]->associatedLocation().get());
  EXPECT_EQ(alone[2]->name(), "Kitchen");
}

TEST_F(Decode, OnlyTheFirstPieceOfAnAreaBecomesARoom) {
  NativeRobotMap map = Record(60, 40, Draw(60, 40, {{4, 2, 2, 20, 15}, {4, 30, 20, 50, 35}}));
  Parser p;
  const auto rooms = p.ParseRobotMap(map, nullptr);
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_LT(rooms[0]->GetBounds().center.x, 80 * 0.05f + 15 * 0.05f);
}

TEST_F(Decode, RoomsEnclosedByAHallStayRooms) {
  // A hall (area 1) round a closed bath (area 2, 36 x 26 cells: 1.8 x 1.3 m) behind a wall two
  // cells thick; then the same bath in a U-shaped hall open at the top, the bath against the
  // outer wall there. Row and column tidying used to hand the bath to the hall.
  auto hallWithBath = [](bool open) {
    std::vector<uint8_t> bytes = Draw(100, 80, {{1, 2, 2, 97, 77}});
    for (int y = open ? 0 : 23; y <= 50; ++y)
      for (int x = 30; x <= 69; ++x) bytes[static_cast<size_t>(y) * 100 + x] = 0;
    for (int y = open ? 2 : 25; y <= 50 - 2; ++y)
      for (int x = 32; x <= 67; ++x) bytes[static_cast<size_t>(y) * 100 + x] = 2;
    return bytes;
  };
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "U-shaped hall" : "hall round the bath");
    NativeRobotMap map = Record(100, 80, hallWithBath(open));
    map.areaInfo = std::vector<std::optional<RobotAreaInfo>>{RobotAreaInfo{"Hall", 1}, RobotAreaInfo{"Bath", 2}};
    Parser p;
    const auto rooms = p.ParseRobotMap(map, nullptr);
    ASSERT_EQ(rooms.size(), 2u);
    const auto bath = std::find_if(rooms.begin(), rooms.end(), [](const auto& r) { return r->name() == "Bath"; });
    ASSERT_NE(bath, rooms.end());
    const float bathArea = (open ? 36 * 47 : 36 * 24) * 0.0025f;
    EXPECT_NEAR((*bath)->PolygonArea(), bathArea, bathArea * 0.25f);
  }
}

TEST_F(Decode, StubsMakeRoomsOfTheirWholeArea) {
  // Stubs of three cells on the top or bottom edge of a wider area, where a row run and a column
  // run can end on the same cell, and a thin arm under an L: each area becomes one room covering
  // its cells, with straight walls.
  struct Case {
    const char* name;
    std::vector<std::array<int, 5>> boxes;
  };
  const std::vector<Case> cases = {
      {"stub on top", {{1, 2, 6, 30, 20}, {1, 2, 3, 4, 5}}},
      {"stub on top right", {{1, 2, 6, 30, 20}, {1, 28, 3, 30, 5}}},
      {"stub below", {{1, 2, 6, 30, 20}, {1, 10, 21, 12, 23}}},
      {"two areas, one stubbed", {{1, 2, 6, 30, 20}, {1, 2, 3, 4, 5}, {3, 34, 6, 60, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NativeRobotMap map = Record(64, 30, Draw(64, 30, c.boxes));
    Parser p;
    const auto rooms = p.ParseRobotMap(map, nullptr);
    std::set<int> areas;
    for (const auto& box : c.boxes) areas.insert(box[0]);
    ASSERT_EQ(rooms.size(), areas.size());
    for (const auto& room : rooms)
      for (const auto& wall : room->linearWalls())
        EXPECT_TRUE(std::fabs(wall->start().x - wall->end().x) < 1e-5f || std::fabs(wall->start().z - wall->end().z) < 1e-5f);
  }
}

TEST_F(Decode, TheWalkFallsBackToTheCellsOutlineWhereItCannotClose) {
  // Walked from a point in the middle of a top edge the walk never closes; the room still comes
  // from the area's cells, and the other area's room is made too.
  Parser p = Make(14, 30);
  Box(p, 1, 1, 1, 8, 8);
  Box(p, 2, 12, 1, 24, 12);
  const auto pm = p.createBoundaryLinePoints();
  EXPECT_THROW(p.GetAreaBoundaryPoints(pm, pm.at(3, 1), 28), RobotMapParseError);
  const std::vector<engine::Vector2Int> square = {{8, 0}, {8, 8}, {0, 8}, {0, 0}};
  EXPECT_EQ(p.TraceAreaOutline(1, 1), square);
  const auto outlines = p.GetAllRoomBoundaryPoints(pm);
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(outlines[0].corners, square);
}

TEST_F(Decode, AreasBelowTheNoiseFloorMakeNoRoom) {
  // 5 cm cells: 15 cells (0.04 m2) is noise, and so is a strip 0.2 m wide; a closet of 0.5 m2
  // (15 x 14 cells, 0.75 x 0.7 m) is a room, and so is the smallest room the floor allows.
  struct Case {
    int w, h;
    bool room;
  };
  for (const Case& c : std::vector<Case>{{5, 3, false}, {4, 40, false}, {15, 14, true}, {5, 8, true}, {8, 5, true}, {7, 5, false}}) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    NativeRobotMap map = Record(80, 60, Draw(80, 60, {{1, 2, 2, 40, 50}, {2, 50, 2, 50 + c.w - 1, 2 + c.h - 1}}));
    Parser p;
    const auto rooms = p.ParseRobotMap(map, nullptr);
    EXPECT_EQ(rooms.size(), c.room ? 2u : 1u);
  }
}

TEST_F(Decode, WrappedBase64Decodes) {
  // Encoders that wrap their text at 76 characters (CR LF), or put spaces and tabs in, give the
  // same rooms as the plain text.
  const std::vector<uint8_t> bytes = Draw(60, 40, {{4, 2, 2, 20, 15}, {7, 30, 5, 50, 30}});
  NativeRobotMap plain = Record(60, 40, bytes);
  std::string wrapped;
  for (size_t i = 0; i < plain.mapData.size(); ++i) {
    if (i && i % 76 == 0) wrapped += "\r\n";
    if (i % 50 == 7) wrapped += " \t";
    wrapped += plain.mapData[i];
  }
  wrapped += "\n";
  NativeRobotMap lines = Record(60, 40, bytes);
  lines.mapData = wrapped;
  Parser a, b;
  const auto expected = a.ParseRobotMap(plain, nullptr);
  const auto rooms = b.ParseRobotMap(lines, nullptr);
  ASSERT_EQ(rooms.size(), expected.size());
  ASSERT_EQ(rooms.size(), 2u);
  for (size_t i = 0; i < rooms.size(); ++i) EXPECT_NEAR(rooms[i]->PolygonArea(), expected[i]->PolygonArea(), 1e-6);
}

TEST_F(Decode, DecorationPointsOffTheGridAreSkipped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& bad : std::vector<std::vector<engine::Vector2>>{
           {{1e30f, 1e30f}, {2e30f, 5}}, {{nan, 3}, {4, 5}}, {{5000, 10}, {5010, 20}}, {{-5000, 10}, {-4000, 20}},
           {{10, 10}, {12, 12}, {14, 14}}}) {
    NativeRobotMap map = Record(40, 40, Draw(40, 40, {{1, 2, 2, 30, 30}}));
    map.decorations = {{2, bad, 0}};
    Parser p;
    const auto rooms = p.ParseRobotMap(map, nullptr);
    EXPECT_EQ(rooms.size(), 1u);
  }
}

TEST_F(Decode, FurnitureInABiteGrowsItsArea) {
  // Area 1 with a bite out of its top-left corner where a wardrobe stands (map columns 2..11,
  // rows 2..6): too big for tidying and squaring, so only the furniture squares it.
  std::vector<uint8_t> bytes = Draw(40, 40, {{1, 2, 2, 30, 30}});
  for (int y = 2; y <= 6; ++y)
    for (int x = 2; x <= 11; ++x) bytes[static_cast<size_t>(y) * 40 + x] = 0;
  NativeRobotMap map = Record(40, 40, bytes);
  map.decorations = {{2, {{2, 2}, {11, 6}}, 0}};
  Parser p;
  const auto rooms = p.ParseRobotMap(map, nullptr);
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_EQ(rooms[0]->linearWalls().size(), 4u);
  EXPECT_NEAR(rooms[0]->PolygonArea(), 29 * 29 * 0.0025f, 1e-3);

  Parser::tuning().enableDecoration = false;
  NativeRobotMap plain = Record(40, 40, bytes);
  plain.decorations = map.decorations;
  Parser q;
  const auto without = q.ParseRobotMap(plain, nullptr);
  ASSERT_EQ(without.size(), 1u);
  EXPECT_EQ(without[0]->linearWalls().size(), 6u);
}

}  // namespace
}  // namespace quill::testing

namespace quill::testing {
namespace {

class Outlines : public ParserTest {};

TEST_F(Outlines, AnOutlineOfTwoCornersMakesNoRoom) {
  // A lone cell (no tidying here) walks round in one row run and one column run: two corners.
  Parser p = Make(20, 20);
  p.grid().at(2, 2) = 4;
  Box(p, 5, 1, 6, 12, 17);  // and a real area beside it, which still becomes a room
  NativeRobotMap map;
  map.areaInfo = std::vector<std::optional<RobotAreaInfo>>{};
  const auto rooms = p.CreateRooms(p.createBoundaryLinePoints(), map, nullptr, "Room");
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_EQ(rooms[0]->linearWalls().size(), 4u);
}

}  // namespace
}  // namespace quill::testing
