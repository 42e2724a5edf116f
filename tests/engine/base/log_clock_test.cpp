/*
 * Tests how log hooks are called, guarded and removed, and how a manual clock stands in for the
 * real one. Hooks and the clock are global, so each test has to undo what it sets up: the fixture
 * removes the hooks listed in ids, and the scoped clock puts the former one back.
 */
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/clock.h"
#include "engine/base/log.h"

namespace {

class LogHooks : public ::testing::Test {
 protected:
  void SetUp() override { engine::SetConsoleEnabled(false); }
  void TearDown() override {
    // The hooks capture locals of the test body, which are gone by now, so none may stay
    // registered.
    for (int64_t id : ids) engine::RemoveLogHook(id);
    engine::SetConsoleEnabled(true);
  }
  std::vector<int64_t> ids;
};

TEST_F(LogHooks, HookThatLogsDoesNotRecurse) {
  int calls = 0;
  std::vector<std::string> seen;
  ids.push_back(engine::AddLogHook([&](std::string_view m, std::string_view, engine::LogType) {
    ++calls;
    seen.emplace_back(m);
    // Unguarded, this would call the same hook again without end. The nested record must not reach
    // it, so calls ends at 2.
    engine::LogError("failed to forward: " + std::string(m));  // a failing sink that logs
  }));
  engine::WriteLog(engine::LogType::Warning, "first", "trace");
  engine::LogInfo("second");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
}

TEST_F(LogHooks, ThrowingHookDoesNotStopTheOthers) {
  std::vector<std::string> order;
  ids.push_back(engine::AddLogHook([&](std::string_view, std::string_view, engine::LogType) {
    order.push_back("a");
    throw std::runtime_error("sink down");
  }));
  ids.push_back(engine::AddLogHook([&](std::string_view m, std::string_view st, engine::LogType t) {
    order.push_back(std::string(m) + "|" + std::string(st) + "|" + std::string(engine::LogTypeName(t)));
  }));
  engine::WriteLog(engine::LogType::Exception, "boom", "at x");
  EXPECT_EQ(order, (std::vector<std::string>{"a", "boom|at x|Exception"}));
  // Still guarded afterwards: the next record reaches the hooks again.
  engine::LogInfo("next");
  // Each record adds two entries, one per hook.
  EXPECT_EQ(order.size(), 4u);
}

TEST_F(LogHooks, RemovedHookSeesNothingAndOtherThreadsReachHooks) {
  int calls = 0;
  const int64_t id = engine::AddLogHook([&](std::string_view, std::string_view, engine::LogType) { ++calls; });
  // The join makes the worker's write to calls visible here, so a plain int will do.
  std::thread([] { engine::LogInfo("from a worker"); }).join();
  EXPECT_EQ(calls, 1);
  engine::RemoveLogHook(id);
  engine::LogInfo("after removal");
  EXPECT_EQ(calls, 1);
}

TEST(Clock, ManualClockMovesOnlyWhenTold) {
  const engine::Clock* before = &engine::GetClock();
  {
    engine::ScopedManualClock scoped(1'000'000);
    engine::Clock& clock = engine::GetClock();
    EXPECT_FALSE(clock.IsReal());
    EXPECT_EQ(clock.Seconds(), 0);
    EXPECT_EQ(clock.UnixMillis(), 1'000'000);
    scoped.Advance(1.5);
    scoped.Advance(-10);  // ignored
    EXPECT_DOUBLE_EQ(clock.Seconds(), 1.5);
    EXPECT_EQ(clock.UnixMillis(), 1'001'500);
    for (int i = 0; i < 1000; ++i) scoped.Advance(0.0001);  // sub-millisecond steps add up
    // 1000 steps of 0.1 ms make 100 ms; rounding each step to whole milliseconds would lose them
    // all.
    EXPECT_EQ(clock.UnixMillis(), 1'001'600);
  }
  EXPECT_EQ(&engine::GetClock(), before);
  EXPECT_TRUE(engine::GetClock().IsReal());
}

}  // namespace
