// The fake host's sample robot maps: their texts decode the way the importer decodes them, and
// the grids look like the apartment the records describe.
#include "host/desktop/sample_robot_maps.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "host/map_data_codec.h"
#include "host/desktop/robot_map_grid.h"
#include "host/desktop/sample_map_grids.h"

namespace quill::desktop {
namespace {

// Checks the map text codec, the grid generator and the finished sample maps, from the smallest
// piece upwards. The codec and generator tests use small inputs worked out by hand; the sample
// tests decode each map's text into a grid of one byte per cell, turn it upright and compare it
// with the areas and decorations in its record. Decode is the shared step: it leaves its grids
// empty on failure, so a test checks their size before using them.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(MapDataCodec, Base64MatchesTheStandardVectors) {
  const std::array<std::pair<std::string_view, std::string_view>, 7> cases = {{
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  }};
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(Bytes(plain)), encoded);
    const auto decoded = Base64Decode(encoded);
    ASSERT_TRUE(decoded) << encoded;
    EXPECT_EQ(*decoded, Bytes(plain));
  }
  // Covers all 256 byte values, and 256 leaves a remainder of 1 when divided by 3, so the padded
  // ending is covered as well.
  const std::vector<uint8_t> all = [] {
    std::vector<uint8_t> v(256);
    for (int i = 0; i < 256; ++i) v[i] = static_cast<uint8_t>(i);
    return v;
  }();
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
}

TEST(MapDataCodec, Base64RejectsMalformedText) {
  // In order: a length that is no multiple of 4, a letter after the padding, too much padding, a
  // line break, a character outside the alphabet, padding at the front, and two padded texts
  // joined together.
  for (std::string_view bad : {"Zg=", "Zg=a", "Z===", "Zm9v\n", "Zm.v", "=Zm9", "Zg==Zg=="}) {
    EXPECT_FALSE(Base64Decode(bad)) << bad;
  }
}

TEST(MapDataCodec, MapDataRoundTripsOnlyAtTheExactLength) {
  std::vector<uint8_t> grid(1000, kCellBlank);
  // Fills the middle 400 cells with the repeating values 1 to 4, so the grid holds both a pattern
  // and long equal runs.
  for (size_t i = 300; i < 700; ++i) grid[i] = static_cast<uint8_t>(1 + i % 4);
  const std::string text = EncodeMapData(grid);
  EXPECT_LT(text.size(), grid.size());  // compressed, even after base64
  EXPECT_EQ(DecodeMapData(text, grid.size()), grid);
  // The caller knows the cell count from the map size, and a text that unpacks to one cell more or
  // less is refused.
  EXPECT_FALSE(DecodeMapData(text, grid.size() - 1));
  EXPECT_FALSE(DecodeMapData(text, grid.size() + 1));
  EXPECT_FALSE(DecodeMapData("not base64!", grid.size()));
  EXPECT_TRUE(EncodeMapData({}).empty());
}

TEST(RobotMapGrid, RotateGridTurnsClockwiseAndFourTurnsAreTheIdentity) {
  // 2 rows × 3 columns:  1 2 3 / 4 5 6  -> one turn: 4 1 / 5 2 / 6 3
  const std::vector<uint8_t> grid = {1, 2, 3, 4, 5, 6};
  // RotateGrid reads the sizes and overwrites them with those of the turned grid, so they are set
  // again before each fresh call.
  int rows = 2, columns = 3;
  EXPECT_EQ(RotateGrid(grid, rows, columns, 1), (std::vector<uint8_t>{4, 1, 5, 2, 6, 3}));
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(columns, 2);
  rows = 2, columns = 3;
  EXPECT_EQ(RotateGrid(grid, rows, columns, 4), grid);
  EXPECT_EQ(rows, 2);
  rows = 2, columns = 3;
  const auto turned = RotateGrid(grid, rows, columns, 1);
  // One turn and three more make four. The sizes go in as 3 by 2, as the first call left them.
  EXPECT_EQ(RotateGrid(turned, rows, columns, 3), grid);
}

// Sets just the four fields the tests vary; the others keep their defaults.
AreaGridShape Shape(int width, int height, int angle, uint64_t seed) {
  AreaGridShape shape;
  shape.width = width;
  shape.height = height;
  shape.angle = angle;
  shape.seed = seed;
  return shape;
}

TEST(RobotMapGrid, GenerationIsDeterministicAndRejectsBadShapes) {
  const AreaGridShape shape = Shape(80, 60, 0, 7);
  EXPECT_EQ(GenerateAreaGrid(shape), GenerateAreaGrid(shape));
  // One byte per cell, 4800 in all.
  EXPECT_EQ(GenerateAreaGrid(shape).size(), 80u * 60u);
  AreaGridShape other = shape;
  other.seed = 8;
  EXPECT_NE(GenerateAreaGrid(shape), GenerateAreaGrid(other));
  // This shape and the next each differ from the good one in a single value, a width of 10 and an
  // angle of 4, and each gives an empty grid.
  EXPECT_TRUE(GenerateAreaGrid(Shape(10, 60, 0, 7)).empty());
  EXPECT_TRUE(GenerateAreaGrid(Shape(80, 60, 4, 7)).empty());
}

// The importer's view of one sample map: decoded, and turned back upright as it turns it.
struct DecodedMap {
  std::vector<uint8_t> stored;
  std::vector<uint8_t> upright;
  int rows = 0, columns = 0;  // of the upright grid
  // Cells are stored row by row. There is no range check, so x and y must lie within columns and
  // rows.
  uint8_t At(int x, int y) const { return upright[static_cast<size_t>(y) * columns + x]; }
};

DecodedMap Decode(const NativeRobotMap& map) {
  DecodedMap d;
  const int w = static_cast<int>(map.mapSize.x), h = static_cast<int>(map.mapSize.y);
  auto grid = DecodeMapData(map.mapData, static_cast<size_t>(w) * h);
  if (!grid) return d;
  d.stored = *grid;
  d.rows = h;
  d.columns = w;
  // Undoes the stored turn by completing the circle: one quarter turn needs three more, and the %
  // 4 gives an unturned map 0 turns instead of 4.
  const int turns = (4 - static_cast<int>(map.mapAngle)) % 4;
  // RotateGrid also updates rows and columns, so from here on they describe the upright grid.
  d.upright = RotateGrid(d.stored, d.rows, d.columns, turns);
  return d;
}

class SampleMaps : public ::testing::Test {
 protected:
  std::vector<NativeRobotMap> maps = SampleRobotMaps("/data/Resource_no_packing/Debug/robot_map.png");
};

TEST_F(SampleMaps, RecordsFollowTheSampleTable) {
  ASSERT_EQ(maps.size(), 3u);
  const std::array<std::tuple<const char*, float, float, RobotMapAngle, size_t>, 3> expected = {{
      {"1688720213", 129, 158, RobotMapAngle::ANGLE_0, 3},
      {"22222222", 254, 198, RobotMapAngle::ANGLE_90, 1},
      {"33333", 616, 287, RobotMapAngle::ANGLE_0, 0},
  }};
  for (size_t i = 0; i < maps.size(); ++i) {
    const auto& [id, w, h, angle, decorations] = expected[i];
    EXPECT_EQ(maps[i].mapID, id);
    EXPECT_EQ(maps[i].mapSize.x, w);
    EXPECT_EQ(maps[i].mapSize.y, h);
    EXPECT_EQ(maps[i].mapAngle, angle);
    EXPECT_EQ(maps[i].decorations.size(), decorations);
    EXPECT_EQ(maps[i].resolution, 50);
    EXPECT_EQ(maps[i].extentLength, 4000);
    EXPECT_EQ(maps[i].previewImageFilePath, "/data/Resource_no_packing/Debug/robot_map.png");
    ASSERT_EQ(maps[i].rooms.size(), 4u);
    EXPECT_EQ(maps[i].rooms[3].roomName, "地图名");
    EXPECT_FALSE(maps[i].mapName.empty());
  }
  EXPECT_EQ(maps[0].mapName, "Map_1");
  // Both the list and its entries are optional, so each level is checked before it is read.
  ASSERT_TRUE(maps[1].areaInfo && (*maps[1].areaInfo)[0]);
  EXPECT_EQ((*maps[1].areaInfo)[0]->name, "Room5");
  EXPECT_EQ(maps[0].decorations[2].decorationType, 101);
  EXPECT_EQ(maps[0].decorations[2].rotationAngle, 90);
  EXPECT_EQ(maps[0].decorations[2].points[1].y, 146);
}

TEST_F(SampleMaps, TextsDecodeToGridsWhoseAreasAreTheAreaInfo) {
  for (const NativeRobotMap& map : maps) {
    SCOPED_TRACE(map.mapID);
    const DecodedMap d = Decode(map);
    // Also catches a failed decode, which leaves the stored grid empty.
    ASSERT_EQ(d.stored.size(), static_cast<size_t>(map.mapSize.x) * static_cast<size_t>(map.mapSize.y));
    std::set<int> areas, expected;
    std::array<size_t, 256> counts{};
    for (uint8_t v : d.stored) {
      ++counts[v];
      // Values 1 to 100 are area numbers; apart from them, only the three special cell kinds may
      // occur.
      if (v >= 1 && v <= 100) areas.insert(v);
      EXPECT_TRUE(v == kCellBarrier || v == kCellBlank || v == kCellInvalid || (v >= 1 && v <= 100)) << int(v);
    }
    for (const auto& info : map.areaInfo.value()) expected.insert(info.value().num);
    EXPECT_EQ(areas, expected);
    // Each room is a real room, not a speck: at least 8% of the map.
    for (int id : expected) EXPECT_GT(counts[id], d.stored.size() * 8 / 100) << id;
    EXPECT_GT(counts[kCellBarrier], 0u);
    EXPECT_GT(counts[kCellBlank], 0u);
  }
}

TEST_F(SampleMaps, UprightApartmentHasRoomOneTopLeftAndADoorBetweenNeighbours) {
  for (const NativeRobotMap& map : maps) {
    SCOPED_TRACE(map.mapID);
    const DecodedMap d = Decode(map);
    ASSERT_FALSE(d.upright.empty());
    // A map stored at ANGLE_90 turns back to a grid of W rows and H columns.
    if (map.mapAngle == RobotMapAngle::ANGLE_90) {
      // The second map is 254 wide and 198 high as stored, so upright it has 254 rows.
      EXPECT_EQ(d.rows, static_cast<int>(map.mapSize.x));
    }

    double sumX = 0, sumY = 0, n = 0;
    std::set<std::pair<int, int>> touching;
    for (int y = 0; y < d.rows; ++y) {
      for (int x = 0; x < d.columns; ++x) {
        const uint8_t v = d.At(x, y);
        if (v == 1) {
          sumX += x;
          sumY += y;
          ++n;
        }
        if (v < 1 || v > 100) continue;
        // Looks only right and down, so each pair of neighbouring cells is seen once. minmax puts
        // the smaller number first, making 2 beside 1 the same entry as 1 beside 2.
        if (x + 1 < d.columns && d.At(x + 1, y) >= 1 && d.At(x + 1, y) <= 100 && d.At(x + 1, y) != v)
          touching.insert(std::minmax<int>(v, d.At(x + 1, y)));
        if (y + 1 < d.rows && d.At(x, y + 1) >= 1 && d.At(x, y + 1) <= 100 && d.At(x, y + 1) != v)
          touching.insert(std::minmax<int>(v, d.At(x, y + 1)));
      }
    }
    // Without a cell of room 1 the averages below would divide by zero.
    ASSERT_GT(n, 0);
    // The average position of room 1's cells must lie in the left half and, on the next line, in
    // the upper half.
    EXPECT_LT(sumX / n, d.columns / 2.0);
    EXPECT_LT(sumY / n, d.rows / 2.0);
    // Doors: the rooms meet without a wall only where a door is.
    EXPECT_EQ(touching, (std::set<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 4}, {3, 4}}));
  }
}

TEST_F(SampleMaps, FurnitureLeavesHolesUnderItsDecorations) {
  // The first map is stored unturned, so the decorations' points can be looked up in the stored
  // grid directly.
  const DecodedMap d = Decode(maps[0]);
  const int w = static_cast<int>(maps[0].mapSize.x);
  for (const NativeRobotMapDecoration& decoration : maps[0].decorations) {
    // The points are the piece's unturned footprint; turned a quarter, it covers that rectangle
    // with its sides swapped about the same centre.
    engine::Vector2 a = decoration.points[0], b = decoration.points[1];
    if (decoration.rotationAngle % 180 == 90) {
      // A piece 10 wide and 4 high around (20, 30) gets hw = 2 and hh = 5, so it covers x from 18
      // to 22 and y from 25 to 35.
      const float cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2, hw = (b.y - a.y) / 2, hh = (b.x - a.x) / 2;
      a = {cx - hw, cy - hh}, b = {cx + hw, cy + hh};
    }
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
      for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
        const uint8_t v = d.stored[static_cast<size_t>(y) * w + x];
        EXPECT_FALSE(v >= 1 && v <= 100) << x << "," << y;
      }
    // The hole is furniture standing in a room: an area cell lies right beside it.
    const int midY = static_cast<int>((a.y + b.y) / 2);
    // Takes the cell just left of the piece at half its height, so a piece must not touch the left
    // edge of the map.
    const uint8_t left = d.stored[static_cast<size_t>(midY) * w + static_cast<int>(a.x) - 1];
    EXPECT_TRUE(left >= 1 && left <= 100);
  }
}

TEST_F(SampleMaps, RebuiltMapsCarryTheSameTexts) {
  const auto again = SampleRobotMaps("elsewhere.png");
  for (size_t i = 0; i < maps.size(); ++i) {
    // Building the maps again must give the same text byte for byte. The image path goes into the
    // preview field and has no effect on the grid.
    EXPECT_EQ(again[i].mapData, maps[i].mapData);
    EXPECT_EQ(again[i].previewImageFilePath, "elsewhere.png");
  }
}

}  // namespace
}  // namespace quill::desktop
