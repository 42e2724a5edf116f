/*
 * Queues touch events under a mutex and replays them in order into per-pointer state when a frame
 * polls. That state outlasts the poll, so a finger held still is reported each frame without new
 * events.
 */
#include "host_touches.h"

#include <string>

#include "engine/base/log.h"

namespace quill::android {

void HostTouches::Add(int pointerId, int phase, float x, float y) {
  if (phase < kDown || phase > kCancel) {
    engine::LogError("QuillModule.onTouch: unknown phase " + std::to_string(phase) + ", ignored");
    return;
  }
  const engine::Vector2 point{x, static_cast<float>(viewHeight_.load()) - y};
  std::lock_guard lock(mutex_);
  pending_.push_back({pointerId, phase, point});
}

void HostTouches::Clear() {
  std::lock_guard lock(mutex_);
  pending_.clear();
  fingers_.clear();
}

void HostTouches::Poll(engine::FingerFrame& frame) {
  {
    std::lock_guard lock(mutex_);
    while (!pending_.empty()) {
      const Event& e = pending_.front();
      auto it = fingers_.find(e.pointer);
      if (e.phase == kDown) {
        // Down, up, down of one pointer between polls: the first two leave an unpressed entry, so
        // the second down stays queued until the next poll, after the erase below.
        if (it != fingers_.end() && !it->second.pressed) break;  // its lift is this frame's
        fingers_[e.pointer] = State{e.point, true};
      } else if (it != fingers_.end() && it->second.pressed) {
        it->second.point = e.point;
        it->second.pressed = e.phase == kMove;
      }
      pending_.pop_front();
    }
  }
  for (const auto& [index, state] : fingers_) frame.fingers.push_back({index, state.point, state.pressed});
  // A lifted finger has now been reported once with pressed false; dropping it lets its pointer id
  // go down again.
  std::erase_if(fingers_, [](const auto& entry) { return !entry.second.pressed; });
}

}  // namespace quill::android
