// Routines: step sequences on the main thread that wait a frame or some seconds between steps,
// and delayed calls. All run in the frame loop's routines phase (after the updates), on the
// scene's frame time, and are cancelled when their owner component is destroyed or its object is
// handed to DestroyUniversal (its object's active state does not pause them).
//
//   Routine Blink(Image& image) {
//     image.SetEnabled(false);
//     co_await WaitSeconds{0.5};
//     image.SetEnabled(true);
//   }
//   StartRoutine(owner, Blink(image));
//
// Resumption: a routine or call never resumes in the frame it was scheduled in. NextFrame
// resumes in the next frame; WaitSeconds{s} in the first later frame whose time has reached the
// time of the wait plus s. A routine or call that throws is logged and ends.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/scene/scene_object.h"

namespace engine {

class Routine {
 public:
  struct promise_type {
    double waitSeconds = 0;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine over (StartRoutine); the Routine is empty afterwards.
  Handle Release();

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

// co_await NextFrame{}: resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = 0; }
  void await_resume() const noexcept {}
};

// co_await WaitSeconds{s}: resume once s seconds of frame time have passed (at least one frame).
// Negative or NaN counts as 0.
struct WaitSeconds {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = seconds > 0 ? seconds : 0; }
  void await_resume() const noexcept {}
};

struct RoutineEntry;

// A weak handle to a started routine or delayed call.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(const std::shared_ptr<RoutineEntry>& entry) : entry_(entry) {}
  // Cancels it; nothing when it has ended.
  void Stop();
  bool isRunning() const;

 private:
  std::weak_ptr<RoutineEntry> entry_;
};

// Runs `routine` now up to its first wait, then on from the routines phase of the frames it
// waits for, while `owner` lives. An owner whose object awaits destruction, or an empty routine,
// is logged and nothing runs.
RoutineHandle StartRoutine(Component& owner, Routine routine);
// Calls `call` once `delaySeconds` of frame time have passed (at least one frame later) unless
// `owner` is destroyed first. A null call is ignored. Negative or NaN delays count as 0.
RoutineHandle Invoke(Component& owner, std::function<void()> call, double delaySeconds);
// Calls `call` in the next frame's routines phase unless `owner` is destroyed first.
RoutineHandle InvokeNextFrame(Component& owner, std::function<void()> call);
// The same without an owner: only the scene's end cancels them.
RoutineHandle Invoke(Scene& scene, std::function<void()> call, double delaySeconds);
RoutineHandle InvokeNextFrame(Scene& scene, std::function<void()> call);
// Cancels every routine and delayed call of `owner`; returns how many.
int StopRoutines(Component& owner);

struct RoutineEntry {
  const void* owner = nullptr;  // null: owned by the scene
  std::weak_ptr<const LifeToken> ownerLife;
  const SceneObject* ownerObject = nullptr;
  Routine::Handle coroutine;    // a routine, or
  std::function<void()> call;   // a delayed call
  double due = 0;
  int64_t minFrame = 0;
  bool done = false;
  bool running = false;

  RoutineEntry() = default;
  RoutineEntry(const RoutineEntry&) = delete;
  RoutineEntry& operator=(const RoutineEntry&) = delete;
  ~RoutineEntry();
  bool ownerAlive() const;
};

}  // namespace engine
