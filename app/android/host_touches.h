// The render view's touches as the module's fingers. The host's UI thread reports each pointer's
// events as they happen; the frame reads them once, on the module's main thread.
//
// Points are the view's pixels from its top-left corner (Android's MotionEvent); the fingers are
// screen pixels from the bottom-left corner, so y is flipped through the view's height. A pointer
// that goes down and up between two frames is a tap. A pointer put down again before the frame
// read its lift waits for the next frame, with everything after it, so no touch is lost.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include "engine/touch/finger.h"

namespace quill::android {

class HostTouches final : public engine::FingerSource {
 public:
  // The glue's phases (com.quill3d.bridge.QuillModule.TOUCH_*).
  enum Phase : int { kDown = 0, kMove = 1, kUp = 2, kCancel = 3 };

  // Any thread. An unknown phase is logged and ignored; a cancelled pointer lifts where it is.
  void Add(int pointerId, int phase, float x, float y);
  // The view's height in pixels (flips y). Any thread.
  void SetViewHeight(int height) { viewHeight_.store(height); }

  // Main thread: what was reported so far is dropped (a new module starts with no fingers down).
  void Clear();
  // Main thread.
  void Poll(engine::FingerFrame& frame) override;

 private:
  struct Event {
    int pointer;
    int phase;
    engine::Vector2 point;
  };
  struct State {
    engine::Vector2 point;
    bool pressed = true;
  };
  std::atomic<int> viewHeight_{0};
  std::mutex mutex_;
  std::deque<Event> pending_;    // guarded by mutex_
  std::map<int, State> fingers_;  // main thread
};

}  // namespace quill::android
