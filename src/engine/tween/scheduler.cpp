#include "engine/tween/scheduler.h"

#include <map>

#include "engine/tween/routine.h"
#include "engine/tween/tween.h"

namespace engine {
namespace {

// The routines hook owns the scheduler, so it goes when the scene drops its hooks; the map only
// keeps weak links (a new scene at a reused address makes a fresh one).
std::map<const Scene*, std::weak_ptr<Scheduler>>& Schedulers() {
  static std::map<const Scene*, std::weak_ptr<Scheduler>> schedulers;
  return schedulers;
}

}  // namespace

Scheduler& Scheduler::Of(Scene& scene) {
  auto& all = Schedulers();
  if (auto it = all.find(&scene); it != all.end())
    if (auto existing = it->second.lock()) return *existing;
  std::erase_if(all, [](const auto& entry) { return entry.second.expired(); });
  auto scheduler = std::make_shared<Scheduler>(scene);
  all[&scene] = scheduler;
  scene.AddFrameHook(FramePhase::Routines, [scheduler] { scheduler->Step(); });
  return *scheduler;
}

void Scheduler::Step() {
  StepRoutines();
  StepTweens();
}

void Scheduler::AddTween(std::shared_ptr<Tween> tween) { tweens_.push_back(std::move(tween)); }
void Scheduler::AddRoutine(std::shared_ptr<RoutineEntry> entry) { routines_.push_back(std::move(entry)); }

}  // namespace engine
