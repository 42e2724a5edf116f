// The render view's touch events as the frames read them.
#include <gtest/gtest.h>

#include <thread>

#include "host_touches.h"

namespace quill::android {
namespace {

using P = HostTouches::Phase;

// Each call polls once into a new frame, so no finger can be left over from an earlier read.
engine::FingerFrame Read(HostTouches& touches) {
  engine::FingerFrame frame;
  touches.Poll(frame);
  return frame;
}

TEST(HostTouches, EventsBetweenFramesBecomeFingersInScreenPixelsFromTheBottom) {
  HostTouches touches;
  touches.SetViewHeight(1000);
  touches.Add(7, P::kDown, 10, 100);
  touches.Add(7, P::kMove, 20, 150);
  touches.Add(2, P::kDown, 300, 900);
  engine::FingerFrame frame = Read(touches);
  ASSERT_EQ(frame.fingers.size(), 2u);
  // Fingers come ordered by index, not by arrival: 2 stands before 7, which went down first.
  EXPECT_EQ(frame.fingers[0].index, 2);
  EXPECT_EQ(frame.fingers[0].screenPosition, (engine::Vector2{300, 100}));
  // The down and the move merge into one finger at the latest place, and y is flipped against the
  // view height: 1000 - 150 = 850.
  EXPECT_EQ(frame.fingers[1].screenPosition, (engine::Vector2{20, 850}));
  EXPECT_TRUE(frame.fingers[1].pressed);

  // Still down in the next frame without news; the lift (or a cancel) is read once, then gone.
  touches.Add(2, P::kCancel, 310, 900);
  frame = Read(touches);
  ASSERT_EQ(frame.fingers.size(), 2u);
  EXPECT_FALSE(frame.fingers[0].pressed);
  EXPECT_TRUE(frame.fingers[1].pressed);
  touches.Add(7, P::kUp, 20, 150);
  // This frame holds only finger 7's lift, as finger 2's cancel was already read in the one
  // before.
  EXPECT_EQ(Read(touches).fingers.size(), 1u);
  EXPECT_TRUE(Read(touches).fingers.empty());
}

TEST(HostTouches, AQuickDoubleTapKeepsBothTapsAndStrayEventsAreIgnored) {
  HostTouches touches;
  touches.SetViewHeight(100);
  touches.Add(0, P::kDown, 5, 5);
  touches.Add(0, P::kUp, 5, 5);
  touches.Add(0, P::kDown, 6, 6);  // before any frame read the first lift
  touches.Add(0, P::kUp, 6, 6);
  touches.Add(1, P::kMove, 1, 1);   // never went down
  touches.Add(1, 9, 1, 1);          // no such phase (logged)
  // The second tap has to wait for a frame of its own: the first read gives x 5, the next x 6,
  // both already lifted.
  for (const float x : {5.0f, 6.0f}) {
    const engine::FingerFrame frame = Read(touches);
    ASSERT_EQ(frame.fingers.size(), 1u);
    EXPECT_EQ(frame.fingers[0].screenPosition.x, x);
    EXPECT_FALSE(frame.fingers[0].pressed) << "down and up between two frames: a tap";
  }
  EXPECT_TRUE(Read(touches).fingers.empty());
}

TEST(HostTouches, TheUiThreadReportsWhileFramesRead) {
  HostTouches touches;
  touches.SetViewHeight(100);
  std::thread ui([&] {
    for (int i = 0; i < 2000; ++i) {
      // Three indices take turns, so a finger often goes down again before its last lift is read,
      // and those taps must queue up.
      touches.Add(i % 3, P::kDown, 1, 1);
      touches.Add(i % 3, P::kUp, 1, 1);
    }
  });
  int lifts = 0;
  // The frame limit ends the loop even if a lift gets lost, so the test fails at the count instead
  // of hanging.
  for (int frame = 0; frame < 20000 && lifts < 2000; ++frame)
    for (const engine::FingerInput& f : Read(touches).fingers) lifts += !f.pressed;
  ui.join();
  // Taps still queued after the thread ends are read here, one frame at a time, until a frame
  // comes back empty.
  for (engine::FingerFrame f; !(f = Read(touches)).fingers.empty();)
    for (const engine::FingerInput& finger : f.fingers) lifts += !finger.pressed;
  EXPECT_EQ(lifts, 2000) << "every tap is read once";
}

}  // namespace
}  // namespace quill::android
