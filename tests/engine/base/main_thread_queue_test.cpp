/*
 * Exercises the process-wide queue that carries work to whichever thread drains it. Actions are
 * queued with or without a delay, the manual clock is stepped, and each drain is checked for what
 * it ran and in which order. The tests share one queue, so the fixture clears it on both sides of
 * every case.
 */
#include "engine/base/main_thread_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/log.h"

namespace {

class MainThreadQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::MainThreadQueue::Instance().Clear(); }
  void TearDown() override { engine::MainThreadQueue::Instance().Clear(); }
  engine::ScopedManualClock clock_;
  engine::MainThreadQueue& queue_ = engine::MainThreadQueue::Instance();
};

TEST_F(MainThreadQueueTest, RunsInOrderQueued) {
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) queue_.Enqueue([&order, i] { order.push_back(i); });
  EXPECT_EQ(queue_.Drain(), 5u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(MainThreadQueueTest, DelayedActionsWaitForTheirTime) {
  std::vector<int> order;
  queue_.Enqueue([&] { order.push_back(1); }, 0.5);
  queue_.Enqueue([&] { order.push_back(2); }, 0.25);
  queue_.Enqueue([&] { order.push_back(3); });
  queue_.Drain();
  EXPECT_EQ(order, (std::vector<int>{3}));
  // 0.3 is past the 0.25 delay but short of 0.5, so 2 runs before 1 although it was queued later.
  clock_.Advance(0.3);
  queue_.Drain();
  EXPECT_EQ(order, (std::vector<int>{3, 2}));
  clock_.Advance(0.2);
  queue_.Drain();
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(queue_.Pending(), 0u);
}

TEST_F(MainThreadQueueTest, ActionsQueuedDuringDrainRunNextDrain) {
  int inner = 0;
  queue_.Enqueue([&] { queue_.Enqueue([&] { ++inner; }); });
  queue_.Drain();
  EXPECT_EQ(inner, 0);
  queue_.Drain();
  EXPECT_EQ(inner, 1);
}

TEST_F(MainThreadQueueTest, ThrowingActionIsIsolated) {
  engine::SetConsoleEnabled(false);
  int ran = 0;
  queue_.Enqueue([] { throw std::runtime_error("boom"); });
  queue_.Enqueue([&] { ++ran; });
  // The throwing action still counts as taken, hence 2 here while only one action got to its end.
  EXPECT_EQ(queue_.Drain(), 2u);
  EXPECT_EQ(ran, 1);
  engine::SetConsoleEnabled(true);
}

TEST_F(MainThreadQueueTest, CrossThreadEnqueueKeepsEachThreadsOrder) {
  constexpr int kThreads = 8, kEach = 500;
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // The actions run in the drain after the joins, so seen needs no lock. Only the order within
      // one thread is checked, not how the threads interleave.
      for (int i = 0; i < kEach; ++i) queue_.Enqueue([&seen, t, i] { seen[t].push_back(i); });
    });
  for (auto& th : threads) th.join();
  queue_.Drain();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(seen[t][i], i);
  }
}

}  // namespace
