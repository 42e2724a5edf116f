// Finger sources: scripted fingers for tests and the desktop's mouse mapping.
#pragma once

#include <map>
#include <optional>
#include <utility>

#include "engine/touch/finger.h"

namespace engine {

// Fingers set by hand between frames: each call changes what the next frame reads.
// A finger put down and lifted before the next frame is read as a tap of age 0.
class ScriptedFingers final : public FingerSource {
 public:
  // Puts finger `index` down at `screenPoint`. A finger already down there is moved instead; one
  // lifted since the last frame cannot go down again before that frame reads the lift (logged
  // and ignored).
  void Down(int index, Vector2 screenPoint);
  // Puts a new finger down at the lowest free index; returns that index.
  int Down(Vector2 screenPoint);
  // Moves a finger that is down; an unknown or lifted index is logged and ignored.
  void Move(int index, Vector2 screenPoint);
  // Lifts a finger at its current point; an unknown index is logged and ignored.
  void Up(int index);
  void UpAll();

  // Two fingers `distance` pixels apart about `center`, on a line turned `degrees` counter-
  // clockwise from the x axis: put down on the first call, moved on later ones. Returns their
  // indices.
  std::pair<int, int> Pinch(Vector2 center, float distance, float degrees = 0);
  // Lifts the pinch fingers (nothing when none are down).
  void EndPinch();

  // Fingers currently down (lifts not yet read excluded).
  int downCount() const;

  void Poll(FingerFrame& frame) override;

 private:
  struct State {
    Vector2 position;
    bool pressed = true;
  };
  int FreeIndex() const;
  std::map<int, State> fingers_;
  std::optional<std::pair<int, int>> pinch_;
};

// The desktop's mouse as fingers. Left button: one finger (index 0) at the pointer. Right button
// held: two fingers (1, 2) `pairSpacing` pixels apart that move with the pointer (two-finger
// pan). Wheel: two fingers (3, 4) about the point where the wheel started turning, spread by
// `wheelStep` per wheel unit (a pinch; positive units spread them); they lift after the wheel has
// rested `wheelRestSeconds` on the engine clock. Without a button the pointer is the hover finger.
// Positions are screen pixels from the bottom-left corner (the window flips y).
class MouseFingers final : public FingerSource {
 public:
  float pairSpacing = 80;
  float wheelStartSpread = 200;
  float wheelStep = 1.1f;
  double wheelRestSeconds = 0.25;

  void SetPointer(Vector2 screenPoint) { pointer_ = screenPoint; }
  void SetButtons(bool left, bool right) {
    left_ = left;
    right_ = right;
  }
  void AddWheel(float units) { pendingWheel_ += units; }

  void Poll(FingerFrame& frame) override;

 private:
  Vector2 pointer_;
  bool left_ = false;
  bool right_ = false;
  float pendingWheel_ = 0;
  bool wheelActive_ = false;
  Vector2 wheelCenter_;
  float wheelSpread_ = 0;
  double wheelLastSeconds_ = 0;
};

}  // namespace engine
