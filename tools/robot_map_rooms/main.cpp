// robot-map-rooms: runs the robot map parser on one map and reports how good its rooms are.
//
//   robot-map-rooms (--sample N | --record FILE.json | --generate FAMILY:SEED:SIZE[:ANGLE] | --grid FILE.png|.pgm)
//                   [--building OUT.json] [--picture OUT.png] [--truth FILE.png|.pgm|builtin]
//                   [--save-truth OUT.pgm] [--save-record OUT.json]
//   robot-map-rooms --families [FAMILY,...] [--seeds N] [--sizes A,B,...]
//   robot-map-rooms --survey COUNT [--seed S]
//
// --families prints, per family and angle, the mean IoU per true area over the seeds and sizes
// (a failed parse counts 0), its lowest map, and the share of axis-aligned walls. --survey parses
// COUNT random maps (random family, seed, size 80 to 400 and angle) and counts failed parses (a
// parse error, or a parse that gives no room where the truth has some).
//
// --grid reads a grey image whose grey level is the cell byte (0 wall, 1..100 areas, 127
// unexplored, 255 invalid). --truth takes a grey image of the true rooms in the upright map
// frame (grey = region id, 0 none) or "builtin" for sample and generated maps; the report gives
// each region's IoU with the room covering most of it, regions without a room, and the share of
// axis-aligned walls.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <iostream>
#include <sstream>

#include "engine/base/json_record.h"
#include "host/map_data_codec.h"
#include "model/building_model.h"
#include "model/floor_model.h"
#include "robot_import/robot_bit_map_parser.h"
#include "robot_map_rooms/grid_image.h"
#include "robot_map_rooms/map_families.h"
#include "robot_map_rooms/room_quality.h"

using namespace quill;
using namespace quill::robotmap;

namespace {

// When failed is set, the report is the one FailedParse makes from the truth, and error says why.
struct Outcome {
  QualityReport report;
  bool failed = false;
  std::string error;
};

// The map comes by value, so changes the parser makes to the record do not reach the caller's map.
Outcome ParseAndMeasure(GeneratedMap map) {
  Outcome out;
  RobotBitMapParser parser;
  try {
    const auto rooms = parser.ParseRobotMap(map.record, nullptr, "Room");
    // The extent is read after the parse, from the same parser, because it belongs to that run's
    // grid.
    out.report = MeasureRooms(rooms, map.truth, map.record.resolution, parser.extent());
    // No rooms is a failure only when the truth has regions; for a map without any it is the right
    // answer.
    out.failed = rooms.empty() && !out.report.regions.empty();
    if (out.failed) out.error = "no room";
  } catch (const std::exception& e) {
    out.failed = true;
    out.error = e.what();
  }
  if (out.failed) out.report = FailedParse(map.truth);
  return out;
}

// Empty items are dropped: "120,,260" gives two items and an empty text gives none, which
// FamiliesTable takes as all families.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

int FamiliesTable(std::vector<std::string> families, int seeds, const std::vector<int>& sizes) {
  if (families.empty()) families = FamilyNames();
  std::printf("%-10s %5s %8s %8s %8s %8s  %s\n", "family", "angle", "maps", "meanIoU", "lowest", "straight", "lowest map");
  for (const std::string& family : families)
    for (int angle = 0; angle < 4; ++angle) {
      // An IoU is at most 1, so starting the lowest at 2 makes the first map measured replace it.
      double sum = 0, lowest = 2, walls = 0, straight = 0;
      int maps = 0;
      std::string lowestMap;
      for (int size : sizes)
        for (int seed = 1; seed <= seeds; ++seed) {
          auto map = GenerateMap(family, static_cast<uint64_t>(seed), size, angle);
          // A combination that cannot be generated is left out of the averages rather than counted
          // as 0.
          if (!map) continue;
          const Outcome o = ParseAndMeasure(*map);
          const double iou = o.report.meanIoU();
          sum += iou, ++maps;
          // Wall counts are pooled over the maps, so large maps weigh more. Maps with 10 of 10 and
          // 10 of 30 straight walls give 20 / 40 = 0.5, not the mean of the two shares.
          walls += o.report.walls, straight += o.report.straightWalls;
          // The lowest map is kept in the form --generate takes, so it can be run again alone. On
          // a tie the earlier map stays.
          if (iou < lowest) lowest = iou, lowestMap = family + ":" + std::to_string(seed) + ":" + std::to_string(size) + ":" + std::to_string(angle);
        }
      // Without this, a family and angle with no maps would divide by zero below.
      if (!maps) continue;
      std::printf("%-10s %5d %8d %8.3f %8.3f %8.3f  %s\n", family.c_str(), angle * 90, maps, sum / maps, lowest,
                  walls ? straight / walls : 1.0, lowestMap.c_str());
    }
  return 0;
}

int Survey(int count, uint64_t seed) {
  const std::vector<std::string>& families = FamilyNames();
  uint64_t state = seed * 0x9E3779B97F4A7C15ull + 12345;
  // A SplitMix64 generator: each call advances the state by a fixed step and mixes a copy of it.
  // Its integer arithmetic gives the same maps for the same seed on every platform.
  auto next = [&] {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  int failed = 0;
  double sum = 0;
  std::map<std::string, std::pair<double, int>> byFamily;
  for (int i = 0; i < count; ++i) {
    // The four draws are separate statements so that their order is fixed. Adding, removing or
    // swapping one changes every later map of a given seed.
    const std::string& family = families[next() % families.size()];
    const uint64_t mapSeed = next() % 1000000;
    // The remainder runs from 0 to 320, which gives sizes from 80 to 400.
    const int size = 80 + static_cast<int>(next() % 321);
    const int angle = static_cast<int>(next() % 4);
    auto map = GenerateMap(family, mapSeed, size, angle);
    if (!map) continue;
    const Outcome o = ParseAndMeasure(*map);
    if (o.failed) {
      ++failed;
      std::printf("failed: %s:%llu:%d:%d: %s\n", family.c_str(), static_cast<unsigned long long>(mapSeed), size, angle,
                  o.error.c_str());
    }
    sum += o.report.meanIoU();
    // A new family starts at a zero sum and a zero count. As entries appear only here, each count
    // is at least 1 when the table divides by it.
    auto& f = byFamily[family];
    f.first += o.report.meanIoU(), ++f.second;
  }
  for (const auto& [family, f] : byFamily) std::printf("%-10s %6d maps, mean IoU per true area %.3f\n", family.c_str(), f.second, f.first / f.second);
  std::printf("%d maps, %d failed parses, mean IoU per true area %.3f\n", count, failed, count ? sum / count : 0.0);
  // Any failed parse makes the exit code 1, so a script can use the survey as a check.
  return failed ? 1 : 0;
}

// Returns 2, which separates a wrong command line from the 1 returned when reading, parsing or
// writing fails.
int Usage(const std::string& why) {
  std::cerr << "robot-map-rooms: " << why << "\n"
            << "usage: robot-map-rooms (--sample N | --record FILE.json | --generate FAMILY:SEED:SIZE[:ANGLE] |\n"
            << "                        --grid FILE.png|.pgm) [--building OUT.json] [--picture OUT.png]\n"
            << "                        [--truth FILE|builtin] [--save-truth OUT.pgm] [--save-record OUT.json]\n"
            << "families:";
  for (const auto& f : FamilyNames()) std::cerr << " " << f;
  std::cerr << "\n";
  return 2;
}

// One colour per area id, stable across runs.
void AreaColour(int v, uint8_t* rgb) {
  if (v == 0) {
    rgb[0] = rgb[1] = rgb[2] = 255;
    return;
  }
  // The unsigned product wraps and scatters neighbouring ids, so adjoining areas tend to get
  // different colours. Each channel falls between 150 and 239, light enough for the dark walls to
  // stand out; id 1 gives 229, 153, 218.
  const uint32_t h = static_cast<uint32_t>(v) * 2654435761u;
  rgb[0] = static_cast<uint8_t>(150 + (h >> 8) % 90);
  rgb[1] = static_cast<uint8_t>(150 + (h >> 16) % 90);
  rgb[2] = static_cast<uint8_t>(150 + (h >> 24) % 90);
}

bool WritePicture(const std::string& path, const RobotBitMapParser::Grid& grid,
                  const std::vector<std::shared_ptr<RoomModel>>& rooms, float resolution) {
  // The longer side aims at 1600 pixels with 1 to 4 pixels per cell: 500 cells give 3, 300 would
  // give 5 and are held at 4, and above 1600 the division gives 0, which is raised to 1.
  const int scale = std::max(1, std::min(4, 1600 / std::max(grid.rows, grid.cols)));
  const int w = grid.cols * scale, h = grid.rows * scale;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) AreaColour(grid.at(y / scale, x / scale), &rgb[(static_cast<size_t>(y) * w + x) * 3]);
  // Points outside the picture are dropped, so walls on or past the border need no clipping
  // beforehand.
  auto plot = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    p[0] = 29, p[1] = 37, p[2] = 41;
  };
  // Converts wall coordinates in metres to cells, the resolution being millimetres per cell. At
  // 50, x = 1 is corner 20, and at scale 4 that is pixel (20 + 1) * 4 - 1 = 83. The z coordinate
  // is negated because rows count downwards.
  const float toCorner = 1000.f / resolution;
  for (const auto& room : rooms)
    for (const auto& wall : room->linearWalls()) {
      // Corner (cx, cy) lies at the bottom-right of cell (cx, cy): pixel (cx + 1) * scale - 1.
      const float ax = (wall->start().x * toCorner + 1) * scale - 1, ay = (-wall->start().z * toCorner + 1) * scale - 1;
      const float bx = (wall->end().x * toCorner + 1) * scale - 1, by = (-wall->end().z * toCorner + 1) * scale - 1;
      // One step more than the longer axis spans keeps neighbouring samples within a pixel of each
      // other, so the line has no gaps. It also keeps the divisor above zero for a wall of no
      // length.
      const int steps = static_cast<int>(std::max(std::fabs(bx - ax), std::fabs(by - ay))) + 1;
      for (int s = 0; s <= steps; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(steps);
        const int px = static_cast<int>(std::lround(ax + (bx - ax) * t));
        const int py = static_cast<int>(std::lround(ay + (by - ay) * t));
        // Each sample covers 2 x 2 pixels, which makes the line two pixels thick.
        plot(px, py), plot(px + 1, py), plot(px, py + 1), plot(px + 1, py + 1);
      }
    }
  return stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sample, record, generate, gridPath, buildingOut, pictureOut, truthPath, saveTruth, saveRecord;
  std::string familiesArg, sizesArg = "120,260", seedsArg = "3", surveyArg, surveySeed = "1";
  bool families = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the following argument as the option's value and moves the loop past it. A false
    // result, when nothing follows, is reported once after the whole chain.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    bool ok = true;
    if (a == "--sample") ok = value(sample);
    else if (a == "--record") ok = value(record);
    else if (a == "--generate") ok = value(generate);
    else if (a == "--grid") ok = value(gridPath);
    else if (a == "--building") ok = value(buildingOut);
    else if (a == "--picture") ok = value(pictureOut);
    else if (a == "--truth") ok = value(truthPath);
    else if (a == "--save-truth") ok = value(saveTruth);
    else if (a == "--save-record") ok = value(saveRecord);
    else if (a == "--families") {
      families = true;
      // The family list is optional, so the next argument is taken only if it does not start with
      // a dash.
      if (i + 1 < argc && argv[i + 1][0] != '-') familiesArg = argv[++i];
    } else if (a == "--seeds") ok = value(seedsArg);
    else if (a == "--sizes") ok = value(sizesArg);
    else if (a == "--survey") ok = value(surveyArg);
    else if (a == "--seed") ok = value(surveySeed);
    else if (a == "--help" || a == "-h") return Usage("runs the robot map parser on one map");
    else return Usage("unknown option " + a);
    if (!ok) return Usage(a + " needs a value");
  }
  // The table and the survey return from here, before the single-map options are checked or used.
  if (families) {
    std::vector<int> sizes;
    for (const auto& t : SplitList(sizesArg)) sizes.push_back(std::atoi(t.c_str()));
    return FamiliesTable(SplitList(familiesArg), std::max(1, std::atoi(seedsArg.c_str())), sizes);
  }
  if (!surveyArg.empty()) return Survey(std::atoi(surveyArg.c_str()), std::strtoull(surveySeed.c_str(), nullptr, 10));
  // Each comparison counts as 0 or 1, so the sum is the number of sources given.
  if ((!sample.empty()) + (!record.empty()) + (!generate.empty()) + (!gridPath.empty()) != 1)
    return Usage("give exactly one of --sample, --record, --generate, --grid");

  NativeRobotMap map;
  // Stays empty for --record and --grid, which bring no true rooms; the later steps test for that.
  TruthGrid builtin;
  if (!sample.empty()) {
    char* end = nullptr;
    const long n = std::strtol(sample.c_str(), &end, 10);
    // The end pointer must have reached the end of the text, so "1x" is refused instead of being
    // read as 1.
    const auto m = *end == 0 && n >= 0 ? SampleMap(static_cast<size_t>(n)) : std::nullopt;
    if (!m) return Usage("no sample map " + sample + " (0, 1 or 2)");
    map = m->record, builtin = m->truth;
  } else if (!generate.empty()) {
    const auto m = GenerateMap(generate);
    if (!m) return Usage("cannot generate " + generate);
    map = m->record, builtin = m->truth;
  } else if (!record.empty()) {
    std::ifstream in(record, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !engine::json::FromJson(text.str(), map, &error)) {
      std::cerr << "robot-map-rooms: cannot read the map record " << record << ": " << error << "\n";
      return 1;
    }
  } else {
    std::string error;
    const auto image = ReadGridImage(gridPath, error);
    if (!image) {
      std::cerr << "robot-map-rooms: " << error << "\n";
      return 1;
    }
    // An image has no identity of its own, so its path serves as id and name. The resolution is
    // not set here and keeps the record's default, which the measurements and the picture then
    // use.
    map.mapID = map.mapName = gridPath;
    map.mapSize = {static_cast<float>(image->width), static_cast<float>(image->height)};
    map.mapData = EncodeMapData(image->cells);
    map.areaInfo = std::vector<std::optional<RobotAreaInfo>>{};
  }
  // The record and the truth are saved before parsing, so a map that makes the parser fail can
  // still be kept and run again.
  if (!saveRecord.empty()) {
    std::ofstream(saveRecord) << engine::json::ToJson(map);
  }
  if (!saveTruth.empty() && !builtin.empty()) WritePgm(saveTruth, {builtin.width, builtin.height, builtin.labels});

  // The decoded and turned input, for the picture.
  NativeRobotMap input = map;
  // A second parser only decodes and turns a copy of the record. Its grid shows the areas as they
  // came in, to be drawn beneath the walls the other parser finds.
  RobotBitMapParser view;
  std::vector<std::shared_ptr<RoomModel>> rooms;
  RobotBitMapParser parser;
  try {
    view.DecodeAndTurn(input);
    rooms = parser.ParseRobotMap(map, nullptr, "Room");
  } catch (const std::exception& e) {
    std::cerr << "robot-map-rooms: parse failed: " << e.what() << "\n";
    // A failed parse scores 0 for every true area.
    if (truthPath == "builtin" && !builtin.empty()) std::cout << FailedParse(builtin).Text();
    return 1;
  }
  std::cout << "map " << map.mapID << ": " << rooms.size() << " rooms, grid " << view.grid().cols << " x "
            << view.grid().rows << " cells (margin " << parser.extent() << ")\n";
  for (size_t i = 0; i < rooms.size(); ++i)
    std::cout << "room " << i << " \"" << rooms[i]->name() << "\": " << rooms[i]->linearWalls().size() << " walls, "
              << rooms[i]->PolygonArea() << " m2\n";

  if (!truthPath.empty()) {
    TruthGrid truth;
    if (truthPath == "builtin") {
      if (builtin.empty()) return Usage("--truth builtin needs --sample or --generate");
      truth = builtin;
    } else {
      std::string error;
      const auto image = ReadGridImage(truthPath, error);
      if (!image) {
        std::cerr << "robot-map-rooms: truth: " << error << "\n";
        return 1;
      }
      // The grey bytes are used directly as region ids, the same form --save-truth writes.
      truth = {image->width, image->height, image->cells};
    }
    std::cout << MeasureRooms(rooms, truth, map.resolution, parser.extent()).Text();
  }
  if (!buildingOut.empty()) {
    BuildingModel building;
    auto floor = std::make_shared<FloorModel>();
    floor->rooms = rooms;
    building.floors.push_back(floor);
    // The rooms' locations are also listed on the building itself, in the same order as the rooms
    // on its only floor.
    for (const auto& room : rooms) building.allLocations.push_back(room->associatedLocation());
    std::ofstream out(buildingOut);
    out << engine::json::ToJson(building);
    // Testing the stream after the write catches both a file that would not open and a write that
    // failed.
    if (!out) {
      std::cerr << "robot-map-rooms: cannot write " << buildingOut << "\n";
      return 1;
    }
  }
  if (!pictureOut.empty() && !WritePicture(pictureOut, view.grid(), rooms, map.resolution)) {
    std::cerr << "robot-map-rooms: cannot write " << pictureOut << "\n";
    return 1;
  }
  return 0;
}
