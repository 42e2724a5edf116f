/*
 * Times rounds of 100 small closures put on the shared main-thread queue and then drained,
 * counting each closure as one item.
 */
#include <benchmark/benchmark.h>

#include "engine/base/main_thread_queue.h"

static void BM_QueueEnqueueDrain(benchmark::State& state) {
  auto& queue = engine::MainThreadQueue::Instance();
  int sink = 0;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) queue.Enqueue([&sink] { ++sink; });
    queue.Drain();
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_QueueEnqueueDrain);
