#include <benchmark/benchmark.h>

#include "engine/base/clock.h"
#include "engine/scene/scene.h"
#include "engine/tween/routine.h"
#include "engine/tween/tween.h"

namespace engine {
namespace {

// One frame's routines phase with N live tweens on N objects (a long list scrolling into place).
void BM_TweenFrame(benchmark::State& state) {
  ScopedManualClock clock;
  Scene scene;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) tween::LocalMove(scene.CreateObject("o").transform(), {1, 2, 3}, 1e9f);
  for (auto _ : state) scene.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenFrame)->Arg(100)->Arg(1000);

// Starting and finishing a short tween per frame, the popup pattern.
void BM_TweenChurn(benchmark::State& state) {
  ScopedManualClock clock;
  Scene scene;
  Transform& t = scene.CreateObject("o").transform();
  for (auto _ : state) {
    tween::LocalMove(t, {1, 0, 0}, 0);
    scene.Step(1.0f / 60);
  }
}
BENCHMARK(BM_TweenChurn);

// N delayed calls waiting (a device list's per-row timers), one frame.
void BM_WaitingCalls(benchmark::State& state) {
  ScopedManualClock clock;
  Scene scene;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) Invoke(scene, [] {}, 1e9);
  for (auto _ : state) scene.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WaitingCalls)->Arg(1000);

}  // namespace
}  // namespace engine
