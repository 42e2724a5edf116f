// Decoding, turning, failures and room creation of the robot map parser, through whole records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
  const std::vector<engine::Vector2> expected = {{4, 4}, {4, 4.25f}, {4.5f, 4.25f}, {4.5f, 4}};
  const auto points = Points(*rooms[0]);
  ASSERT_EQ(points.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(points[i].x, expected[i].x, 1e-5) << i;
    EXPECT_NEAR(points[i].y, expected[i].y, 1e-5) << i;
  }
  EXPECT_EQ(rooms[0]->linearWalls().size(), 4u);
  EXPECT_EQ(rooms[0]->linearWalls()[3]->end().z, 4);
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
  Parser p = Make(6, 6);
  p.grid().at(2, 2) = 4;
  Box(p, 5, 1, 4, 4, 5);  // and a real area beside it, which still becomes a room
  NativeRobotMap map;
  map.areaInfo = std::vector<std::optional<RobotAreaInfo>>{};
  const auto rooms = p.CreateRooms(p.createBoundaryLinePoints(), map, nullptr, "Room");
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_EQ(rooms[0]->linearWalls().size(), 4u);
}

}  // namespace
}  // namespace quill::testing
