// Generate's conversion of a map into rooms and furniture, and the alignment of host rooms.
#include <benchmark/benchmark.h>

#include "model/walls_from_points.h"
#include "robot_import/robot_map_import.h"
#include "robot_map_rooms/map_families.h"

namespace {

// 12 rooms and 15 furniture items on a map `side` cells long, as the parser benchmark uses.
quill::NativeRobotMap Apartment(int side) {
  auto map = quill::robotmap::GenerateMap("furniture", 11, side, 0, 15);
  if (map->record.decorations.size() > 15) map->record.decorations.resize(15);
  return map->record;
}

// The whole conversion of Generate (parse, naming, furniture, centring); the floor view's first
// frame is not part of it.
void BM_ConvertApartment(benchmark::State& state) {
  const quill::NativeRobotMap source = Apartment(static_cast<int>(state.range(0)));
  size_t rooms = 0, furniture = 0;
  for (auto _ : state) {
    quill::NativeRobotMap map = source;
    const auto result = quill::ConvertRobotMap(map, nullptr, quill::RobotImportNaming{}, 0.3f);
    rooms = result.rooms.size();
    furniture = result.decorations.size();
    benchmark::DoNotOptimize(result.rooms.data());
  }
  state.counters["rooms"] = static_cast<double>(rooms);
  state.counters["furniture"] = static_cast<double>(furniture);
}
BENCHMARK(BM_ConvertApartment)->Arg(1000)->Unit(benchmark::kMillisecond);

// The rectangles of a map without grid data: `n` host rooms in a loose grid, 2 cells apart.
void BM_AlignHostRooms(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  quill::NativeRobotMap source;
  for (int i = 0; i < n; ++i) {
    quill::NativeRobotMapRoom room;
    room.roomID = std::to_string(i + 1);
    const float x = static_cast<float>((i % 8) * 62), y = static_cast<float>((i / 8) * 52);
    room.points = {{x, y}, {x + 60 - (i % 3) * 5, y + 50 - (i % 4) * 4}};
    source.rooms.push_back(room);
  }
  for (auto _ : state) {
    state.PauseTiming();
    quill::RobotImportNaming naming;
    auto rooms = quill::MakeLegacyRobotMapRooms(source.rooms, 0.05f, naming);
    state.ResumeTiming();
    quill::AdjustRobotMapImportRooms(rooms, 0.3f);
    benchmark::DoNotOptimize(rooms.data());
  }
}
BENCHMARK(BM_AlignHostRooms)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
