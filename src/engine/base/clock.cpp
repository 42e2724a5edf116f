/*
 * Supplies time through one process-wide clock that can be swapped while running. The real clock
 * reads the system, while the manual one stands still until told to move and guards its values
 * with a mutex. The slot holding the installed clock is read and replaced atomically, and a scoped
 * helper installs a manual clock and later puts the earlier one back.
 */
#include "engine/base/clock.h"

#include <atomic>
#include <cmath>
#include <ctime>

namespace engine {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

double RealClock::Seconds() const {
  // The steady clock is unaffected by changes to the system time, so this count from construction
  // never runs backwards.
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

int64_t RealClock::UnixMillis() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t RealClock::LocalOffsetSeconds() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_gmtoff;
}

ManualClock::ManualClock(int64_t unixMillis, int64_t localOffsetSeconds)
    : wallSeconds_(static_cast<double>(unixMillis) / 1000.0), localOffsetSeconds_(localOffsetSeconds) {}

double ManualClock::Seconds() const {
  std::lock_guard lock(mutex_);
  return seconds_;
}

int64_t ManualClock::UnixMillis() const {
  std::lock_guard lock(mutex_);
  // Rounds because seconds held as a double can land just below a whole millisecond, which
  // truncation would lose.
  return static_cast<int64_t>(std::llround(wallSeconds_ * 1000.0));
}

int64_t ManualClock::LocalOffsetSeconds() const {
  std::lock_guard lock(mutex_);
  return localOffsetSeconds_;
}

void ManualClock::Advance(double seconds) {
  // The negated test turns away NaN as well as zero and negative steps, so time never goes back
  // here.
  if (!(seconds > 0)) return;
  std::lock_guard lock(mutex_);
  seconds_ += seconds;
  wallSeconds_ += seconds;
}

void ManualClock::SetUnixMillis(int64_t unixMillis) {
  std::lock_guard lock(mutex_);
  // Only the wall time jumps; seconds_ keeps its value, so measured intervals are undisturbed.
  wallSeconds_ = static_cast<double>(unixMillis) / 1000.0;
}

namespace {
std::shared_ptr<Clock>& ClockSlot() {
  // Being local, the slot is created on first use, whatever the order of static initialisation.
  static std::shared_ptr<Clock> slot = std::make_shared<RealClock>();
  return slot;
}
}  // namespace

std::shared_ptr<Clock> GetClockShared() { return std::atomic_load(&ClockSlot()); }

Clock& GetClock() {
  // The installed clock stays alive while it is installed; callers that keep it across a
  // SetClock take GetClockShared() instead.
  return *std::atomic_load(&ClockSlot());
}

std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock) {
  // Null installs a new real clock, whose Seconds() starts again from 0.
  if (!clock) clock = std::make_shared<RealClock>();
  return std::atomic_exchange(&ClockSlot(), std::move(clock));
}

ScopedManualClock::ScopedManualClock(int64_t unixMillis)
    : clock_(std::make_shared<ManualClock>(unixMillis)), previous_(SetClock(clock_)) {}

// Nested scopes must end in reverse order, as each one restores the clock it found.
ScopedManualClock::~ScopedManualClock() { SetClock(previous_); }

}  // namespace engine
