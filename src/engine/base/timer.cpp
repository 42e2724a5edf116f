#include "engine/base/timer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <string>

#include "engine/base/clock.h"
#include "engine/base/log.h"

namespace engine {

namespace {
// How often the worker looks at a manual clock; such clocks do not announce their steps.
constexpr auto kManualPoll = std::chrono::milliseconds(1);
}  // namespace

struct RepeatingTimer::State {
  State(double interval, Tick tick) : interval(interval), tick(std::move(tick)) {}
  const double interval;
  const Tick tick;
  std::mutex mutex;
  std::condition_variable wake;
  bool running = false;
  bool disposed = false;
  double nextDue = 0;    // clock seconds of the next tick
  bool joining = false;  // another thread waits for the worker to end: a tick may not restart it
  std::atomic<std::thread::id> workerId{};

  static void Run(const std::shared_ptr<State>& self);
};

void RepeatingTimer::State::Run(const std::shared_ptr<State>& self) {
  State& s = *self;
  s.workerId.store(std::this_thread::get_id());
  std::unique_lock lock(s.mutex);
  while (s.running) {
    while (s.running) {
      const std::shared_ptr<Clock> clock = GetClockShared();
      const double left = s.nextDue - clock->Seconds();
      if (left <= 0) break;
      if (clock->IsReal())
        s.wake.wait_for(lock, std::chrono::duration<double>(left));
      else
        s.wake.wait_for(lock, kManualPoll);
    }
    if (!s.running) break;
    lock.unlock();
    try {
      s.tick();
    } catch (const std::exception& e) {
      LogError(std::string("RepeatingTimer: tick threw: ") + e.what());
    } catch (...) {
      LogError("RepeatingTimer: tick threw");
    }
    lock.lock();
    // A fixed schedule, so a clock step made while the tick ran still counts; a clock that
    // jumped past the next tick gives one catch-up tick, then the schedule starts again.
    const double now = GetClockShared()->Seconds();
    s.nextDue += s.interval;
    if (s.nextDue < now) s.nextDue = now;
  }
  s.workerId.store(std::thread::id{});
}

RepeatingTimer::RepeatingTimer(double intervalSeconds, Tick tick)
    : state_(std::make_shared<State>(intervalSeconds, std::move(tick))) {}

RepeatingTimer::~RepeatingTimer() {
  if (OnWorker()) {
    // Destroyed from its own tick: the worker cannot join itself; it ends after this tick and
    // keeps the state alive until then.
    {
      std::lock_guard lock(state_->mutex);
      state_->running = false;
      state_->disposed = true;
    }
    worker_.detach();
    return;
  }
  Dispose();
}

double RepeatingTimer::IntervalSeconds() const { return state_->interval; }

bool RepeatingTimer::OnWorker() const { return state_->workerId.load() == std::this_thread::get_id(); }

void RepeatingTimer::Start() {
  if (!(state_->interval > 0) || !state_->tick) {
    LogError("RepeatingTimer: Start ignored, the timer has no valid interval or tick");
    return;
  }
  if (OnWorker()) {
    // Restarted from inside a tick that stopped it: the worker simply keeps going.
    std::lock_guard lock(state_->mutex);
    if (state_->disposed || state_->joining || state_->running) return;
    state_->running = true;
    state_->nextDue = GetClockShared()->Seconds();  // the loop adds the interval after this tick
    return;
  }
  std::lock_guard control(controlMutex_);
  {
    std::lock_guard lock(state_->mutex);
    if (state_->disposed || state_->running) return;
  }
  if (worker_.joinable()) worker_.join();  // a worker told to stop from its own tick
  {
    std::lock_guard lock(state_->mutex);
    state_->running = true;
    state_->nextDue = GetClockShared()->Seconds() + state_->interval;
  }
  worker_ = std::thread([state = state_] { State::Run(state); });
}

void RepeatingTimer::StopAndJoin() {
  if (OnWorker()) {
    // Called from inside a tick: the loop ends when this tick returns.
    std::lock_guard lock(state_->mutex);
    state_->running = false;
    return;
  }
  std::lock_guard control(controlMutex_);
  {
    std::lock_guard lock(state_->mutex);
    state_->running = false;
    state_->joining = true;
  }
  state_->wake.notify_all();
  if (worker_.joinable()) worker_.join();
  std::lock_guard lock(state_->mutex);
  state_->joining = false;
}

void RepeatingTimer::Stop() { StopAndJoin(); }

void RepeatingTimer::Dispose() {
  {
    std::lock_guard lock(state_->mutex);
    state_->disposed = true;
  }
  StopAndJoin();
}

bool RepeatingTimer::IsRunning() const {
  std::lock_guard lock(state_->mutex);
  return state_->running;
}

bool RepeatingTimer::IsDisposed() const {
  std::lock_guard lock(state_->mutex);
  return state_->disposed;
}

}  // namespace engine
