// Frame pacing and frame-time figures for quill-desktop.
//
// In a window, frames start no sooner than one period of the scene's target frame rate after the
// last one started (a target below 1 leaves the pace to the display). Every frame's working time
// (from its start until it was presented, waits left out) is kept; Summary() gives the first
// frame's time and the spread of the rest, printed at exit.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace quill::desktop {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Marks the start of a frame.
  void BeginFrame() { frameStart_ = Clock::now(); }
  // Marks the end of its work (after presenting).
  void EndFrame();
  // Sleeps until the next frame may start at `targetFrameRate` (frames per second).
  void WaitForNextFrame(int targetFrameRate);

  size_t frames() const { return milliseconds_.size(); }
  // "frames: N, first frame A ms; later frames: mean B ms, median C, 95th percentile D, worst E"
  // (only the first part with fewer than two frames).
  std::string Summary() const;

 private:
  Clock::time_point frameStart_ = Clock::now();
  Clock::time_point lastStart_{};
  std::vector<double> milliseconds_;
};

}  // namespace quill::desktop
