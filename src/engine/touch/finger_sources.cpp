/*
 * Turns state set between frames, by script calls or by the mouse, into the fingers of one frame.
 * The setters only record; Poll appends the recorded fingers to the frame and then moves the
 * source's own state on, so a second Poll in the same frame would not read the same. Scripted
 * fingers and the wheel pair end with one entry whose pressed flag is false, while the
 * mouse-button fingers just stop appearing.
 */
#include "engine/touch/finger_sources.h"

#include <cmath>
#include <string>

#include "engine/base/clock.h"
#include "engine/base/log.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// ScriptedFingers

void ScriptedFingers::Down(int index, Vector2 screenPoint) {
  // A lifted finger stays in the map until Poll has reported it. Overwriting that entry would lose
  // the lift, and two touches would read as one.
  auto it = fingers_.find(index);
  if (it != fingers_.end() && !it->second.pressed) {
    LogError("ScriptedFingers: finger " + std::to_string(index) + " lifted and put down in one frame; ignored");
    return;
  }
  fingers_[index] = State{screenPoint, true};
}

int ScriptedFingers::Down(Vector2 screenPoint) {
  const int index = FreeIndex();
  Down(index, screenPoint);
  return index;
}

void ScriptedFingers::Move(int index, Vector2 screenPoint) {
  auto it = fingers_.find(index);
  if (it == fingers_.end() || !it->second.pressed) {
    LogError("ScriptedFingers: no finger " + std::to_string(index) + " to move");
    return;
  }
  it->second.position = screenPoint;
}

void ScriptedFingers::Up(int index) {
  auto it = fingers_.find(index);
  if (it == fingers_.end() || !it->second.pressed) {
    LogError("ScriptedFingers: no finger " + std::to_string(index) + " to lift");
    return;
  }
  it->second.pressed = false;
}

void ScriptedFingers::UpAll() {
  for (auto& [index, state] : fingers_) state.pressed = false;
  // Forgetting the pair makes the next Pinch put down new fingers; otherwise it would try to move
  // lifted ones.
  pinch_.reset();
}

std::pair<int, int> ScriptedFingers::Pinch(Vector2 center, float distance, float degrees) {
  const float radians = degrees * Mathf::Deg2Rad;
  // Offset from the centre to the second finger. A distance of 100 at 90 degrees gives about (0,
  // 50), so the fingers land 50 pixels below and above the centre.
  const Vector2 half = Vector2{std::cos(radians), std::sin(radians)} * (distance * 0.5f);
  if (!pinch_) {
    const int a = Down(center - half);
    // The first finger must be in the map by now, or both would get the same free index.
    const int b = Down(center + half);
    pinch_ = std::make_pair(a, b);
    return *pinch_;
  }
  Move(pinch_->first, center - half);
  Move(pinch_->second, center + half);
  return *pinch_;
}

void ScriptedFingers::EndPinch() {
  if (!pinch_) return;
  Up(pinch_->first);
  Up(pinch_->second);
  pinch_.reset();
}

int ScriptedFingers::downCount() const {
  int n = 0;
  for (const auto& [index, state] : fingers_) n += state.pressed ? 1 : 0;
  return n;
}

int ScriptedFingers::FreeIndex() const {
  // Lifted fingers that Poll has not read still occupy their index. With 0 and 2 in the map the
  // result is 1.
  int index = 0;
  while (fingers_.count(index)) ++index;
  return index;
}

void ScriptedFingers::Poll(FingerFrame& frame) {
  for (const auto& [index, state] : fingers_) frame.fingers.push_back({index, state.position, state.pressed});
  // Lifted entries go only after they were pushed above, so each lift is reported exactly once and
  // its index is free again.
  std::erase_if(fingers_, [](const auto& entry) { return !entry.second.pressed; });
}

// ---------------------------------------------------------------------------------------------
// MouseFingers

void MouseFingers::Poll(FingerFrame& frame) {
  if (left_) frame.fingers.push_back({0, pointer_, true});
  if (right_) {
    const Vector2 half{pairSpacing * 0.5f, 0};
    frame.fingers.push_back({1, pointer_ - half, true});
    frame.fingers.push_back({2, pointer_ + half, true});
  }

  const double now = GetClock().Seconds();
  if (pendingWheel_ != 0) {
    if (!wheelActive_) {
      // The pinch starts unspread: a frame's pinch compares with the previous frame, and new
      // fingers have none, so the first units apply from the next frame on.
      wheelActive_ = true;
      wheelCenter_ = pointer_;
      wheelSpread_ = wheelStartSpread;
    } else {
      // The units are an exponent, so equal turns back and forth cancel out. From 200 with a step
      // of 1.1, two units give 200 * 1.21 = 242.
      wheelSpread_ *= std::pow(wheelStep, pendingWheel_);
      pendingWheel_ = 0;
    }
    wheelLastSeconds_ = now;
  }
  if (wheelActive_) {
    // A frame with new units has just set the time to now, so a positive rest time cannot end the
    // pinch in that frame. The lift repeats the last spread, and the next turn starts again at the
    // pointer.
    const bool rested = now - wheelLastSeconds_ >= wheelRestSeconds;
    const Vector2 half{wheelSpread_ * 0.5f, 0};
    frame.fingers.push_back({3, wheelCenter_ - half, !rested});
    frame.fingers.push_back({4, wheelCenter_ + half, !rested});
    if (rested) wheelActive_ = false;
  }

  if (!left_ && !right_) frame.hover = pointer_;
}

}  // namespace engine
