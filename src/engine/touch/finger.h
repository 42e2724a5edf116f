// Finger records and the sources that feed them.
//
// A finger lives from the frame it goes down to the frame it lifts: in that last frame it is still
// listed, with `up` set, so per-frame logic sees the lift. Screen points are pixels from the
// bottom-left corner of the scene's screen.
#pragma once

#include <optional>
#include <vector>

#include "engine/scene/math.h"

namespace engine {

// The position a finger had at a given age (one per frame it was down).
struct FingerSnapshot {
  float age = 0;
  Vector2 screenPosition;
};

struct Finger {
  int index = 0;                  // the source's id for this touch
  bool hover = false;             // the mouse without a button: never counted, never taps
  bool down = false;              // went down in this frame
  bool up = false;                // lifts in this frame (its last frame)
  bool tap = false;               // lifted in this frame as a tap
  // Set when the held event is raised; a handler may clear it to have the event raised again
  // in the next frame.
  bool held = false;
  bool startedOverGui = false;    // the UI claimed the point where it went down
  bool isOverGui = false;         // the UI claims its current point
  float age = 0;                  // seconds since it went down
  double downTime = 0;            // scene time when it went down
  Vector2 startScreenPosition;
  Vector2 lastScreenPosition;     // the previous frame's position (the start in its first frame)
  Vector2 screenPosition;
  std::vector<FingerSnapshot> snapshots;  // oldest first; bounded by Touch::snapshotLimit

  // Movement in this frame.
  Vector2 screenDelta() const { return screenPosition - lastScreenPosition; }
  // Movement since it went down (not the path length).
  Vector2 swipeScreenDelta() const { return screenPosition - startScreenPosition; }
  // Age minus the age of the oldest kept snapshot: the time since it went down while the
  // snapshots reach back that far. 0 without snapshots.
  float snapshotDuration() const { return snapshots.empty() ? 0 : age - snapshots.front().age; }
};

// ---- Sources: what the touch layer reads once per frame.

struct FingerInput {
  int index = 0;           // stable while the finger is down; reusable after it lifted
  Vector2 screenPosition;
  bool pressed = true;     // false: the finger lifts at this point (also for one that went
                           // down and up between two frames: that is a tap of age 0)
};

struct FingerFrame {
  std::vector<FingerInput> fingers;
  std::optional<Vector2> hover;  // a pointer over the screen without a press
};

class FingerSource {
 public:
  virtual ~FingerSource() = default;
  // Fills `frame` (given empty) with this frame's fingers. A finger that was reported pressed
  // and is no longer reported counts as lifted at its last position.
  virtual void Poll(FingerFrame& frame) = 0;
};

}  // namespace engine
