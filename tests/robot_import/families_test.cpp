// Whole parses of generated maps and of the fake host's maps, scored against their truth.
#include <gtest/gtest.h>

#include <set>

#include "host/map_data_codec.h"

#include "robot_import/parser_test_support.h"
#include "robot_map_rooms/map_families.h"
#include "robot_map_rooms/room_quality.h"

namespace quill::testing {
namespace {

using robotmap::GeneratedMap;

// Every family is held to a mean IoU per true area of at least 0.9 at every angle (over its seeds
// and sizes), and every map to at least 0.85 (0 for a failed parse). Walls come out axis-aligned
// wherever the truth's are, which is every family but the one scanned at a slant.
struct Family {
  const char* name;
  bool axisAligned;
};
const Family kFamilies[] = {
    {"rect", true},      {"lshape", true},  {"rooms", true},   {"furniture", true}, {"noisy", true},   {"gaps", true},
    {"corridor", true},  {"enclosed", true}, {"lhall", true},  {"uhall", true},     {"unknown", true}, {"walls", true},
    {"clutter", true},   {"skewed", false}, {"furnished", true}, {"many", true},
};
constexpr double kFamilyMeanIoU = 0.9;
constexpr double kMapMeanIoU = 0.85;

class Families : public ParserTest {
 protected:
  // Parses the map and checks what every parse must give; returns the report.
  robotmap::QualityReport Check(GeneratedMap map, const std::string& label) {
    SCOPED_TRACE(label);
    Parser parser;
    std::vector<std::shared_ptr<RoomModel>> rooms;
    try {
      rooms = parser.ParseRobotMap(map.record, nullptr);
    } catch (const RobotMapParseError& e) {
      ADD_FAILURE() << "parse failed: " << e.what();
      return {};
    }
    std::set<int> regions(map.truth.labels.begin(), map.truth.labels.end());
    regions.erase(0);
    EXPECT_EQ(rooms.size(), regions.size());
    for (const auto& room : rooms) EXPECT_TRUE(robotmap::IsClosedClockwise(*room)) << room->name();
    const auto report = robotmap::MeasureRooms(rooms, map.truth, map.record.resolution, parser.extent());
    EXPECT_TRUE(report.missing.empty()) << report.Text();
    // Every room stands for a different region.
    std::set<int> used;
    for (const auto& r : report.regions) EXPECT_TRUE(used.insert(r.room).second) << report.Text();
    return report;
  }
};

TEST_F(Families, EveryFamilyAtEveryAngleMeetsItsThresholds) {
  for (const Family& f : kFamilies)
    for (int angle = 0; angle < 4; ++angle) {
      double sum = 0;
      int maps = 0;
      for (int size : {120, 240})
        for (uint64_t seed : {1u, 2u}) {
          const std::string label = std::string(f.name) + ":" + std::to_string(seed) + ":" + std::to_string(size) +
                                    ":" + std::to_string(angle);
          auto map = robotmap::GenerateMap(f.name, seed, size, angle);
          ASSERT_TRUE(map) << label;
          const auto report = Check(*map, label);
          EXPECT_GE(report.meanIoU(), kMapMeanIoU) << label << "\n" << report.Text();
          if (f.axisAligned) {
            EXPECT_EQ(report.straightness(), 1.0) << label << "\n" << report.Text();
          }
          sum += report.meanIoU(), ++maps;
        }
      EXPECT_GE(sum / maps, kFamilyMeanIoU) << f.name << " at " << angle * 90;
    }
}

TEST_F(Families, RandomNoisyMapsNeverFailWhole) {
  // A few hundred maps of every family, seed, size and angle: each parse gives rooms. The tool's
  // survey (robot-map-rooms --survey 10000) runs the long version.
  uint64_t state = 41;
  auto next = [&] { return state = state * 6364136223846793005ull + 1442695040888963407ull, state >> 33; };
  const auto& names = robotmap::FamilyNames();
  for (int i = 0; i < 200; ++i) {
    const std::string family = names[next() % names.size()];
    const uint64_t seed = next() % 100000;
    const int size = 60 + static_cast<int>(next() % 141), angle = static_cast<int>(next() % 4);
    auto map = robotmap::GenerateMap(family, seed, size, angle);
    ASSERT_TRUE(map);
    const std::string label = family + ":" + std::to_string(seed) + ":" + std::to_string(size) + ":" + std::to_string(angle);
    Parser parser;
    try {
      EXPECT_FALSE(parser.ParseRobotMap(map->record, nullptr).empty()) << label;
    } catch (const RobotMapParseError& e) {
      ADD_FAILURE() << label << ": " << e.what();
    }
  }
}

TEST_F(Families, TheSameMapAtEveryAngleGivesTheSameRooms) {
  std::vector<double> areas;
  for (int angle = 0; angle < 4; ++angle) {
    auto map = robotmap::GenerateMap("furniture", 7, 200, angle);
    ASSERT_TRUE(map);
    Parser parser;
    const auto rooms = parser.ParseRobotMap(map->record, nullptr);
    double total = 0;
    for (const auto& r : rooms) total += r->PolygonArea();
    areas.push_back(total);
  }
  for (double a : areas) EXPECT_NEAR(a, areas[0], areas[0] * 0.02);
}

TEST_F(Families, FakeHostMapsMeetTheThresholds) {
  for (size_t i = 0; i < 3; ++i) {
    auto map = robotmap::SampleMap(i);
    ASSERT_TRUE(map);
    const auto report = Check(*map, "sample " + std::to_string(i));
    EXPECT_GE(report.minIoU(), 0.9) << report.Text();
    EXPECT_EQ(report.straightness(), 1.0) << report.Text();
  }
}

TEST_F(Families, SamplesKeepTheirNamesAndTurnTheirFurniture) {
  auto map = robotmap::SampleMap(1);
  ASSERT_TRUE(map);
  Parser parser;
  const auto rooms = parser.ParseRobotMap(map->record, nullptr);
  std::set<std::string> names;
  for (const auto& r : rooms) names.insert(r->name());
  EXPECT_EQ(names, (std::set<std::string>{"Room5", "Room6", "Room7", "Room8"}));
  // Map 2 is stored at ANGLE_90: its bed's points are turned by (y, W - x), W = 254.
  const auto& p = map->record.decorations.at(0).points;
  EXPECT_FLOAT_EQ(p[0].x, -199.98f);
  EXPECT_FLOAT_EQ(p[0].y, 254 - 102.52f);
}

TEST_F(Families, RasterisedRectangleIsItsCells) {
  // The quality report's own yardstick: a room from corner (80, 80) to (90, 85) covers grid
  // columns 81..90 and rows 81..85.
  NativeRobotMap record;
  std::vector<uint8_t> bytes(20 * 10, 127);
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 10; ++x) bytes[y * 20 + x] = 3;
  record.mapSize = {20, 10};
  record.mapData = EncodeMapData(bytes);
  record.areaInfo = std::vector<std::optional<RobotAreaInfo>>{};
  Parser parser;
  const auto rooms = parser.ParseRobotMap(record, nullptr);
  const auto owner = robotmap::RasteriseRooms(rooms, 50, 170, 180);
  int cells = 0;
  for (int y = 0; y < 170; ++y)
    for (int x = 0; x < 180; ++x)
      if (owner[y * 180 + x] == 0) {
        ++cells;
        EXPECT_TRUE(x >= 81 && x <= 90 && y >= 81 && y <= 85) << x << "," << y;
      }
  EXPECT_EQ(cells, 50);
}

}  // namespace
}  // namespace quill::testing

namespace quill::testing {
namespace {

// The column runs read column by column, as the scan is defined: the yardstick for the parser's
// row-by-row reading.
void ColumnScan(const Parser& p, const Parser::PointMap& pm, Parser::LineLists& left, Parser::LineLists& right) {
  left.assign(pm.cols, {});
  right.assign(pm.cols, {});
  for (int c = 1; c < pm.cols; ++c) {
    int i = 0;
    while (i < pm.rows - 1) {
      if (pm.has(c, i) && pm.has(c, i + 1) && pm.value(c, i) == pm.value(c, i + 1)) {
        Parser::ValueLine line = p.findValueLine(pm, pm.at(c, i), false);
        const bool isRight = pm.type(c, i + 1) == Parser::TYPE_SIDE_RIGHT;
        for (auto& other : isRight ? left[c - 1] : right[c - 1])
          if (other.hasIntersectionY(line)) other.hasFittingEdges = line.hasFittingEdges = true;
        (isRight ? right : left)[c].push_back(line);
        i += line.length();
      } else {
        ++i;
      }
    }
  }
}

bool SameLists(const Parser::LineLists& a, const Parser::LineLists& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    for (size_t k = 0; k < a[i].size(); ++k)
      if (!a[i][k].SamePlace(b[i][k]) || a[i][k].hasFittingEdges != b[i][k].hasFittingEdges) return false;
  }
  return true;
}

class FastPaths : public ParserTest {};

TEST_F(FastPaths, KeptPointMapAndRowOrderColumnRunsMatchTheFullWork) {
  for (const char* family : {"noisy", "furniture", "gaps"})
    for (int angle : {0, 1}) {
      SCOPED_TRACE(std::string(family) + " " + std::to_string(angle));
      auto map = robotmap::GenerateMap(family, 5, 180, angle);
      ASSERT_TRUE(map);
      Parser p;
      p.DecodeAndTurn(map->record);
      // Before any pass, after the first shaping, and after the whole parse.
      for (int stage = 0; stage < 3; ++stage) {
        if (stage == 1) {
          p.FillGapsInAreaX(true);
          p.FillGapsInAreaY(true);
          p.optimizeAreaShape(true);
        }
        if (stage == 2) {
          Parser whole;
          NativeRobotMap record = map->record;
          whole.ParseRobotMap(record, nullptr);
          p = Parser();
          p.SetGrid(whole.grid());
          // The parse's own kept map against a full build of its final grid.
          const auto& kept = whole.LivePoints();
          const auto full = whole.createBoundaryLinePoints();
          EXPECT_EQ(kept.values, full.values);
          EXPECT_EQ(kept.types, full.types);
        }
        const auto& live = p.LivePoints();
        const auto full = p.createBoundaryLinePoints();
        EXPECT_EQ(live.values, full.values) << stage;
        EXPECT_EQ(live.types, full.types) << stage;
        Parser::LineLists l1, r1, l2, r2;
        p.GetLeftAndRightLines(full, l1, r1);
        ColumnScan(p, full, l2, r2);
        EXPECT_TRUE(SameLists(l1, l2)) << stage;
        EXPECT_TRUE(SameLists(r1, r2)) << stage;
      }
    }
}

}  // namespace
}  // namespace quill::testing
