/*
 * Runs coroutines and delayed calls as entries in the scene's scheduler. StartRoutine runs the
 * first step at once and lists the entry if it is still waiting, while AddCall lists a call
 * without running it. From then on StepRoutines picks the entries that are due, and RunStep
 * resumes them and sets their next due time and frame. Stopping just sets the shared done flag;
 * the entry, and the coroutine frame it owns, goes when StepRoutines sweeps its list.
 */
#include "engine/tween/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/log.h"
#include "engine/tween/scheduler.h"

namespace engine {
namespace {

void LogThrown(const char* what) {
  try {
    // Rethrows the exception being handled to learn its type, so this may be called only while one
    // is being handled; otherwise the program terminates.
    throw;
  } catch (const std::exception& e) {
    WriteLog(LogType::Exception, std::string(what) + " threw: " + e.what());
  } catch (...) {
    WriteLog(LogType::Exception, std::string(what) + " threw");
  }
}

double NonNegative(double v) { return v > 0 ? v : 0; }  // NaN reads as 0

// Runs the entry's next step and schedules the one after.
void RunStep(Scheduler& scheduler, const std::shared_ptr<RoutineEntry>& entry) {
  if (entry->call) {
    // Set before the call, so the handle already reads as not running inside it and a call that
    // throws is not tried again.
    entry->done = true;
    try {
      entry->call();
    } catch (...) {
      LogThrown("A delayed call");
    }
    return;
  }
  // The sweep in StepRoutines spares running entries, since erasing one would destroy a coroutine
  // frame in use.
  entry->running = true;
  entry->coroutine.resume();  // exceptions end in unhandled_exception
  entry->running = false;
  // Also true after a throw: the coroutine goes on to its final suspend, which keeps the frame for
  // the entry to destroy.
  if (entry->coroutine.done()) {
    entry->done = true;
    return;
  }
  // A WaitSeconds{0.5} met at time 2.0 in frame 10 gives due 2.5 and minFrame 11; both must be
  // reached.
  entry->due = scheduler.now() + entry->coroutine.promise().waitSeconds;
  entry->minFrame = scheduler.frame() + 1;
}

std::shared_ptr<RoutineEntry> NewEntry(Scheduler& scheduler, const Component* owner) {
  auto entry = std::make_shared<RoutineEntry>();
  if (owner) {
    // The bare address serves for comparison in StopRoutines; the weak token tells whether
    // ownerObject may still be read.
    entry->owner = owner;
    entry->ownerLife = owner->token();
    entry->ownerObject = &owner->gameObject();
  }
  entry->minFrame = scheduler.frame() + 1;
  entry->due = scheduler.now();
  return entry;
}

RoutineHandle AddCall(Scene& scene, const Component* owner, std::function<void()> call, double delaySeconds) {
  if (!call) return {};
  Scheduler& scheduler = Scheduler::Of(scene);
  auto entry = NewEntry(scheduler, owner);
  entry->call = std::move(call);
  entry->due = scheduler.now() + NonNegative(delaySeconds);
  scheduler.AddRoutine(entry);
  return RoutineHandle(entry);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Routine

void Routine::promise_type::unhandled_exception() { LogThrown("A routine"); }

Routine& Routine::operator=(Routine&& other) noexcept {
  // Without this check, moving a routine onto itself would destroy its own coroutine.
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

Routine::Handle Routine::Release() {
  Handle h = handle_;
  handle_ = {};
  return h;
}

RoutineEntry::~RoutineEntry() {
  // Destroying a suspended coroutine also destroys its locals, so after a Stop they live on until
  // the entry is swept.
  if (coroutine) coroutine.destroy();
}

bool RoutineEntry::ownerAlive() const {
  if (!owner) return true;
  const auto token = ownerLife.lock();
  // The token is tested first because ownerObject may dangle once the owner is gone.
  return token && token->alive && !ownerObject->destroyPending();
}

void RoutineHandle::Stop() {
  if (auto e = entry_.lock()) e->done = true;
}

bool RoutineHandle::isRunning() const {
  auto e = entry_.lock();
  return e && !e->done && e->ownerAlive();
}

// ---------------------------------------------------------------------------------------------
// Starting and stopping

RoutineHandle StartRoutine(Component& owner, Routine routine) {
  // Ownership passes from the Routine to the entry, so on the early return for a dying owner the
  // entry's destructor frees the coroutine unrun.
  Routine::Handle coroutine = routine.Release();
  if (!coroutine) {
    LogError("StartRoutine: empty routine for " + owner.ToString());
    return {};
  }
  Scheduler& scheduler = Scheduler::Of(owner.scene());
  auto entry = NewEntry(scheduler, &owner);
  entry->coroutine = coroutine;  // the entry destroys it
  if (!entry->ownerAlive()) {
    LogError("StartRoutine: " + owner.ToString() + " is being destroyed; the routine does not start");
    return {};
  }
  RunStep(scheduler, entry);
  // A routine that ended without waiting is not listed, so its entry goes on return and the handle
  // reads as not running.
  if (!entry->done) scheduler.AddRoutine(entry);
  return RoutineHandle(entry);
}

RoutineHandle Invoke(Component& owner, std::function<void()> call, double delaySeconds) {
  return AddCall(owner.scene(), &owner, std::move(call), delaySeconds);
}

RoutineHandle InvokeNextFrame(Component& owner, std::function<void()> call) {
  return AddCall(owner.scene(), &owner, std::move(call), 0);
}

RoutineHandle Invoke(Scene& scene, std::function<void()> call, double delaySeconds) {
  return AddCall(scene, nullptr, std::move(call), delaySeconds);
}

RoutineHandle InvokeNextFrame(Scene& scene, std::function<void()> call) {
  return AddCall(scene, nullptr, std::move(call), 0);
}

int StopRoutines(Component& owner) {
  int stopped = 0;
  for (const auto& e : Scheduler::Of(owner.scene()).routines()) {
    if (e->done || e->owner != &owner) continue;
    // Marked rather than erased, because this may be called from a step while StepRoutines walks
    // the list by index.
    e->done = true;
    ++stopped;
  }
  return stopped;
}

// ---------------------------------------------------------------------------------------------
// The scheduler's routine step

void Scheduler::StepRoutines() {
  const double time = now();
  const int64_t current = frame();
  // By index over the entries present now: steps may start others, which wait for next frame.
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    // A copy of the pointer, because the step may add entries and move the vector's storage.
    const std::shared_ptr<RoutineEntry> e = routines_[i];
    if (e->done) continue;
    if (!e->ownerAlive()) {
      e->done = true;
      continue;
    }
    // The slack lets a time of 2.4999995 satisfy a due time of 2.5.
    if (current < e->minFrame || time + kScheduleSlack < e->due) continue;
    RunStep(*this, e);
  }
  // A routine stopped from inside its own step is still on the stack; it leaves next time.
  std::erase_if(routines_, [](const auto& e) { return e->done && !e->running; });
}

size_t Scheduler::routineCount() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& e) { return !e->done && e->ownerAlive(); }));
}

}  // namespace engine
