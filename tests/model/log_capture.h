// Collects the log records written while it lives (and keeps the console quiet).
#pragma once

#include <string>
#include <vector>

#include "engine/base/log.h"

namespace quill::testing {

// Hooks into the engine log from construction to destruction, keeps the text of error records and
// lets a test search them by substring.
class LogCapture {
 public:
  LogCapture() {
    engine::SetConsoleEnabled(false);
    id_ = engine::AddLogHook([this](std::string_view message, std::string_view, engine::LogType type) {
      if (type == engine::LogType::Error) errors.emplace_back(message);
    });
  }
  ~LogCapture() {
    // The hook captured this object's address, so it must be gone before the object is. Copying is
    // disabled for that reason.
    engine::RemoveLogHook(id_);
    engine::SetConsoleEnabled(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool Contains(std::string_view part) const {
    for (const std::string& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> errors;

 private:
  int64_t id_ = 0;
};

}  // namespace quill::testing
