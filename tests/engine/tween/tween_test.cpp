/*
 * Runs tweens in a real scene under a hand-stepped clock and checks the values they write, the
 * callbacks they fire and the state their handles report. The fixture tests follow one pattern:
 * start a tween on a transform, a fake component or a plain setter, advance the scene in fixed
 * steps, then compare with the value due at that time. Errors logged by the scene are gathered in
 * the fixture, so a refused call or a caught exception can be counted. The easing functions and
 * curves are tested first, without a scene.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/tween/scheduler.h"
#include "engine/tween/tween.h"

namespace engine {
namespace {

// Stand-ins with the accessors the anchored and alpha helpers expect of the widget layer.
struct FakeRect : Component {
  Vector2 position;
  Vector2 anchoredPosition() const { return position; }
  void SetAnchoredPosition(Vector2 p) { position = p; }
};
struct FakeGroup : Component {
  float value = 1;
  // Counts SetAlpha calls, which lets a test tell no write at all from a write of the same value.
  // Setting value directly leaves the count alone.
  int writes = 0;
  float alpha() const { return value; }
  void SetAlpha(float a) {
    value = a;
    ++writes;
  }
};

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() {
    scene.AddLogHook([this](std::string_view message, std::string_view, LogType type) {
      if (type == LogType::Error || type == LogType::Exception) errors.emplace_back(message);
    });
    // The console switch is a free function and not part of the scene, so the destructor has to
    // turn it back on for the tests that run later.
    SetConsoleEnabled(false);
  }
  ~TweenTest() override { SetConsoleEnabled(true); }

  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) scene.Step(dt);
  }

  // Declared before the scene, so the manual clock is in place when the scene is built and is
  // still there when the scene is torn down.
  ScopedManualClock clock;
  Scene scene;
  std::vector<std::string> errors;
};

TEST(EaseTest, NamedEasesStartAtZeroEndAtOneAndCurvesInterpolate) {
  // Relies on the enumerators from Linear to InOutBack being consecutive. An ease added after
  // InOutBack is not covered until the bound moves.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBack); ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0), 0);
    EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1), 1);
  }
  // OutQuad at one half is 1 - 0.5 * 0.5 = 0.75.
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::InOutCubic, 0.5f), 0.5f);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1);  // overshoots

  // The line runs from value 0 at time 0 to value 2 at time 1, so time 0.25 gives 0.5. Times
  // outside the keys give the value of the nearest end key.
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 2);
  EXPECT_FLOAT_EQ(line.Evaluate(0.25f), 0.5f);
  EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(line.Evaluate(3), 2);
  const AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
  EXPECT_LT(smooth.Evaluate(0.1f), 0.1f);
  // The first key listed is the middle one by time: value 0 at time 1, between two keys of value
  // 1. Evaluating at time 1 must find it wherever it stood in the list.
  const AnimationCurve threeKeys({{1, 0, 0, 0}, {0, 1, 0, 0}, {2, 1, 0, 0}});  // unsorted keys
  EXPECT_FLOAT_EQ(threeKeys.Evaluate(1), 0);
  // A curve without keys evaluates to 0.
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0);
}

TEST_F(TweenTest, TweensReachTheirEndValuesExactlyAtTheirDuration) {
  struct Case {
    const char* name;
    Ease ease;
    float duration;
    int framesToEnd;
  };
  // framesToEnd is the duration divided by the 0.1 step, rounded up, and at least 1: a 0.15 tween
  // ends in its second frame, and a zero-length one still needs a frame to write its value.
  const Case cases[] = {{"linear 0.3", Ease::Linear, 0.3f, 3},
                        {"out quad 0.15", Ease::OutQuad, 0.15f, 2},
                        {"in out back 0.5", Ease::InOutBack, 0.5f, 5},
                        {"zero duration", Ease::Linear, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& t = scene.CreateObject(c.name).transform();
    const Vector3 to{1.3f, -2.7f, 0.1f};
    int completions = 0;
    // The callback refers to a counter local to this pass of the loop, so the tween must have
    // ended before the pass does.
    auto handle = tween::LocalMove(t, to, c.duration).SetEase(c.ease).OnComplete([&] { ++completions; });
    Frames(c.framesToEnd - 1);
    if (c.framesToEnd > 1) {
      EXPECT_NE(t.localPosition(), to);
      EXPECT_TRUE(handle.isActive());
    }
    Frames(1);
    EXPECT_EQ(t.localPosition(), to);
    EXPECT_TRUE(handle.isComplete());
    // Neither more frames nor a completing Kill may run OnComplete a second time on a tween that
    // has already finished.
    Frames(3);
    handle.Kill(true);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(handle.isActive());
  }
  EXPECT_EQ(tween::ActiveCount(scene), 0);
}

TEST_F(TweenTest, ProgressFollowsTheEaseAndACustomCurve) {
  Transform& t = scene.CreateObject("T").transform();
  tween::LocalScale(t, {3, 3, 3}, 1.0f).SetEase(Ease::Linear);
  Frames(4, 0.125f);  // binary-exact steps
  EXPECT_FLOAT_EQ(t.localScale().x, 2);  // 1 + (3 - 1) * 0.5

  float value = -1;
  // The curve maps progress before the range is applied. At half time it gives 0.25, hence 0 + 10
  // * 0.25 = 2.5; at the end it gives 0.5, and the tween stays at 5 instead of jumping to 10.
  tween::Value<float>(scene, 0, 10, 1.0f, [&](float v) { value = v; }).SetEase(AnimationCurve::Linear(0, 0, 1, 0.5f));
  Frames(4, 0.125f);
  EXPECT_FLOAT_EQ(value, 2.5f);
  Frames(4, 0.125f);
  EXPECT_FLOAT_EQ(value, 5);  // a custom curve may end short of 1
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
  auto& group = scene.CreateObject("Group").AddComponent<FakeGroup>();
  // With 0.1 steps the delay takes two frames and the fade two more. The start value read at the
  // end of the delay is 0.5, so the third frame gives 0.25 and the fourth 0.
  tween::Alpha(group, 0, 0.2f).SetDelay(0.2f).SetEase(Ease::Linear);
  Frames(1);
  EXPECT_EQ(group.writes, 0);
  group.value = 0.5f;  // changed during the delay
  Frames(1);
  EXPECT_FLOAT_EQ(group.value, 0.5f);
  Frames(1);
  EXPECT_FLOAT_EQ(group.value, 0.25f);
  Frames(1);
  EXPECT_EQ(group.value, 0);
}

TEST_F(TweenTest, KillWithoutCompletingRunsNothingWithCompletingEndsAtOnce) {
  auto& rect = scene.CreateObject("Rect").AddComponent<FakeRect>();
  int completions = 0;
  auto x = tween::AnchoredX(rect, 100, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  auto y = tween::AnchoredY(rect, 50, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Frames(5);
  // Kill by target stops both tweens on the component and returns how many it stopped. Five of ten
  // frames have run, so x stays half way, near 50.
  EXPECT_EQ(tween::Kill(rect), 2);
  const Vector2 at = rect.position;
  EXPECT_NEAR(at.x, 50, 1e-3);
  Frames(10);
  EXPECT_EQ(rect.position, at);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tween::Kill(rect), 0);

  auto again = tween::AnchoredX(rect, 100, 1).OnComplete([&] { ++completions; });
  Frames(1);
  EXPECT_EQ(tween::Kill(rect.transform()), 0);  // another target
  // Completing writes the end value and runs OnComplete inside the call. The count is 1 because
  // the two tweens killed earlier never reported completion.
  EXPECT_EQ(tween::Kill(rect, true), 1);
  EXPECT_EQ(rect.position.x, 100);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsWithoutTouchingIt) {
  auto& group = scene.CreateObject("Group").AddComponent<FakeGroup>();
  // The counters live in the test and not in the component, so they can still be read once the
  // component has been destroyed.
  int writes = 0, completions = 0;
  auto handle = tween::To<float>(
                    TweenTarget::Of(group), [&] { return group.alpha(); },
                    [&](float a) {
                      ++writes;
                      group.SetAlpha(a);
                    },
                    0, 1)
                    .OnComplete([&] { ++completions; });
  Frames(2);
  EXPECT_EQ(writes, 2);
  DestroyUniversal(&group.gameObject());
  Frames(20);  // a write now would touch a dying, then freed, component
  EXPECT_EQ(writes, 2);
  // A tween ended by the loss of its target is neither active nor complete, and its OnComplete
  // does not run.
  EXPECT_FALSE(handle.isActive());
  EXPECT_FALSE(handle.isComplete());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tween::ActiveCount(scene), 0);
}

TEST_F(TweenTest, TweensRunOnInactiveObjects) {
  SceneObject& o = scene.CreateObject("Hidden");
  o.SetActive(false);
  tween::LocalRotate(o.transform(), {0, 0, 90}, 0.2f);
  Frames(2);
  EXPECT_NEAR(o.transform().localEulerAngles().z, 90, 1e-3);
}

TEST_F(TweenTest, EulerRotationTakesTheShortWayRound) {
  Transform& t = scene.CreateObject("T").transform();
  t.SetLocalEulerAngles({0, 350, 0});
  // From 350 to 10 degrees is 20 degrees forward through 0, so half way is the identity.
  // Interpolating the plain angles would pass through 180 instead.
  tween::LocalRotate(t, {0, 10, 0}, 0.2f).SetEase(Ease::Linear);
  Frames(1);
  EXPECT_NEAR(Quaternion::Angle(t.localRotation(), Quaternion::identity), 0, 1e-2);
  Frames(1);
  EXPECT_NEAR(Quaternion::Angle(t.localRotation(), Quaternion::Euler(0, 10, 0)), 0, 1e-3);

  tween::LocalRotateQuaternion(t, Quaternion::Euler(0, 90, 0), 0.2f);
  Frames(2);
  EXPECT_NEAR(Quaternion::Angle(t.localRotation(), Quaternion::Euler(0, 90, 0)), 0, 1e-3);
}

TEST_F(TweenTest, SequencesPlayAppendedJoinedAndCallbackStepsInOrder) {
  std::vector<std::string> log;
  float a = 0, b = 0, c = 0;
  auto ta = tween::Value<float>(scene, 0, 1, 0.2f, [&](float v) { a = v; }).SetEase(Ease::Linear);
  auto tb = tween::Value<float>(scene, 0, 1, 0.1f, [&](float v) { b = v; }).OnComplete([&] { log.push_back("b"); });
  auto tc = tween::Value<float>(scene, 0, 1, 0.2f, [&](float v) { c = v; }).OnComplete([&] { log.push_back("c"); });
  auto seq = tween::Sequence(scene);
  // Join starts tb together with ta. The timeline is ta from 0 to 0.2, tb from 0 to 0.1, "mid" at
  // 0.2, a pause until 0.3, then tc until 0.5, when the sequence itself completes.
  seq.Append(ta).Join(tb).AppendCallback([&] { log.push_back("mid"); }).AppendInterval(0.1f).Append(tc);
  seq.OnComplete([&] { log.push_back("done"); });
  // The refusal logs one error and leaves the sequence as it was, so the times checked below still
  // hold.
  seq.Append(ta);  // already in a sequence: refused
  EXPECT_EQ(errors.size(), 1u);

  Frames(1);  // t = 0.1
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 0);
  Frames(1);  // 0.2: A ends, the callback runs
  EXPECT_EQ(a, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "mid"}));
  Frames(1);  // 0.3: the interval
  EXPECT_EQ(c, 0);
  Frames(2);  // 0.5: C ends, then the sequence
  EXPECT_EQ(c, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "mid", "c", "done"}));
  EXPECT_FALSE(seq.isActive());
  Frames(2);
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(TweenTest, KillingASequenceKillsItsMembers) {
  auto& group = scene.CreateObject("G").AddComponent<FakeGroup>();
  std::vector<std::string> log;
  auto fade = tween::Alpha(group, 0, 0.3f).OnComplete([&] { log.push_back("fade"); });
  auto seq = tween::Sequence(scene).Append(fade).AppendCallback([&] { log.push_back("end"); });
  Frames(1);
  // Without completing, neither the member's OnComplete nor the callback step still to come may
  // run, however many frames follow.
  seq.Kill(false);
  Frames(5);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(fade.isActive());

  auto fade2 = tween::Alpha(group, 1, 0.3f).OnComplete([&] { log.push_back("fade2"); });
  auto seq2 = tween::Sequence(scene).Append(fade2).AppendCallback([&] { log.push_back("end2"); });
  Frames(1);
  // With completing, the steps left are played out in order inside the call: the fade jumps to 1
  // and reports, then the callback step runs, although one frame of three has passed.
  seq2.Kill(true);
  EXPECT_EQ(group.value, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"fade2", "end2"}));
}

TEST_F(TweenTest, AThrowingCallbackEndsOnlyItsTween) {
  float other = 0;
  // The exception must not leave the scene step. It is logged with its text, and one error after
  // two frames shows that the setter is not called again.
  tween::Value<float>(scene, 0, 1, 0.1f, [](float) { throw std::runtime_error("bad setter"); });
  auto good = tween::Value<float>(scene, 0, 1, 0.2f, [&](float v) { other = v; });
  Frames(2);
  EXPECT_EQ(other, 1);
  EXPECT_TRUE(good.isComplete());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bad setter"), std::string::npos);
}

TEST_F(TweenTest, CompletionMayStartTheNextTween) {
  Transform& t = scene.CreateObject("T").transform();
  // The callback adds a tween while tweens are being stepped. The new one first moves in the
  // following frame, so the first end position can still be seen after one frame.
  tween::LocalMove(t, {1, 0, 0}, 0.1f).OnComplete([&] { tween::LocalMove(t, {1, 1, 0}, 0.1f); });
  Frames(1);
  EXPECT_EQ(t.localPosition(), (Vector3{1, 0, 0}));
  Frames(1);
  EXPECT_EQ(t.localPosition(), (Vector3{1, 1, 0}));
}

}  // namespace
}  // namespace engine
