// The application's own state as components see it: whether the app is in the background.
//
// The platform reports every pause and resume; components that care add a handler to
// `pauseChanged`. Reports that repeat the state in force (a second pause, a resume without a pause)
// raise nothing, so a handler sees strictly alternating pauses and resumes. Main thread only.
#pragma once

#include "engine/base/events.h"

namespace engine {

class Application {
 public:
  // Raised with true when the app goes to the background and false when it comes back.
  static Event<bool>& pauseChanged();
  static bool isPaused();
  // The platform's report. Returns whether the state changed (and the event was raised).
  static bool SetPaused(bool paused);
  // Back to running without raising anything (tests, a new scene).
  static void Reset();
};

}  // namespace engine
