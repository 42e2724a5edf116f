/*
 * Turns worker-thread ticks into main-thread cache refreshes. Start and Stop update the shared
 * state before they touch the timer. Tick stamps a queued closure with the generation, and the
 * closure checks that state again when it finally runs.
 */
#include "store/cache_refresh_timer.h"

#include "engine/base/main_thread_queue.h"

namespace quill {

CacheRefreshTimer::CacheRefreshTimer(ALDataContext& context, double intervalSeconds)
    : context_(context), contextToken_(context.LifeToken()), timer_(intervalSeconds, [this] { Tick(); }) {}

CacheRefreshTimer::~CacheRefreshTimer() { Dispose(); }

void CacheRefreshTimer::Start() {
  if (timer_.IsDisposed()) return;
  shared_->generation.fetch_add(1);
  shared_->running.store(true);
  timer_.Start();
}

void CacheRefreshTimer::Stop() {
  shared_->running.store(false);
  shared_->generation.fetch_add(1);
  timer_.Stop();
}

void CacheRefreshTimer::Dispose() {
  Stop();
  timer_.Dispose();
}

void CacheRefreshTimer::Tick() {
  if (!shared_->running.load()) return;
  const uint64_t generation = shared_->generation.load();
  std::weak_ptr<Shared> shared = shared_;
  ALDataContext* context = &context_;
  // Captures no this, as the closure may outlive the timer; the raw context pointer is used only
  // while its token still locks.
  engine::MainThreadQueue::Instance().Enqueue([shared, generation, context, token = contextToken_] {
    const auto state = shared.lock();
    if (!state || !token.lock()) return;
    if (!state->running.load() || state->generation.load() != generation) return;
    context->RefreshCacheData();
  });
}

}  // namespace quill
