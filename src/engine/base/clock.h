// The one clock every delay, timer, tween and frame reads.
//
// The app runs on RealClock; tests install a ManualClock and move time by hand, so nothing in a
// test waits on real time. Seconds() is monotonic time since the clock was made; UnixMillis() is
// wall-clock UTC time in milliseconds.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since the clock was made.
  virtual double Seconds() const = 0;
  // Wall-clock time, UTC, milliseconds since 1970-01-01.
  virtual int64_t UnixMillis() const = 0;
  // Offset of local time from UTC in seconds (local = UTC + offset).
  virtual int64_t LocalOffsetSeconds() const = 0;
  // True for a clock that follows real time; worker threads may then sleep the whole wait.
  virtual bool IsReal() const = 0;

  // Local wall-clock time, milliseconds since 1970-01-01 read as local time.
  int64_t LocalMillis() const { return UnixMillis() + LocalOffsetSeconds() * 1000; }
};

class RealClock final : public Clock {
 public:
  RealClock();
  double Seconds() const override;
  int64_t UnixMillis() const override;
  int64_t LocalOffsetSeconds() const override;
  bool IsReal() const override { return true; }

 private:
  std::chrono::steady_clock::time_point start_;
};

// A clock that moves only when told to. Thread safe.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t unixMillis = 1'767'225'600'000 /* 2026-01-01T00:00:00Z */,
                       int64_t localOffsetSeconds = 0);
  double Seconds() const override;
  int64_t UnixMillis() const override;
  int64_t LocalOffsetSeconds() const override;
  bool IsReal() const override { return false; }

  // Moves monotonic and wall-clock time forward together. Negative steps are ignored.
  void Advance(double seconds);
  void SetUnixMillis(int64_t unixMillis);

 private:
  mutable std::mutex mutex_;
  double seconds_ = 0;
  double wallSeconds_;  // UnixMillis / 1000, kept as seconds so sub-millisecond steps add up
  int64_t localOffsetSeconds_;
};

// The process-wide clock; RealClock until SetClock is called. Safe from any thread.
Clock& GetClock();
std::shared_ptr<Clock> GetClockShared();
// Installs `clock` (null restores a fresh RealClock). Returns the previous one.
std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock);

// Installs a ManualClock for the lifetime of the object (tests).
class ScopedManualClock {
 public:
  explicit ScopedManualClock(int64_t unixMillis = 1'767'225'600'000);
  ~ScopedManualClock();
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;
  ManualClock& clock() { return *clock_; }
  void Advance(double seconds) { clock_->Advance(seconds); }

 private:
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<Clock> previous_;
};

}  // namespace engine
