// JSON record round trip: a building-sized record written and read back.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/base/format.h"
#include "engine/base/json_record.h"

namespace {

struct BenchPoint {
  float x = 0, y = 0;
  QUILL_RECORD(x, y)
};

struct BenchRoom {
  std::string name;
  std::string id;
  int type = 0;
  double height = 2.8;
  // MakeFloor leaves this empty, so the round trip includes an optional without a value.
  std::optional<std::string> note;
  std::vector<BenchPoint> points;
  QUILL_RECORD_KEYS(("name", name), ("_ID", id), ("type", type), ("height", height), ("note", note), ("points", points))
};

struct BenchFloor {
  std::string name;
  std::vector<BenchRoom> rooms;
  QUILL_RECORD(name, rooms)
};

BenchFloor MakeFloor(int rooms) {
  BenchFloor floor{"Ground floor", {}};
  for (int r = 0; r < rooms; ++r) {
    BenchRoom room{"Room " + std::to_string(r), "id-" + std::to_string(r), r % 3, 2.8, std::nullopt, {}};
    // Twelve points a room, shifted by the room number so that rooms differ and negative numbers
    // occur: room 2, point 3 is about (2.3, -0.89).
    for (int p = 0; p < 12; ++p) room.points.push_back({0.1f * p + r, 0.37f * p - r});
    floor.rooms.push_back(std::move(room));
  }
  return floor;
}

void BM_JsonRecordRoundTrip(benchmark::State& state) {
  const BenchFloor floor = MakeFloor(static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string json = engine::json::ToJson(floor);
    // A fresh record for each pass, so reading does not profit from strings and vectors already
    // allocated.
    BenchFloor back;
    const bool ok = engine::json::FromJson(json, back);
    benchmark::DoNotOptimize(ok);
    // Counts the text once per pass although it is both written and read, so the reported rate is
    // for the full round trip.
    bytes += json.size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_JsonRecordRoundTrip)->Arg(8)->Arg(32);

void BM_FormatPlaceholders(benchmark::State& state) {
  for (auto _ : state) {
    // Covers a string, an integer, a number with a two-decimal format and a bool in one call.
    std::string text = engine::Format("[{0}] {1} of {2:F2} m² ({3})", "Kitchen", 3, 12.345, true);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FormatPlaceholders);

}  // namespace
