// Growth with the size of the home, measured in one run: every size is timed once per iteration,
// interleaved, so that all sizes see the same machine load. The counters give each size's mean
// time and, for each size after the first, its time over what linear growth from the previous
// size would give (1.0 is linear; the target is at most 1.3).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace quill::bench {

// `run(i)` does the measured work for sizes[i]; `prepare(i)`, when given, runs untimed before it.
template <class Run, class Prepare>
void MeasureScaling(benchmark::State& state, const std::vector<int>& sizes, Run&& run, Prepare&& prepare) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> ms(sizes.size(), 0.0);
  for (auto _ : state) {
    for (size_t i = 0; i < sizes.size(); ++i) {
      state.PauseTiming();
      prepare(i);
      state.ResumeTiming();
      const auto t0 = Clock::now();
      run(i);
      ms[i] += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
  }
  const double n = static_cast<double>(state.iterations());
  for (size_t i = 0; i < sizes.size(); ++i) {
    state.counters["ms_" + std::to_string(sizes[i])] = ms[i] / n;
    if (i > 0 && ms[i - 1] > 0)
      state.counters["x" + std::to_string(sizes[i]) + "_over_linear"] =
          (ms[i] / ms[i - 1]) / (static_cast<double>(sizes[i]) / static_cast<double>(sizes[i - 1]));
  }
}

template <class Run>
void MeasureScaling(benchmark::State& state, const std::vector<int>& sizes, Run&& run) {
  MeasureScaling(state, sizes, run, [](size_t) {});
}

}  // namespace quill::bench
