/*
 * Holds delayed work in an unsorted vector under one mutex. Enqueue stamps each item with a due
 * time and a sequence number. Drain moves the due items out under the lock, then sorts and runs
 * them unlocked, so an action may call Enqueue without deadlocking.
 */
#include "engine/base/main_thread_queue.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/base/clock.h"
#include "engine/base/log.h"

namespace engine {

MainThreadQueue& MainThreadQueue::Instance() {
  static MainThreadQueue queue;
  return queue;
}

void MainThreadQueue::Enqueue(Action action, double delaySeconds) {
  if (!action) return;
  if (!(delaySeconds > 0)) delaySeconds = 0;  // negative and NaN run at the next drain
  double due = GetClock().Seconds() + delaySeconds;
  std::lock_guard lock(mutex_);
  items_.push_back({due, nextSeq_++, std::move(action)});
}

size_t MainThreadQueue::Drain() {
  double now = GetClock().Seconds();
  std::vector<Item> ready;
  {
    std::lock_guard lock(mutex_);
    // Items not yet due stay in front and the due tail moves to ready: with now = 5, dues 7, 5, 3
    // leave 7 queued, and 3 then runs before 5.
    auto split = std::stable_partition(items_.begin(), items_.end(), [now](const Item& i) { return i.due > now; });
    ready.assign(std::make_move_iterator(split), std::make_move_iterator(items_.end()));
    items_.erase(split, items_.end());
  }
  std::sort(ready.begin(), ready.end(), [](const Item& a, const Item& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (Item& item : ready) {
    try {
      item.action();
    } catch (const std::exception& e) {
      WriteLog(LogType::Exception, std::string("main-thread action threw: ") + e.what());
    } catch (...) {
      WriteLog(LogType::Exception, "main-thread action threw a non-standard exception");
    }
  }
  return ready.size();
}

size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

void MainThreadQueue::Clear() {
  std::lock_guard lock(mutex_);
  items_.clear();
}

}  // namespace engine
