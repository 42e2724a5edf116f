// A repeating timer that ticks on its own worker thread.
//
// The interval is measured on the engine clock: on a RealClock the worker sleeps the interval;
// on a ManualClock it ticks once the manual time has moved an interval past the previous tick
// (or past Start), so tests advance the clock and wait for the tick. Ticks keep a fixed schedule
// from Start; a clock that jumps past several ticks gives one catch-up tick, not a burst.
//
// Start, Stop and Dispose are each safe to call twice and from any thread, the tick included.
// Once Stop returns no tick runs (when Stop is called from inside a tick, that tick finishes and
// no other follows). Dispose stops for good: a later Start is ignored. A tick that throws is
// logged and the timer keeps going. The tick should be short: hand real work to the main thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

class RepeatingTimer {
 public:
  using Tick = std::function<void()>;

  // Created stopped. A non-positive or NaN interval, or a null tick, makes a timer whose Start
  // logs an error and does nothing.
  RepeatingTimer(double intervalSeconds, Tick tick);
  ~RepeatingTimer();
  RepeatingTimer(const RepeatingTimer&) = delete;
  RepeatingTimer& operator=(const RepeatingTimer&) = delete;

  void Start();
  void Stop();
  void Dispose();

  bool IsRunning() const;
  bool IsDisposed() const;
  double IntervalSeconds() const;

 private:
  struct State;
  void StopAndJoin();
  bool OnWorker() const;

  std::shared_ptr<State> state_;  // shared with the worker, so a tick may even destroy the timer
  std::mutex controlMutex_;       // serialises Start/Stop/Dispose from threads other than the worker
  std::thread worker_;
};

}  // namespace engine
