/*
 * Checks coroutine routines and delayed calls: when they resume, in which order within a frame,
 * and how they end. StartRoutine runs the body at once up to its first co_await, and later frames
 * resume it from there. Tests record frame numbers or words in a list and compare the whole list,
 * while Guard counts released coroutine frames. A routine ends by finishing, by being stopped, by
 * throwing or with its owner.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/tween/routine.h"
#include "engine/tween/scheduler.h"
#include "engine/tween/tween.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Runs `onUpdate` in its Update, so a test can start things from inside a frame.
struct Driver : Component {
  std::function<void()> onUpdate;
  void Update() override {
    // The callback is taken out before it runs, so it fires once and may itself set the next one.
    if (auto f = std::exchange(onUpdate, nullptr)) f();
  }
};

// Counts its destruction: a cancelled routine's frame must be released.
struct Guard {
  // Held as a local of the coroutine, so it is counted when the body ends, and also when a
  // suspended frame is destroyed.
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() {
    scene.AddLogHook([this](std::string_view message, std::string_view, LogType type) {
      if (type == LogType::Error || type == LogType::Exception) errors.emplace_back(message);
    });
    SetConsoleEnabled(false);
  }
  ~RoutineTest() override { SetConsoleEnabled(true); }

  int64_t frame() const { return scene.time().frameCount; }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) scene.Step(dt);
  }

  // Declared before the scene, so the manual clock is in place when the scene is built and
  // outlives it.
  ScopedManualClock clock;
  Scene scene;
  Driver& driver = scene.CreateObject("Driver").AddComponent<Driver>();
  Log errors;
};

// The coroutine keeps references to the list and the scene, not copies, so both must outlive it.
Routine Steps(std::vector<int64_t>& frames, const Scene& scene, int* destroyed) {
  Guard guard{destroyed};
  frames.push_back(scene.time().frameCount);
  co_await NextFrame{};
  frames.push_back(scene.time().frameCount);
  // At 0.1 s a step this takes three frames, for example from frame 3 to frame 6.
  co_await WaitSeconds{0.3};
  frames.push_back(scene.time().frameCount);
  co_await WaitSeconds{0};
  frames.push_back(scene.time().frameCount);
  for (int i = 0; i < 2; ++i) {
    co_await NextFrame{};
    frames.push_back(scene.time().frameCount);
  }
}

TEST_F(RoutineTest, RoutinesResumeAtTheRightFrame) {
  std::vector<int64_t> frames;
  int destroyed = 0;
  // Puts the count at 1, so the update that starts the routine belongs to frame 2.
  Frames(1);
  driver.onUpdate = [&] { StartRoutine(driver, Steps(frames, scene, &destroyed)); };
  Frames(10);
  // Started in frame 2's update: next frame 3; 0.3 s later frame 6; a zero wait is a frame.
  EXPECT_EQ(frames, (std::vector<int64_t>{2, 3, 6, 7, 8, 9}));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(Scheduler::Of(scene).routineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineEndsWithItsOwnerAndItsFrameIsReleased) {
  std::vector<int64_t> frames;
  int destroyed = 0;
  auto& owner = scene.CreateObject("Owner").AddComponent<Driver>();
  auto handle = StartRoutine(owner, Steps(frames, scene, &destroyed));
  Frames(1);
  EXPECT_TRUE(handle.isRunning());
  owner.gameObject().SetActive(false);  // deactivation does not pause it
  Frames(3);
  // Started outside a frame, at count 0. The 0.3 s wait begun in frame 1 ends in frame 4, although
  // the owner was inactive throughout.
  EXPECT_EQ(frames, (std::vector<int64_t>{0, 1, 4}));
  DestroyUniversal(&owner.gameObject());
  EXPECT_FALSE(handle.isRunning());  // cancelled from the destroy call on
  Frames(10);
  EXPECT_EQ(frames.size(), 3u);
  EXPECT_EQ(destroyed, 1);
}

TEST_F(RoutineTest, StoppedRoutinesDoNotResume) {
  std::vector<int64_t> frames;
  int destroyed = 0;
  auto handle = StartRoutine(driver, Steps(frames, scene, &destroyed));
  handle.Stop();
  Frames(3);
  // The one entry was written inside StartRoutine, before the first wait; stopping prevents any
  // other.
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_EQ(destroyed, 1);

  StartRoutine(driver, Steps(frames, scene, &destroyed));
  Invoke(driver, [&] { frames.push_back(-1); }, 0.1);
  // Delayed calls count as routines of their owner, so the pending Invoke is stopped with the
  // coroutine and its -1 never arrives.
  EXPECT_EQ(StopRoutines(driver), 2);
  Frames(3);
  EXPECT_EQ(frames.size(), 2u);
}

TEST_F(RoutineTest, DelayedCallsRunOnceWhenTheirTimeComesAndDieWithTheirOwner) {
  Log log;
  auto& owner = scene.CreateObject("Toast").AddComponent<Driver>();
  Frames(1);
  driver.onUpdate = [&] {
    Invoke(owner, [&] { log.push_back("dismiss@" + std::to_string(frame())); }, 0.3);
    InvokeNextFrame(driver, [&] { log.push_back("next@" + std::to_string(frame())); });
    Invoke(scene, [&] { log.push_back("scene@" + std::to_string(frame())); }, 0);
  };
  Frames(6);
  // All three were set in frame 2. A zero delay waits for the next frame like InvokeNextFrame, the
  // two run in the order they were made, and 0.3 s later is frame 5.
  EXPECT_EQ(log, (Log{"next@3", "scene@3", "dismiss@5"}));

  log.clear();
  Invoke(owner, [&] { log.push_back("late"); }, 0.2);
  DestroyUniversal(&owner.gameObject());
  Frames(5);
  EXPECT_TRUE(log.empty());
  // An empty function is not scheduled, so the handle is not running from the start.
  EXPECT_FALSE(Invoke(driver, nullptr, 1).isRunning());
}

TEST_F(RoutineTest, RoutinesRunAfterUpdatesAndBeforeTweens) {
  Log log;
  struct Updater : Component {
    Log* log;
    void Update() override { log->push_back("update"); }
  };
  scene.CreateObject("U").AddComponent<Updater>().log = &log;
  // The tween is made before the routine, so the expected order can only come from the phases of
  // the frame and not from the order of creation.
  tween::Value<float>(scene, 0, 1, 1, [&](float) { log.push_back("tween"); });
  InvokeNextFrame(scene, [&] { log.push_back("routine"); });
  Frames(1);
  EXPECT_EQ(log, (Log{"update", "routine", "tween"}));
}

Routine Throws(int* destroyed) {
  Guard guard{destroyed};
  // The wait moves the throw out of StartRoutine and into a later frame, where the scheduler has
  // to catch it.
  co_await NextFrame{};
  throw std::runtime_error("routine failed");
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEnds) {
  int destroyed = 0;
  int calls = 0;
  StartRoutine(driver, Throws(&destroyed));
  Invoke(driver, [] { throw std::runtime_error("call failed"); }, 0);
  Invoke(driver, [&] { ++calls; }, 0);
  Frames(3);
  EXPECT_EQ(destroyed, 1);
  // This call was queued after the throwing one and falls due in the same frame, so one failure
  // must not cut off the rest.
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("routine failed"), std::string::npos);
  EXPECT_NE(errors[1].find("call failed"), std::string::npos);
}

TEST_F(RoutineTest, AnOwnerBeingDestroyedStartsNothing) {
  int destroyed = 0;
  std::vector<int64_t> frames;
  auto& owner = scene.CreateObject("Leaving").AddComponent<Driver>();
  // No frame runs before the next line, so StartRoutine meets an owner that is marked for
  // destruction but not yet removed.
  DestroyUniversal(&owner.gameObject());
  EXPECT_FALSE(StartRoutine(owner, Steps(frames, scene, &destroyed)).isRunning());
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(destroyed, 0);  // the body never ran; its frame is freed (the leak check would say)
  EXPECT_EQ(errors.size(), 1u);

  Routine routine = Steps(frames, scene, &destroyed);
  // The move leaves the first handle empty, and starting that logs an error. The coroutine now
  // belongs to taken, which is never started, so its body writes no frames.
  Routine taken = std::move(routine);
  EXPECT_FALSE(StartRoutine(driver, std::move(routine)).isRunning());  // empty
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_TRUE(frames.empty());
}

}  // namespace
}  // namespace engine
