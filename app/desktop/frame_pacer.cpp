/*
 * Records how long each frame worked and spaces out frame starts: EndFrame() stores the time since
 * BeginFrame() and keeps that start for WaitForNextFrame() to count from.
 */
#include "desktop/frame_pacer.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <thread>

namespace quill::desktop {

void FramePacer::EndFrame() {
  milliseconds_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - frameStart_).count());
  lastStart_ = frameStart_;
}

void FramePacer::WaitForNextFrame(int targetFrameRate) {
  if (targetFrameRate < 1 || lastStart_ == Clock::time_point{}) return;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
  // Counted from the last start, not its end: at 50 frames per second, 12 ms of work leaves 8 ms
  // of sleep. A time already past returns at once.
  std::this_thread::sleep_until(lastStart_ + period);
}

std::string FramePacer::Summary() const {
  if (milliseconds_.empty()) return "frames: 0";
  char line[256];
  std::snprintf(line, sizeof line, "frames: %zu, first frame %.1f ms", milliseconds_.size(), milliseconds_.front());
  std::string out = line;
  if (milliseconds_.size() < 2) return out;
  std::vector<double> rest(milliseconds_.begin() + 1, milliseconds_.end());
  std::sort(rest.begin(), rest.end());
  const double mean = std::accumulate(rest.begin(), rest.end(), 0.0) / static_cast<double>(rest.size());
  // The index is cut off at the last entry; of 10 sorted values, 0.95 picks index 9.
  const auto at = [&](double q) { return rest[std::min(rest.size() - 1, static_cast<size_t>(q * static_cast<double>(rest.size())))]; };
  std::snprintf(line, sizeof line, "; later frames: mean %.1f ms, median %.1f, 95th percentile %.1f, worst %.1f", mean,
                at(0.5), at(0.95), rest.back());
  return out + line;
}

}  // namespace quill::desktop
