// The unsaved-edits timer: every 60 s while the editor is open the data context refreshes its
// cache file.
//
// The tick runs on the timer's worker thread and only enqueues; the refresh runs on the main
// thread. Each Start and Stop moves a generation number on, and a queued tick runs only when its
// generation is still current, so a tick queued before Stop does nothing after it.
#pragma once

#include <atomic>
#include <memory>

#include "engine/base/timer.h"
#include "store/al_data_context.h"

namespace quill {

class CacheRefreshTimer {
 public:
  static constexpr double kIntervalSeconds = 60;

  // Created stopped. The context may go before the timer: late ticks then do nothing.
  explicit CacheRefreshTimer(ALDataContext& context, double intervalSeconds = kIntervalSeconds);
  ~CacheRefreshTimer();
  CacheRefreshTimer(const CacheRefreshTimer&) = delete;
  CacheRefreshTimer& operator=(const CacheRefreshTimer&) = delete;

  void Start();
  void Stop();
  // Stops for good; safe to call twice. A later Start is ignored.
  void Dispose();
  bool IsRunning() const { return timer_.IsRunning(); }

  // What a tick does on the worker thread: queue a refresh stamped with the current generation.
  void Tick();

 private:
  struct Shared {
    std::atomic<uint64_t> generation{0};
    std::atomic<bool> running{false};
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  ALDataContext& context_;
  std::weak_ptr<const void> contextToken_;
  engine::RepeatingTimer timer_;
};

}  // namespace quill
