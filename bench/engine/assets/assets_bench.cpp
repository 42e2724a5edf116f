// Lookups the frame loop repeats: a cached sprite by name (device icons ask on every state
// update), and measuring a label through FreeType.
#include <benchmark/benchmark.h>

#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/freetype_font.h"

namespace {

void BM_CachedSpriteLookup(benchmark::State& state) {
  auto archive = engine::Archive::Open(engine::kBuiltMainBundlePath);
  if (!archive) {
    state.SkipWithError("no built archive");
    return;
  }
  // Loaded once before timing starts, so the timed calls repeat a name this archive has already
  // served.
  archive->LoadSprite("icon_charging");
  for (auto _ : state) benchmark::DoNotOptimize(archive->LoadSprite("icon_charging"));
}
BENCHMARK(BM_CachedSpriteLookup);

void BM_FirstSpriteDecode(benchmark::State& state) {
  for (auto _ : state) {
    // A new archive for each iteration, opened off the clock, keeps the timed lookup from meeting
    // a sprite that this archive object has already loaded.
    state.PauseTiming();
    auto archive = engine::Archive::Open(engine::kBuiltMainBundlePath);
    state.ResumeTiming();
    if (!archive) {
      state.SkipWithError("no built archive");
      return;
    }
    benchmark::DoNotOptimize(archive->LoadSprite("decorationDoubleBed_icon"));
  }
}
BENCHMARK(BM_FirstSpriteDecode);

void BM_MeasureLabel(benchmark::State& state) {
  auto font = engine::FreeTypeFont::LoadDefault();
  if (!font) {
    state.SkipWithError("no fonts");
    return;
  }
  // The font is loaded once above, so only measuring is timed. The label mixes Latin, Chinese and
  // the ℃ sign, which takes the measurement beyond ASCII.
  for (auto _ : state)
    benchmark::DoNotOptimize(font->PreferredHeight("Living room 客厅 21.5℃ humidity 40%", 40, 400));
}
BENCHMARK(BM_MeasureLabel);

}  // namespace
