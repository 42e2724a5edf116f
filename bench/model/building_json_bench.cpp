// Reading and writing the stored building against nlohmann's bare parse and dump of the same
// text: the model's read should stay within 1.5x of the bare parse, its write within 1.5x of the
// bare dump.
#include <chrono>

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "model/building_json.h"
#include "model/support/building_fixtures.h"

namespace quill {
namespace {

struct Sample {
  std::shared_ptr<BuildingModel> building;
  std::string text;
  nlohmann::json parsed;
};

const Sample& GetSample(bool worst) {
  auto make = [](const fixtures::BuildingSize& size) {
    Sample s;
    s.building = fixtures::GenerateBuilding(size);
    s.text = BuildingToJson(*s.building);
    s.parsed = nlohmann::json::parse(s.text);
    return s;
  };
  static const Sample worstCase = make(fixtures::WorstCaseBuildingSize());
  static const Sample typical = make(fixtures::TypicalLargeBuildingSize());
  return worst ? worstCase : typical;
}

void Label(benchmark::State& state, const Sample& s) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.text.size()));
  state.SetLabel(std::to_string(s.text.size() / 1024) + " KB");
}

// Each read is timed from text to result and the result's release, in both forms alike (the
// model read also frees the parse tree it reads from).
void BM_ModelRead(benchmark::State& state) {
  const Sample& s = GetSample(state.range(0) != 0);
  for (auto _ : state) {
    auto building = ReadBuildingJson(s.text);
    benchmark::DoNotOptimize(building);
  }
  Label(state, s);
}

void BM_BareParse(benchmark::State& state) {
  const Sample& s = GetSample(state.range(0) != 0);
  for (auto _ : state) {
    auto parsed = nlohmann::json::parse(s.text);
    benchmark::DoNotOptimize(parsed);
  }
  Label(state, s);
}

void BM_ModelWrite(benchmark::State& state) {
  const Sample& s = GetSample(state.range(0) != 0);
  for (auto _ : state) {
    std::string text = BuildingToJson(*s.building);
    benchmark::DoNotOptimize(text);
  }
  Label(state, s);
}

void BM_BareDump(benchmark::State& state) {
  const Sample& s = GetSample(state.range(0) != 0);
  for (auto _ : state) {
    std::string text = s.parsed.dump();
    benchmark::DoNotOptimize(text);
  }
  Label(state, s);
}

// The two forms alternated within each iteration, so that both see the same machine load; the
// counters are the model's time over nlohmann's (target: at most 1.5 each).
void BM_ModelOverBare(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Sample& s = GetSample(state.range(0) != 0);
  Clock::duration read{}, parse{}, write{}, dump{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    auto parsed = nlohmann::json::parse(s.text);
    benchmark::DoNotOptimize(parsed);
    parsed = nullptr;
    auto t1 = Clock::now();
    auto building = ReadBuildingJson(s.text);
    benchmark::DoNotOptimize(building);
    building.reset();
    auto t2 = Clock::now();
    std::string bare = s.parsed.dump();
    benchmark::DoNotOptimize(bare);
    auto t3 = Clock::now();
    std::string text = BuildingToJson(*s.building);
    benchmark::DoNotOptimize(text);
    auto t4 = Clock::now();
    parse += t1 - t0;
    read += t2 - t1;
    dump += t3 - t2;
    write += t4 - t3;
  }
  state.counters["read_over_parse"] = static_cast<double>(read.count()) / static_cast<double>(parse.count());
  state.counters["write_over_dump"] = static_cast<double>(write.count()) / static_cast<double>(dump.count());
  state.SetLabel(std::to_string(s.text.size() / 1024) + " KB");
}

// Argument 1: the worst case within the limits (about 2.6 MB); 0: a typical large home.
BENCHMARK(BM_ModelRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParse)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDump)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelOverBare)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quill
