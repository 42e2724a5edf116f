/*
 * Drives value changes over time, alone or in sequences. Scheduler::StepTweens hands each
 * top-level tween its elapsed time through Goto, which waits out the delay, calls Begin once,
 * applies the eased progress and finishes at the end. A sequence passes its own local time on to
 * its entries, so a tween added to one is marked nested and leaves the scheduler's list.
 * Finishing, killing and the death of the target all end in Finish, which runs the completion
 * callback only for a completed tween. Tweens are stepped after routines, so one started by a
 * routine gets its first step in the same frame.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/transform.h"
#include "engine/tween/scheduler.h"

namespace engine {
namespace {

float NonNegative(float v) { return v > 0 ? v : 0; }  // NaN reads as 0

// Runs a tween step; a throwing callback is logged and finishes the tween.
template <class F>
void Guarded(Tween& tween, F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    WriteLog(LogType::Exception, std::string("A tween callback threw: ") + e.what());
    // Does nothing if the tween had already finished, as when its completion callback is what
    // threw.
    tween.Kill(false);
  } catch (...) {
    WriteLog(LogType::Exception, "A tween callback threw");
    tween.Kill(false);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Targets

TweenTarget TweenTarget::Of(const Transform& transform) {
  SceneObject& object = transform.gameObject();
  // The key is the transform's address but the life token is its object's, so the tween is found
  // by transform and ends with the object.
  return {&transform, object.token(), &object, &object.scene()};
}
TweenTarget TweenTarget::Of(const Component& component) {
  return {&component, component.token(), &component.gameObject(), &component.scene()};
}
TweenTarget TweenTarget::Of(const SceneObject& object) { return {&object, object.token(), &object, &object.scene()}; }

bool TweenTarget::alive() const {
  // A target without a key has nothing that can die.
  if (!key) return true;
  const auto token = life.lock();
  // The token is tested first, so object is not read once its life has ended.
  return token && token->alive && !(object && object->destroyPending());
}

// ---------------------------------------------------------------------------------------------
// Tween

Tween::Tween(TweenTarget target, float duration) : target_(std::move(target)), duration_(NonNegative(duration)) {
  // The clock starts at construction, not at the first step: a tween made in a callback at 1.00
  // and first stepped at 1.02 is already 0.02 s in.
  if (target_.scene) startedAt_ = target_.scene->time().time;
}

float Tween::Eased(float progress) const { return customEase_ ? customEase_(progress) : Evaluate(ease_, progress); }

void Tween::Finish(bool completed) {
  // The state is settled before the callback runs, so a Kill or Goto from inside it returns at
  // once. The callback is moved to a local first, which makes it run at most once.
  finished_ = true;
  completed_ = completed;
  onUpdate_ = nullptr;
  auto callback = std::move(onComplete_);
  onComplete_ = nullptr;
  if (completed && callback) callback();
}

void Tween::Goto(double elapsed) {
  if (finished_) return;
  if (!target_.alive()) {
    Finish(false);  // died with its target: touch nothing
    return;
  }
  const double local = elapsed - delay_;
  if (local + kScheduleSlack < 0) return;
  // Begin waits for the delay to pass, so a tween that reads its start value there sees the value
  // of that moment.
  if (!begun_) {
    begun_ = true;
    Begin();
  }
  // The last step uses exactly 1, however far the frame overshot. A duration of 0 is at its end at
  // once, so the division below does not see it.
  const bool end = local + kScheduleSlack >= duration_;
  Apply(Eased(end ? 1.0f : static_cast<float>(local / duration_)));
  if (onUpdate_) onUpdate_();
  if (end) Finish(true);
}

void Tween::Kill(bool complete) {
  if (finished_) return;
  // A dead target turns a completing kill into a plain one: nothing is applied and the completion
  // callback does not run.
  if (!complete || !target_.alive()) {
    Finish(false);
    return;
  }
  // Killed before its first step, the tween must still capture its start before the end value is
  // applied.
  if (!begun_) {
    begun_ = true;
    Begin();
  }
  Apply(Eased(1.0f));
  if (onUpdate_) onUpdate_();
  Finish(true);
}

int Tween::KillTarget(const void* key, bool complete) {
  if (finished_ || target_.key != key) return 0;
  Kill(complete);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Sequences

class SequenceTween final : public Tween {
 public:
  // The base duration stays 0; length_, which grows as entries are added, gives the real one.
  explicit SequenceTween(Scene& scene) : Tween(TweenTarget::None(scene), 0) {}

  double totalDuration() const override { return delay() + length_; }

  bool Add(const std::shared_ptr<Tween>& tween, bool join) {
    if (begun_ || finished_) {
      LogError("Tween sequence: it has started; nothing can be added");
      return false;
    }
    // A tween can have one driver, so one that has begun, has finished or sits in a sequence is
    // refused.
    if (!tween || tween.get() == this || tween->nested_ || tween->begun_ || tween->finished_) {
      LogError("Tween sequence: the tween has started, finished or belongs to a sequence; not added");
      return false;
    }
    // Append A (1 s), join B (2 s), append C: A and B start at 0, the cursor moves to 1 and then
    // 2, and C starts at 2.
    const double at = join ? lastStart_ : cursor_;
    // From here entries_ keeps the tween alive, as StepTweens drops nested tweens from its own
    // list.
    tween->nested_ = true;
    entries_.push_back({at, tween, nullptr, false});
    lastStart_ = at;
    // The duration is read once, here, so a tween's delay has to be set before it is added.
    cursor_ = std::max(cursor_, at + tween->totalDuration());
    length_ = std::max(length_, cursor_);
    return true;
  }

  void AddInterval(float seconds) {
    if (begun_ || finished_) return;
    // Moves the cursor but not lastStart_: a tween joined after an interval still starts with the
    // tween before it.
    cursor_ += NonNegative(seconds);
    length_ = std::max(length_, cursor_);
  }

  void AddCallback(std::function<void()> callback) {
    if (begun_ || finished_ || !callback) return;
    entries_.push_back({cursor_, nullptr, std::move(callback), false});
  }

 protected:
  void Goto(double elapsed) override {
    if (finished_) return;
    const double local = elapsed - delay();
    if (local + kScheduleSlack < 0) return;
    // Closes the sequence to additions, which also keeps the Entry reference below valid while
    // callbacks run.
    begun_ = true;
    // By index: a callback may kill the sequence.
    for (size_t i = 0; i < entries_.size() && !finished_; ++i) {
      Entry& e = entries_[i];
      if (local + kScheduleSlack < e.at) continue;
      if (e.tween) {
        // Entries run in list order, so when one frame crosses a boundary the earlier tween
        // applies its end value before the next one begins. A throw in here ends that tween and
        // the sequence goes on.
        Guarded(*e.tween, [&] { e.tween->Goto(local - e.at); });
      } else if (!e.fired) {
        // Set first, so a callback that kills the sequence with completion is not run a second
        // time. A throw from it leaves this Goto and ends the whole sequence.
        e.fired = true;
        e.callback();
      }
    }
    if (finished_) return;
    if (onUpdate_) onUpdate_();
    if (local + kScheduleSlack >= length_) Finish(true);
  }

  void Kill(bool complete) override {
    if (finished_) return;
    // Refuses additions from callbacks while the entries are being walked.
    begun_ = true;
    for (size_t i = 0; i < entries_.size(); ++i) {
      Entry& e = entries_[i];
      if (e.tween) {
        // In list order, so with completion later tweens to the same target have the last word.
        e.tween->Kill(complete);
      } else if (complete && !e.fired) {
        e.fired = true;
        e.callback();
      }
    }
    Finish(complete);
  }

  int KillTarget(const void* key, bool complete) override {
    int killed = 0;
    for (Entry& e : entries_)
      if (e.tween) killed += e.tween->KillTarget(key, complete);
    return killed;
  }

 private:
  struct Entry {
    double at;
    std::shared_ptr<Tween> tween;
    std::function<void()> callback;
    bool fired;
  };
  std::vector<Entry> entries_;
  // Seconds from the sequence's start, its own delay not counted, at which the next appended entry
  // goes.
  double cursor_ = 0;
  double lastStart_ = 0;
  double length_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Handles

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto t = get()) {
    t->ease_ = ease;
    // Eased prefers a custom function, so it has to be cleared for the named ease to take effect.
    t->customEase_ = nullptr;
  }
  return *this;
}

TweenHandle& TweenHandle::SetEase(EaseFunction ease) {
  // An empty function brings back the named ease set before.
  if (auto t = get()) t->customEase_ = std::move(ease);
  return *this;
}

TweenHandle& TweenHandle::SetEase(const AnimationCurve& curve) {
  // The curve is copied into the function, so the caller's may go. Its value at 1 sets where the
  // tween ends; a curve ending at 0.5 stops at that eased value.
  return SetEase(EaseFunction([curve](float progress) { return curve.Evaluate(progress); }));
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto t = get()) t->delay_ = NonNegative(seconds);
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
  if (auto t = get()) t->onUpdate_ = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (auto t = get()) t->onComplete_ = std::move(callback);
  return *this;
}

void TweenHandle::Kill(bool complete) {
  if (auto t = get()) t->Kill(complete);
}

bool TweenHandle::isActive() const {
  auto t = get();
  return t && t->isActive();
}

bool TweenHandle::isComplete() const {
  auto t = get();
  return t && t->isComplete();
}

SequenceHandle& SequenceHandle::Append(const TweenHandle& tween) {
  // The cast gives null for an empty handle or a plain tween, and the call then does nothing.
  if (auto s = std::dynamic_pointer_cast<SequenceTween>(get())) s->Add(tween.get(), false);
  return *this;
}

SequenceHandle& SequenceHandle::Join(const TweenHandle& tween) {
  if (auto s = std::dynamic_pointer_cast<SequenceTween>(get())) s->Add(tween.get(), true);
  return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
  if (auto s = std::dynamic_pointer_cast<SequenceTween>(get())) s->AddInterval(seconds);
  return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
  if (auto s = std::dynamic_pointer_cast<SequenceTween>(get())) s->AddCallback(std::move(callback));
  return *this;
}

// ---------------------------------------------------------------------------------------------
// The scheduler's tween step

void Scheduler::StepTweens() {
  const double time = now();
  // By index over the tweens present now: callbacks may add tweens, which wait for next frame.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    // Holds the tween through its step, since a callback may add tweens and move the vector's
    // storage.
    const std::shared_ptr<Tween> t = tweens_[i];
    if (t->nested_ || t->finished_) continue;
    Guarded(*t, [&] { t->Goto(time - t->startedAt_); });
  }
  // Nested tweens leave here as well; their sequence holds them from now on.
  std::erase_if(tweens_, [](const auto& t) { return t->finished_ || t->nested_; });
}

size_t Scheduler::tweenCount() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->isActive() && !t->nested_; }));
}

int KillTweens(Scene& scene, const void* key, bool complete) {
  // A null key would match the tweens that have no target key.
  if (!key) return 0;
  // A copy: completion callbacks may start tweens.
  const std::vector<std::shared_ptr<Tween>> tweens = Scheduler::Of(scene).tweens();
  int killed = 0;
  // Nested tweens are reached through their sequence's KillTarget.
  for (const auto& t : tweens)
    if (!t->nested_) killed += t->KillTarget(key, complete);
  return killed;
}

// ---------------------------------------------------------------------------------------------
// Helpers

namespace {

// Euler angles the short way round per axis from where the transform stands at the start.
class EulerTween final : public Tween {
 public:
  EulerTween(Transform& transform, Vector3 to, float duration)
      : Tween(TweenTarget::Of(transform), duration), transform_(&transform), to_(to) {}

 protected:
  void Begin() override {
    from_ = transform_->localEulerAngles();
    // From 350 to 10 the short way is +20, so path_ holds 370 and the blend does not swing back
    // through 180.
    for (int i = 0; i < 3; ++i) path_[i] = from_[i] + Mathf::DeltaAngle(from_[i], to_[i]);
  }
  void Apply(float eased) override {
    // Ends on the angles asked for, 10 in that example, rather than the equivalent 370.
    transform_->SetLocalEulerAngles(eased == 1 ? to_ : TweenLerp(from_, path_, eased));
  }

 private:
  Transform* transform_;
  Vector3 to_;
  Vector3 from_;
  Vector3 path_;
};

}  // namespace

namespace tween {

TweenHandle Add(std::shared_ptr<Tween> tween) {
  // Without a scene there is no scheduler to step the tween, so the handle comes back empty.
  if (!tween || !tween->target().scene) return {};
  TweenHandle handle(tween);
  Scheduler::Of(*tween->target().scene).AddTween(std::move(tween));
  return handle;
}

TweenHandle LocalMove(Transform& transform, Vector3 to, float duration) {
  // The functions hold the transform by reference; the target passed with them lets the tween
  // notice that its object is gone.
  return To<Vector3>(TweenTarget::Of(transform), [&transform] { return transform.localPosition(); },
                     [&transform](Vector3 p) { transform.SetLocalPosition(p); }, to, duration);
}

TweenHandle LocalScale(Transform& transform, Vector3 to, float duration) {
  return To<Vector3>(TweenTarget::Of(transform), [&transform] { return transform.localScale(); },
                     [&transform](Vector3 s) { transform.SetLocalScale(s); }, to, duration);
}

TweenHandle LocalRotate(Transform& transform, Vector3 eulerTo, float duration) {
  return Add(std::make_shared<EulerTween>(transform, eulerTo, duration));
}

TweenHandle LocalRotateQuaternion(Transform& transform, Quaternion to, float duration) {
  return To<Quaternion>(TweenTarget::Of(transform), [&transform] { return transform.localRotation(); },
                        [&transform](Quaternion q) { transform.SetLocalRotation(q); }, to, duration);
}

SequenceHandle Sequence(Scene& scene) {
  // Fill the sequence before its first step, which closes it to additions; one still empty then
  // completes at once.
  auto sequence = std::make_shared<SequenceTween>(scene);
  SequenceHandle handle(sequence);
  Scheduler::Of(scene).AddTween(sequence);
  return handle;
}

int Kill(const Transform& target, bool complete) {
  // The address passed here must be the one TweenTarget::Of stored as key, so a tween is found by
  // the kind of target it was made for.
  return KillTweens(target.gameObject().scene(), &target, complete);
}
int Kill(const Component& target, bool complete) { return KillTweens(target.scene(), &target, complete); }
int Kill(const SceneObject& target, bool complete) { return KillTweens(target.scene(), &target, complete); }

int ActiveCount(Scene& scene) { return static_cast<int>(Scheduler::Of(scene).tweenCount()); }

}  // namespace tween
}  // namespace engine
