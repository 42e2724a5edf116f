// Tweens: a value moved from where it is to a target over a duration, eased, on the scene's
// frame time.
//
// Timing: a tween's clock starts when it is made (the current frame time). In each frame's
// routines phase it takes the value at (time since made - delay) / duration, eased; the frame
// whose time reaches the end sets exactly the end value, runs the update callback, then the
// completion callback once, and the tween is finished. A zero duration finishes in the first
// routines phase. The start value is read when the delay has passed.
//
// Targets: a tween of a transform, component or object runs whatever the object's active state
// and dies with its target: from the moment the target's object is handed to DestroyUniversal
// (or the target is destroyed) the tween finishes without touching it and without completion. Kill(target) finishes every tween of exactly that target (a transform,
// a component or an object are different targets), without completing them unless asked.
//
// A callback that throws is logged and finishes its tween. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/scene.h"
#include "engine/tween/ease.h"

namespace engine {

// What a tween animates: identity for Kill, a life token, and the scene it runs in.
struct TweenTarget {
  const void* key = nullptr;  // null: no target (a plain value)
  std::weak_ptr<const LifeToken> life;
  const SceneObject* object = nullptr;  // whose pending destruction ends the tween at once
  Scene* scene = nullptr;

  static TweenTarget Of(const Transform& transform);  // lives as long as its object
  static TweenTarget Of(const Component& component);
  static TweenTarget Of(const SceneObject& object);
  static TweenTarget None(Scene& scene) { return {nullptr, {}, nullptr, &scene}; }
  // False once the target is destroyed or its object awaits destruction.
  bool alive() const;
};

class Tween {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  const TweenTarget& target() const { return target_; }
  float duration() const { return duration_; }
  float delay() const { return delay_; }
  // Delay plus duration.
  virtual double totalDuration() const { return delay_ + duration_; }
  bool isActive() const { return !finished_; }
  bool isComplete() const { return completed_; }

  // Finishes the tween now; with `complete`, first sets the end value and runs the completion
  // callback (when the target is still alive). Nothing on a finished tween.
  virtual void Kill(bool complete = false);

 protected:
  Tween(TweenTarget target, float duration);

  // Once, when the delay has passed: read start values.
  virtual void Begin() {}
  // Sets the value for eased progress (exactly the end value at 1).
  virtual void Apply(float eased) {}
  // Moves to `elapsed` seconds since the tween's clock started (delay included).
  virtual void Goto(double elapsed);
  // Finishes every unfinished tween of `key` here or below; returns how many.
  virtual int KillTarget(const void* key, bool complete);

  float Eased(float progress) const;
  void Finish(bool completed);

 private:
  friend class TweenHandle;
  friend class SequenceHandle;
  friend class SequenceTween;
  friend class Scheduler;
  friend int KillTweens(Scene& scene, const void* key, bool complete);

  TweenTarget target_;
  float duration_;
  float delay_ = 0;
  Ease ease_ = kDefaultEase;
  EaseFunction customEase_;
  std::function<void()> onUpdate_;
  std::function<void()> onComplete_;
  double startedAt_ = 0;  // scene time when made
  bool begun_ = false;
  bool finished_ = false;
  bool completed_ = false;
  bool nested_ = false;   // driven by a sequence
};

// A handle to a tween; it keeps the tween's state readable after it finished. Every call on a
// finished or empty handle does nothing.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<Tween> tween) : tween_(std::move(tween)) {}

  TweenHandle& SetEase(Ease ease);
  // A custom ease: progress in [0, 1] to eased progress (null: back to the named ease).
  TweenHandle& SetEase(EaseFunction ease);
  TweenHandle& SetEase(const AnimationCurve& curve);
  // Seconds before the tween starts; negative or NaN counts as 0.
  TweenHandle& SetDelay(float seconds);
  // After every step, the last included.
  TweenHandle& OnUpdate(std::function<void()> callback);
  // Once, when the tween reaches its end (or is killed with complete).
  TweenHandle& OnComplete(std::function<void()> callback);

  void Kill(bool complete = false);
  bool isActive() const;
  bool isComplete() const;
  const std::shared_ptr<Tween>& get() const { return tween_; }

 private:
  std::shared_ptr<Tween> tween_;
};

// A timeline of tweens, intervals and callbacks. Tweens put into a sequence are driven by it
// (their own delays count inside it); a sequence ignores eases. Building a sequence that has
// started, or adding a tween that has started, is already in a sequence or finished, is logged
// and ignored.
class SequenceHandle : public TweenHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::shared_ptr<Tween> sequence) : TweenHandle(std::move(sequence)) {}

  // At the end of the timeline so far.
  SequenceHandle& Append(const TweenHandle& tween);
  // At the start of the previously appended or joined element.
  SequenceHandle& Join(const TweenHandle& tween);
  SequenceHandle& AppendInterval(float seconds);
  SequenceHandle& AppendCallback(std::function<void()> callback);
};

// ---------------------------------------------------------------------------------------------
// Value tweens

inline float TweenLerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 TweenLerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
inline Vector3 TweenLerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
inline Color TweenLerp(Color a, Color b, float t) {
  return {TweenLerp(a.r, b.r, t), TweenLerp(a.g, b.g, t), TweenLerp(a.b, b.b, t), TweenLerp(a.a, b.a, t)};
}
inline Quaternion TweenLerp(Quaternion a, Quaternion b, float t) { return Quaternion::Slerp(a, b, t); }

template <class V>
class PropertyTween final : public Tween {
 public:
  PropertyTween(TweenTarget target, std::function<V()> get, std::function<void(V)> set, V to, float duration)
      : Tween(std::move(target), duration), get_(std::move(get)), set_(std::move(set)), to_(to) {}

 protected:
  void Begin() override {
    if (get_) from_ = get_();
  }
  void Apply(float eased) override {
    if (set_) set_(eased == 1 ? to_ : eased == 0 ? from_ : TweenLerp(from_, to_, eased));
  }

 private:
  std::function<V()> get_;
  std::function<void(V)> set_;
  V from_{};
  V to_;
};

namespace tween {

// Registers a tween with its target's scheduler and returns its handle (used by the helpers).
TweenHandle Add(std::shared_ptr<Tween> tween);

// Any value: `get` reads the start value when the delay has passed, `set` receives each step.
template <class V>
TweenHandle To(TweenTarget target, std::function<V()> get, std::function<void(V)> set, V to, float duration) {
  return Add(std::make_shared<PropertyTween<V>>(std::move(target), std::move(get), std::move(set), to, duration));
}
// A plain value from `from` to `to` with no target (nothing to die with).
template <class V>
TweenHandle Value(Scene& scene, V from, V to, float duration, std::function<void(V)> set) {
  return To<V>(TweenTarget::None(scene), [from] { return from; }, std::move(set), to, duration);
}

TweenHandle LocalMove(Transform& transform, Vector3 to, float duration);
TweenHandle LocalScale(Transform& transform, Vector3 to, float duration);
// Euler degrees, each axis the short way round from the current angles; ends exactly at `to`.
TweenHandle LocalRotate(Transform& transform, Vector3 eulerTo, float duration);
// Spherical, the shorter arc.
TweenHandle LocalRotateQuaternion(Transform& transform, Quaternion to, float duration);

// A rectangle's anchored x / y: Rect has `Vector2 anchoredPosition() const` and
// `void SetAnchoredPosition(Vector2)` (the widget layer's rect transform).
template <class Rect>
TweenHandle AnchoredX(Rect& rect, float to, float duration) {
  return To<float>(TweenTarget::Of(rect), [&rect] { return rect.anchoredPosition().x; },
                   [&rect](float x) { rect.SetAnchoredPosition({x, rect.anchoredPosition().y}); }, to, duration);
}
template <class Rect>
TweenHandle AnchoredY(Rect& rect, float to, float duration) {
  return To<float>(TweenTarget::Of(rect), [&rect] { return rect.anchoredPosition().y; },
                   [&rect](float y) { rect.SetAnchoredPosition({rect.anchoredPosition().x, y}); }, to, duration);
}
// Alpha of a component with `float alpha() const` and `void SetAlpha(float)` (a canvas group).
template <class Group>
TweenHandle Alpha(Group& group, float to, float duration) {
  return To<float>(TweenTarget::Of(group), [&group] { return group.alpha(); }, [&group](float a) { group.SetAlpha(a); },
                   to, duration);
}

SequenceHandle Sequence(Scene& scene);

// Finishes the tweens of exactly this target (sequence members included); with `complete`
// they first reach their end and run their completion. Returns how many.
int Kill(const Transform& target, bool complete = false);
int Kill(const Component& target, bool complete = false);
int Kill(const SceneObject& target, bool complete = false);

// Unfinished tweens of the scene, sequences counted once (their members not).
int ActiveCount(Scene& scene);

}  // namespace tween

int KillTweens(Scene& scene, const void* key, bool complete);

}  // namespace engine
