// The per-scene runner of routines and tweens.
//
// One per scene, made on first use: it adds one hook to the scene's routines phase (after every
// update) that resumes due routines and delayed calls, then steps every tween. It goes with its
// scene. Time is the scene's frame time (Scene::time().time), the same virtual clock tests step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/scene.h"

namespace engine {

class Tween;
struct RoutineEntry;

class Scheduler {
 public:
  static Scheduler& Of(Scene& scene);

  explicit Scheduler(Scene& scene) : scene_(&scene) {}
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  Scene& scene() const { return *scene_; }
  double now() const { return scene_->time().time; }
  int64_t frame() const { return scene_->time().frameCount; }

  // Tweens and routines waiting or running (finished ones leave at the end of each step).
  size_t tweenCount() const;
  size_t routineCount() const;

  // The routines phase: routines and delayed calls, then tweens.
  void Step();

  // ---- Used by tween.cpp and routine.cpp
  void AddTween(std::shared_ptr<Tween> tween);
  const std::vector<std::shared_ptr<Tween>>& tweens() const { return tweens_; }
  void AddRoutine(std::shared_ptr<RoutineEntry> entry);
  const std::vector<std::shared_ptr<RoutineEntry>>& routines() const { return routines_; }

 private:
  void StepRoutines();
  void StepTweens();

  Scene* scene_;
  std::vector<std::shared_ptr<Tween>> tweens_;
  std::vector<std::shared_ptr<RoutineEntry>> routines_;
};

// Seconds of slack when a time is compared with a due time or duration: float frame steps that
// add up to a duration (0.1 + 0.1 + 0.1) count as reaching it.
inline constexpr double kScheduleSlack = 1e-6;

}  // namespace engine
