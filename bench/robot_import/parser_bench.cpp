// The robot map parser from map text to rooms.
#include <benchmark/benchmark.h>

#include "robot_import/robot_bit_map_parser.h"
#include "robot_map_rooms/map_families.h"

namespace {

using quill::RobotBitMapParser;

// A furnished apartment of 12 rooms (what the split of seed 11 makes when asked for 15) with 15
// furniture items, `side` cells on its longer side.
quill::NativeRobotMap Apartment(int side) {
  auto map = quill::robotmap::GenerateMap("furniture", 11, side, 0, 15);
  if (map->record.decorations.size() > 15) map->record.decorations.resize(15);
  return map->record;
}

void BM_ParseApartment(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const quill::NativeRobotMap source = Apartment(side);
  size_t rooms = 0, cells = 0;
  int rebuilds = 0;
  for (auto _ : state) {
    quill::NativeRobotMap map = source;
    RobotBitMapParser parser;
    const auto result = parser.ParseRobotMap(map, nullptr);
    rooms = result.size();
    cells = parser.grid().cells.size();
    rebuilds = parser.pointMapBuilds();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["rooms"] = static_cast<double>(rooms);
  state.counters["furniture"] = static_cast<double>(source.decorations.size());
  state.counters["point_maps"] = rebuilds;
  state.counters["padded_cells"] = static_cast<double>(cells);
  // Time per padded cell: the figure that should stay flat as the map grows.
  state.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(cells) * 1e-9,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseApartment)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// One point-map build over the padded grid of a 1000-cell map.
void BM_PointMap(benchmark::State& state) {
  quill::NativeRobotMap map = Apartment(1000);
  RobotBitMapParser parser;
  parser.DecodeAndTurn(map);
  RobotBitMapParser::PointMap pm;
  for (auto _ : state) {
    parser.createBoundaryLinePoints(pm);
    benchmark::DoNotOptimize(pm.values.data());
  }
}
BENCHMARK(BM_PointMap)->Unit(benchmark::kMillisecond);

}  // namespace
