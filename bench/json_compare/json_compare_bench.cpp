// The stored building text beside two general JSON libraries, on the same text in the same run:
// the model's write against RapidJSON's writer serialising its own parse tree of that text
// (target: at most 1.0x), and the model's read against simdjson's DOM parse and RapidJSON's
// DOM parse of it. The ratio counters alternate the forms inside each iteration, so that both
// see the same machine load.
//
// What each read does: the model's read takes the text and hands back the whole building (every
// floor, room, wall, opening, furniture item and device in its own record, its texts copied out
// of the text); simdjson's DOM parse takes the text, already padded, into the tape of the
// parser it keeps between reads (nothing allocated, nothing handed back that outlives the next
// parse); RapidJSON's DOM parse builds a fresh document. Letting go of the building afterwards
// is not reading: it is timed apart (free_over_simdjson_dom), and read_and_free_over_simdjson_dom
// gives the two together.
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include "model/building_json.h"
#include "model/support/building_fixtures.h"

namespace quill {
namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  std::shared_ptr<BuildingModel> building;
  std::string text;
  simdjson::padded_string padded;
  rapidjson::Document document;
};

const Sample& GetSample(bool worst) {
  auto make = [](const fixtures::BuildingSize& size) {
    auto s = std::make_unique<Sample>();
    s->building = fixtures::GenerateBuilding(size);
    s->text = BuildingToJson(*s->building);
    s->padded = simdjson::padded_string(s->text);
    s->document.Parse(s->text.c_str(), s->text.size());
    return s;
  };
  static const std::unique_ptr<Sample> worstCase = make(fixtures::WorstCaseBuildingSize());
  static const std::unique_ptr<Sample> typical = make(fixtures::TypicalLargeBuildingSize());
  return worst ? *worstCase : *typical;
}

void Label(benchmark::State& state, const Sample& s) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.text.size()));
  state.SetLabel(std::to_string(s.text.size() / 1024) + " KB");
}

std::string RapidJsonWrite(const rapidjson::Document& document) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

void BM_ModelWrite(benchmark::State& state) {
  const Sample& s = GetSample(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(BuildingToJson(*s.building));
  Label(state, s);
}

void BM_RapidJsonWrite(benchmark::State& state) {
  const Sample& s = GetSample(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(RapidJsonWrite(s.document));
  Label(state, s);
}

void BM_ModelRead(benchmark::State& state) {
  const Sample& s = GetSample(state.range(0) != 0);
  for (auto _ : state) {
    auto building = ReadBuildingJson(s.text);
    benchmark::DoNotOptimize(building);
    state.PauseTiming();  // letting go of the building is not the read
    building.reset();
    state.ResumeTiming();
  }
  Label(state, s);
}

// simdjson's DOM with its parser kept between reads, as a reader would keep it.
void BM_SimdjsonDomParse(benchmark::State& state) {
  const Sample& s = GetSample(state.range(0) != 0);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    benchmark::DoNotOptimize(parser.parse(s.padded).get(root));
  }
  Label(state, s);
}

void BM_RapidJsonDomParse(benchmark::State& state) {
  const Sample& s = GetSample(state.range(0) != 0);
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse(s.text.c_str(), s.text.size());
    benchmark::DoNotOptimize(document.HasParseError());
  }
  Label(state, s);
}

void BM_WriteOverRapidJson(benchmark::State& state) {
  const Sample& s = GetSample(state.range(0) != 0);
  Clock::duration model{}, rapid{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    std::string a = BuildingToJson(*s.building);
    benchmark::DoNotOptimize(a);
    a = std::string();
    auto t1 = Clock::now();
    std::string b = RapidJsonWrite(s.document);
    benchmark::DoNotOptimize(b);
    b = std::string();
    auto t2 = Clock::now();
    model += t1 - t0;
    rapid += t2 - t1;
  }
  state.counters["write_over_rapidjson"] = static_cast<double>(model.count()) / static_cast<double>(rapid.count());
  state.SetLabel(std::to_string(s.text.size() / 1024) + " KB");
}

void BM_ReadOverDomParsers(benchmark::State& state) {
  const Sample& s = GetSample(state.range(0) != 0);
  simdjson::dom::parser parser;
  Clock::duration model{}, freeing{}, simd{}, rapid{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    auto building = ReadBuildingJson(s.text);
    benchmark::DoNotOptimize(building);
    auto tRead = Clock::now();
    building.reset();
    auto t1 = Clock::now();
    simdjson::dom::element root;
    benchmark::DoNotOptimize(parser.parse(s.padded).get(root));
    auto t2 = Clock::now();
    {
      rapidjson::Document document;
      document.Parse(s.text.c_str(), s.text.size());
      benchmark::DoNotOptimize(document.HasParseError());
    }
    auto t3 = Clock::now();
    model += tRead - t0;
    freeing += t1 - tRead;
    simd += t2 - t1;
    rapid += t3 - t2;
  }
  const auto over = [](Clock::duration a, Clock::duration b) {
    return static_cast<double>(a.count()) / static_cast<double>(b.count());
  };
  state.counters["read_over_simdjson_dom"] = over(model, simd);
  state.counters["read_over_rapidjson"] = over(model, rapid);
  state.counters["free_over_simdjson_dom"] = over(freeing, simd);
  state.counters["read_and_free_over_simdjson_dom"] = over(model + freeing, simd);
  // simdjson picks its kernel when it first runs; the model's read takes its first pass from the
  // same one, so both sides of the ratio run the same SIMD code.
  const std::string kernel(simdjson::get_active_implementation()->name());
  state.SetLabel(std::to_string(s.text.size() / 1024) + " KB, simdjson " + kernel);
}

// Argument 1: the worst case within the limits (about 2.6 MB); 0: a typical large home.
BENCHMARK(BM_ModelWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDomParse)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonDomParse)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOverRapidJson)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOverDomParsers)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quill
