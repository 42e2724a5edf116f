#include "engine/base/timer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/base/clock.h"
#include "engine/base/log.h"

namespace {

// Counts ticks and lets the test wait for a given count (a condition, not a sleep). The long
// wait bound only guards against a hung test.
class TickCounter {
 public:
  void Tick() {
    std::lock_guard lock(mutex_);
    ++count_;
    changed_.notify_all();
  }
  bool WaitFor(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return count_ >= count; });
  }
  int Count() {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

TEST(RepeatingTimer, TicksFollowTheManualClock) {
  engine::ScopedManualClock clock;
  TickCounter ticks;
  engine::RepeatingTimer timer(60, [&] { ticks.Tick(); });
  EXPECT_FALSE(timer.IsRunning());  // created stopped
  clock.Advance(120);
  timer.Start();
  timer.Start();  // a second start changes nothing
  EXPECT_TRUE(timer.IsRunning());
  clock.Advance(60);
  ASSERT_TRUE(ticks.WaitFor(1));
  clock.Advance(60);
  ASSERT_TRUE(ticks.WaitFor(2));
  timer.Stop();
  EXPECT_EQ(ticks.Count(), 2);
}

TEST(RepeatingTimer, NoTickAfterStopReturns) {
  engine::ScopedManualClock clock;
  std::atomic<bool> stopped{false};
  std::atomic<int> lateTicks{0};
  TickCounter ticks;
  engine::RepeatingTimer timer(1, [&] {
    if (stopped.load()) ++lateTicks;
    ticks.Tick();
  });
  timer.Start();
  for (int i = 1; i <= 3; ++i) {
    clock.Advance(1);
    ASSERT_TRUE(ticks.WaitFor(i));
  }
  clock.Advance(1);  // a tick may be due right now, racing with Stop
  timer.Stop();
  stopped = true;
  clock.Advance(10);
  timer.Stop();  // twice is fine
  EXPECT_EQ(lateTicks.load(), 0);
  EXPECT_FALSE(timer.IsRunning());

  // Restart after stop works; the interval restarts from Start.
  const int before = ticks.Count();
  stopped = false;
  timer.Start();
  clock.Advance(1);
  ASSERT_TRUE(ticks.WaitFor(before + 1));
}

TEST(RepeatingTimer, DisposeTwiceAndStartAfterDisposeIsIgnored) {
  engine::ScopedManualClock clock;
  TickCounter ticks;
  engine::RepeatingTimer timer(1, [&] { ticks.Tick(); });
  timer.Start();
  timer.Dispose();
  timer.Dispose();
  timer.Stop();
  timer.Start();
  EXPECT_TRUE(timer.IsDisposed());
  EXPECT_FALSE(timer.IsRunning());
  clock.Advance(5);
  EXPECT_EQ(ticks.Count(), 0);
}

TEST(RepeatingTimer, StopAndDestroyFromInsideATick) {
  engine::ScopedManualClock clock;
  TickCounter ticks;
  engine::RepeatingTimer timer(1, [&] {
    timer.Stop();  // must not deadlock on its own worker
    ticks.Tick();
  });
  timer.Start();
  clock.Advance(1);
  ASSERT_TRUE(ticks.WaitFor(1));
  timer.Stop();  // joins the finished worker
  clock.Advance(5);
  EXPECT_EQ(ticks.Count(), 1);

  TickCounter destroyed;
  auto owned = std::make_unique<engine::RepeatingTimer>(1, nullptr);
  owned = std::make_unique<engine::RepeatingTimer>(1, [&] {
    owned.reset();  // the timer's own tick drops the last reference
    destroyed.Tick();
  });
  owned->Start();
  clock.Advance(1);
  ASSERT_TRUE(destroyed.WaitFor(1));
}

TEST(RepeatingTimer, ThrowingTickIsLoggedAndTimerGoesOn) {
  engine::ScopedManualClock clock;
  engine::SetConsoleEnabled(false);
  TickCounter ticks;
  engine::RepeatingTimer timer(1, [&] {
    ticks.Tick();
    throw std::runtime_error("boom");
  });
  timer.Start();
  clock.Advance(1);
  ASSERT_TRUE(ticks.WaitFor(1));
  clock.Advance(1);
  ASSERT_TRUE(ticks.WaitFor(2));
  timer.Dispose();
  engine::SetConsoleEnabled(true);

  engine::RepeatingTimer invalid(0, [] {});
  engine::SetConsoleEnabled(false);
  invalid.Start();
  engine::SetConsoleEnabled(true);
  EXPECT_FALSE(invalid.IsRunning());
}

}  // namespace
