// The main-thread work queue.
//
// Any thread enqueues an action, optionally delayed by a number of seconds on the engine clock.
// The frame loop calls Drain() once per frame on the main thread: every action that was queued
// before the drain began and whose delay has passed runs, in order of due time and, for equal
// times, in the order queued. Actions queued while a drain runs wait for the next drain. Each
// action is isolated: one that throws is logged and the next still runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  using Action = std::function<void()>;

  // The process-wide queue the frame loop drains.
  static MainThreadQueue& Instance();

  // Safe from any thread. A null action is ignored. A negative or NaN delay counts as zero.
  void Enqueue(Action action, double delaySeconds = 0);

  // Main thread only. Returns how many actions ran.
  size_t Drain();

  // Actions queued and not yet run (delayed ones included).
  size_t Pending() const;
  // Drops everything queued (scene teardown, tests).
  void Clear();

 private:
  struct Item {
    double due;
    uint64_t seq;
    Action action;
  };
  mutable std::mutex mutex_;
  std::vector<Item> items_;
  uint64_t nextSeq_ = 0;
};

}  // namespace engine
