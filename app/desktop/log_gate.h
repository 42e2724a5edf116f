// The journeys' log gate: "expect clean" fails the run when, since the program started, the log
// holds a record a user's run must never produce (a resource that did not load, a plane without
// its material, a popup or service the scene never made).
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quill::desktop {

// The texts the gate looks for, in records of any kind. One table: add a text here and every
// journey that says "expect clean" checks it.
std::span<const std::string_view> GatedLogTexts();

// Watches every log record from its construction (the engine's log hooks, any thread) and keeps
// those that hold a gated text.
class LogGate {
 public:
  LogGate();
  ~LogGate();
  LogGate(const LogGate&) = delete;
  LogGate& operator=(const LogGate&) = delete;

  // The gated records seen so far, in order (at most a screenful; `seen()` counts them all).
  std::vector<std::string> records() const;
  int seen() const;
  // True when no gated record was seen; otherwise prints them under "expectation failed: ...".
  bool Check() const;

  // Whether one record holds a gated text (the first it holds, or empty).
  static std::string_view GatedTextIn(std::string_view message);

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> records_;
  int seen_ = 0;
  int64_t hook_ = 0;
};

}  // namespace quill::desktop
