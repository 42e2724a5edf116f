/*
 * Runs an endless rotation tween on one object and checks its three ends: stopped at once, stopped
 * at the end of a turn, and ended by the death of its object. The manual clock and fixed steps
 * decide how far a turn has come, and the first step only starts the tween.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/tween/loop_rotation.h"

namespace engine {
namespace {

class LoopRotationTest : public ::testing::Test {
 protected:
  LoopRotationTest() { SetConsoleEnabled(false); }
  ~LoopRotationTest() override { SetConsoleEnabled(true); }
  float Angle() { return object.transform().localEulerAngles().z; }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) scene.Step(dt);
  }
  ScopedManualClock clock;
  Scene scene;
  // Initialised from the scene, so it must be declared after it.
  SceneObject& object = scene.CreateObject("spinner");
};

TEST_F(LoopRotationTest, TurnsWithoutEndAndStopsAtOnceAtTheStartAngle) {
  object.transform().SetLocalEulerAngles({0, 0, 30});
  TweenHandle spin = tween::LoopRotate(object.transform(), {0, 0, 1}, 1.0f, 360);
  // Three steps turn for 0.2 s of the 1 s period, well away from the start angle.
  Frames(3);
  EXPECT_TRUE(spin.isActive());
  EXPECT_GT(std::abs(Angle() - 30), 1.0f);
  Frames(20);
  EXPECT_TRUE(spin.isActive());  // loops past its period
  tween::AsLoopRotation(spin)->StopNow();
  // StopNow restores the starting 30 degrees and ends the tween without marking it complete.
  EXPECT_FALSE(spin.isActive());
  EXPECT_FALSE(spin.isComplete());
  EXPECT_NEAR(Angle(), 30, 1e-3);
}

TEST_F(LoopRotationTest, StopAtEndOfTurnFinishesTheCurrentTurnThenCompletes) {
  TweenHandle spin = tween::LoopRotate(object.transform(), {0, 0, 1}, 1.0f);
  bool completed = false;
  spin.OnComplete([&] { completed = true; });
  Frames(4);  // 0.3 s into the first turn (the first step starts it)
  auto* loop = tween::AsLoopRotation(spin);
  loop->StopAtEndOfTurn();
  loop->StopAtEndOfTurn();  // a second request keeps the first end
  // This reaches 0.8 s, still inside the turn; three more frames pass 1 s and complete it.
  Frames(5);
  EXPECT_TRUE(spin.isActive());
  Frames(3);
  EXPECT_FALSE(spin.isActive());
  EXPECT_TRUE(completed);
  EXPECT_NEAR(std::fmod(Angle() + 360, 360), 0, 1e-3);
}

TEST_F(LoopRotationTest, DiesWithItsObject) {
  TweenHandle spin = tween::LoopRotate(object.transform(), {0, 0, 1}, 0);  // a bad period counts as 1 s
  Frames(2);
  scene.Destroy(&object);
  Frames(2);
  EXPECT_FALSE(spin.isActive());
}

}  // namespace
}  // namespace engine
