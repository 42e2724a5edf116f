/*
 * Drives the touch layer with scripted fingers and a mouse, and checks the finger records, events
 * and gesture values that come out. A test queues changes on the source; nothing shows until the
 * next Frame, which updates the records, raises the down, held and tap handlers, and leaves the
 * records for the gesture functions to compare with the frame before. Steps of 0.1 s make ages
 * exact multiples of a frame. Because a lifted finger stays listed for its lifting frame, many
 * tests run one more frame to clear it.
 */
#include <stdexcept>

#include "engine/touch/gestures.h"
#include "touch_fixture.h"

namespace engine::testing_touch {
namespace {

TEST_F(TouchTest, FingerRecordFollowsTheFingerAndStaysListedInItsLiftingFrame) {
  fingers->Down(0, {100, 100});
  Frame();
  ASSERT_EQ(touch().fingerCount(), 1);
  const auto f = touch().fingers()[0];
  EXPECT_TRUE(f->down);
  // Age counts from the frame that first sees the finger, so it is 0 here and 0.1 one step later.
  EXPECT_EQ(f->age, 0);
  EXPECT_EQ(f->startScreenPosition, (Vector2{100, 100}));
  EXPECT_EQ(f->screenDelta(), Vector2::zero);

  fingers->Move(0, {110, 130});
  Frame();
  EXPECT_FALSE(f->down);
  EXPECT_FLOAT_EQ(f->age, 0.1f);
  EXPECT_EQ(f->lastScreenPosition, (Vector2{100, 100}));
  EXPECT_EQ(f->screenPosition, (Vector2{110, 130}));
  EXPECT_EQ(f->screenDelta(), (Vector2{10, 30}));
  EXPECT_EQ(f->swipeScreenDelta(), (Vector2{10, 30}));
  // One snapshot for each frame so far, the landing frame included, which makes the span between
  // them 0.1 s.
  ASSERT_EQ(f->snapshots.size(), 2u);
  EXPECT_FLOAT_EQ(f->snapshotDuration(), 0.1f);

  // This frame's own move is (-10, -28), but the swipe is measured from (100, 100) and so comes to
  // (0, 2).
  fingers->Move(0, {100, 102});
  Frame();
  // The swipe is from the start, not the path.
  EXPECT_EQ(f->swipeScreenDelta(), (Vector2{0, 2}));

  fingers->Up(0);
  Frame();
  ASSERT_EQ(touch().fingerCount(), 1);
  EXPECT_TRUE(f->up);
  Frame();
  EXPECT_EQ(touch().fingerCount(), 0);
}

struct TapCase {
  const char* name;
  int framesDown;  // frames between down and up (0: down and up before one frame)
  float moveX;     // pixels moved before lifting
  bool tap;
  int held;
};

TEST_F(TouchTest, TapVersusHeldThresholds) {
  // The lifting frame adds to the age too. With 2 frames down the ages run 0, 0.1 and then 0.2 at
  // the lift, which taps; with 3 the lift comes at 0.3, which is held and no longer a tap. The
  // slop includes its limit: 40 pixels still tap and 41 do not. The last row is neither, being too
  // far for a tap and too short for held.
  const TapCase cases[] = {
      {"same frame", 0, 0, true, 0},
      {"0.2 s", 2, 0, true, 0},
      {"0.3 s reaches the threshold", 3, 0, false, 1},
      {"held long", 8, 0, false, 1},
      {"moved within slop", 2, 40, true, 0},
      {"moved past slop", 2, 41, false, 0},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    int taps = 0, held = 0;
    // The handlers capture counters that live for one pass of the loop, so they are removed at its
    // end; left in place, they would write to dead variables in the next case.
    const auto tapId = touch().fingerTap.Add([&](Finger&) { ++taps; });
    const auto heldId = touch().fingerHeld.Add([&](Finger&) { ++held; });
    fingers->Down(0, {300, 300});
    for (int i = 0; i < c.framesDown; ++i) Frame();
    if (c.moveX != 0) fingers->Move(0, {300 + c.moveX, 300});
    fingers->Up(0);
    Frame();
    // The first frame reads the lift and the second drops the record, so the next case starts with
    // finger 0 free.
    Frame();
    EXPECT_EQ(taps, c.tap ? 1 : 0);
    EXPECT_EQ(held, c.held);
    touch().fingerTap.Remove(tapId);
    touch().fingerHeld.Remove(heldId);
  }
}

TEST_F(TouchTest, HeldIsRaisedAgainEachFrameWhileAHandlerClearsTheFlag) {
  std::vector<float> ages;
  touch().fingerHeld.Add([&](Finger& f) {
    ages.push_back(f.age);
    // Clearing the flag makes the layer raise the event again next frame. It is cleared at 0.3 and
    // 0.4 and kept at 0.5, so the frames after that are silent. The 1e-4 absorbs rounding in the
    // summed steps.
    if (f.age < 0.5f - 1e-4f) f.held = false;  // the element's "too young" rule
  });
  fingers->Down(0, {300, 300});
  for (int i = 0; i < 9; ++i) Frame();
  ASSERT_EQ(ages.size(), 3u);
  EXPECT_NEAR(ages[0], 0.3f, 1e-5);
  EXPECT_NEAR(ages[1], 0.4f, 1e-5);
  EXPECT_NEAR(ages[2], 0.5f, 1e-5);
}

TEST_F(TouchTest, TwoFingerPinchTwistAndCentre) {
  fingers->Pinch({400, 300}, 100);
  Frame();
  auto all = touch().GetFingers();
  ASSERT_EQ(all.size(), 2u);
  // Fingers that have just landed have no earlier position to compare with, so the scale is
  // neutral.
  EXPECT_FLOAT_EQ(PinchScale(all), 1);

  fingers->Pinch({400, 300}, 150);
  Frame();
  all = touch().GetFingers();
  // The spread went from 100 to 150, hence 1.5.
  EXPECT_FLOAT_EQ(PinchScale(all), 1.5f);
  EXPECT_NEAR(TwistDegrees(all), 0, 1e-4);
  EXPECT_EQ(ScreenCenter(all), (Vector2{400, 300}));

  fingers->Pinch({420, 300}, 150, 90);
  Frame();
  all = touch().GetFingers();
  // Scale is measured against the previous frame, not the start: the spread stays at 150, so it is
  // 1 again although the fingers turned.
  EXPECT_NEAR(PinchScale(all), 1, 1e-5);
  EXPECT_NEAR(TwistDegrees(all), 90, 1e-3);
  // The turn moves the two fingers by opposite amounts, which cancel in the mean and leave the
  // centre's shift from 400 to 420.
  EXPECT_NEAR(ScreenDelta(all).x, 20, 1e-4);
  EXPECT_NEAR(touch().lastGestureScreenCenter().x, 420, 1e-4);

  fingers->EndPinch();
  Frame();
  Frame();
  EXPECT_EQ(touch().fingerCount(), 0);
  // The last gesture's centre outlives its fingers.
  EXPECT_NEAR(touch().lastGestureScreenCenter().x, 420, 1e-4);
  // With no fingers the scale is 1, so a caller can multiply by it without a special case.
  EXPECT_FLOAT_EQ(PinchScale(touch().GetFingers()), 1);
}

TEST_F(TouchTest, AFingerOverTheUiIsLeftToTheUi) {
  touch().uiHitTest = [](Vector2 p) { return p.y > 900; };  // a bar along the top
  int taps = 0, held = 0, downs = 0;
  touch().fingerTap.Add([&](Finger&) { ++taps; });
  touch().fingerHeld.Add([&](Finger&) { ++held; });
  touch().fingerDown.Add([&](Finger&) { ++downs; });

  fingers->Down(0, {500, 950});
  Frame();
  ASSERT_EQ(touch().fingerCount(), 1);
  EXPECT_TRUE(touch().fingers()[0]->startedOverGui);
  // The record exists and is listed; passing true filters out the fingers that started over the
  // UI.
  EXPECT_TRUE(touch().GetFingers(true).empty());
  // Long enough to pass the 0.3 s threshold, so held would have been raised for a finger off the
  // UI.
  for (int i = 0; i < 4; ++i) Frame();
  fingers->Up(0);
  Frame();
  fingers->Down(0, {500, 950});
  fingers->Up(0);
  Frame();
  EXPECT_EQ(downs, 2);  // the UI hears the fingers
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(held, 0);

  // One that starts below the bar taps.
  fingers->Down(1, {500, 100});
  fingers->Up(1);
  Frame();
  EXPECT_EQ(taps, 1);
}

TEST_F(TouchTest, UpdatesSeeThisFramesFingers) {
  struct Reader : Component {
    bool sawDown = false;
    void Update() override {
      auto& list = Touch::Of(scene()).fingers();
      // A finger is "down" for a single frame, so the flag keeps what any update saw. It can only
      // become true if the records are filled before components update.
      sawDown = sawDown || (!list.empty() && list[0]->down);
    }
  };
  auto& reader = scene.CreateObject("Reader").AddComponent<Reader>();
  Frame();
  fingers->Down(0, {1, 1});
  Frame();
  EXPECT_TRUE(reader.sawDown);
}

TEST_F(TouchTest, AThrowingHandlerIsLoggedAndTheFrameGoesOn) {
  int later = 0;
  touch().fingerDown.Add([](Finger&) { throw std::runtime_error("boom"); });
  touch().fingerTap.Add([&](Finger&) { ++later; });
  fingers->Down(0, {1, 1});
  fingers->Up(0);
  Frame();
  // The tap handler runs in the same frame as the throwing down handler, so the exception stops
  // neither the later event nor the step.
  EXPECT_EQ(later, 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(TouchTest, ScriptedMisuseIsLoggedNotFatal) {
  fingers->Move(7, {1, 1});
  fingers->Up(7);
  fingers->Down(0, {1, 1});
  fingers->Up(0);
  fingers->Down(0, {2, 2});  // cannot go down again before the lift is read
  Frame();
  // One error each for moving an unknown finger, lifting an unknown finger and the second press.
  // The first press and lift remain valid, so one lifting finger is listed.
  EXPECT_EQ(errors.size(), 3u);
  EXPECT_EQ(touch().fingerCount(), 1);
  EXPECT_TRUE(touch().fingers()[0]->up);
}

TEST_F(TouchTest, MouseMapsToOneFingerAPanPairAndAWheelPinch) {
  auto mouse = std::make_shared<MouseFingers>();
  touch().SetSource(mouse);

  mouse->SetPointer({200, 200});
  Frame();
  EXPECT_EQ(touch().fingerCount(), 0);
  ASSERT_TRUE(touch().hoverFinger());
  EXPECT_EQ(touch().hoverFinger()->screenPosition, (Vector2{200, 200}));
  touch().useHover = false;  // as the controller sets it
  Frame();
  EXPECT_FALSE(touch().hoverFinger());

  mouse->SetButtons(true, false);
  Frame();
  ASSERT_EQ(touch().fingerCount(), 1);
  EXPECT_EQ(touch().fingers()[0]->index, 0);
  mouse->SetButtons(false, false);
  Frame();
  Frame();

  // Right drag: two fingers moving together.
  mouse->SetButtons(false, true);
  Frame();
  // The pair had to land in the frame before, or there would be no earlier position to give the 30
  // pixel delta.
  mouse->SetPointer({230, 200});
  Frame();
  auto pair = touch().GetFingers();
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(ScreenDelta(pair), (Vector2{30, 0}));
  EXPECT_FLOAT_EQ(PinchScale(pair), 1);
  mouse->SetButtons(false, false);
  Frame();
  Frame();
  EXPECT_EQ(touch().fingerCount(), 0);

  // Wheel: a pinch about the pointer that ends once the wheel rests.
  mouse->AddWheel(1);
  Frame();
  ASSERT_EQ(touch().fingerCount(), 2);
  // The wheel's pair lands in one frame and spreads in the next, so the scale of 1.1 for one notch
  // shows only now.
  Frame();
  EXPECT_NEAR(PinchScale(touch().GetFingers()), 1.1f, 1e-5);
  EXPECT_EQ(ScreenCenter(touch().GetFingers()), (Vector2{230, 200}));
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(touch().fingerCount(), 0);
}

TEST_F(TouchTest, EachSceneHasItsOwnTouchLayer) {
  Touch* first = &touch();
  EXPECT_EQ(&Touch::Of(scene), first);
  {
    Scene other;
    EXPECT_NE(&Touch::Of(other), first);
    // The inner scene's layer is current while that scene lives; its destruction at the end of the
    // block hands the place back to the first.
    EXPECT_EQ(Touch::Current(), &Touch::Of(other));
  }
  EXPECT_EQ(Touch::Current(), first);
}

}  // namespace
}  // namespace engine::testing_touch
