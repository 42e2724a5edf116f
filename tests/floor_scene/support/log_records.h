// Collects the module's log records (ZentLogger's, as they would reach the host) and the engine's
// own log lines while it lives, and keeps the console quiet.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "host/multi_platform_api.h"

namespace quill::testing {

class LogRecords {
 public:
  LogRecords() : sink_(std::make_shared<Sink>()) {
    engine::SetConsoleEnabled(false);
    id_ = engine::AddLogHook([this](std::string_view message, std::string_view, engine::LogType) {
      std::lock_guard lock(sink_->mutex);
      sink_->lines.emplace_back(message);
    });
    MultiPlatformApiFactory::SetEngineBaseEventApi(sink_);
  }
  ~LogRecords() {
    MultiPlatformApiFactory::SetEngineBaseEventApi(nullptr);
    engine::RemoveLogHook(id_);
    engine::SetConsoleEnabled(true);
  }
  LogRecords(const LogRecords&) = delete;
  LogRecords& operator=(const LogRecords&) = delete;

  // Records containing `part` (a module record's text is its JSON).
  int Count(std::string_view part) const {
    std::lock_guard lock(sink_->mutex);
    int n = 0;
    for (const std::string& l : sink_->lines) n += l.find(part) != std::string::npos;
    return n;
  }

 private:
  struct Sink final : MultiPlatformApi::EngineBaseEventApi {
    void PrintQuillLog(const std::string&, const std::string& json) override {
      std::lock_guard lock(mutex);
      lines.push_back(json);
    }
    void ZentFIRAnalyticsQuill(const std::string&, const std::string&, const AnalyticsDict&) override {}
    mutable std::mutex mutex;
    std::vector<std::string> lines;
  };
  std::shared_ptr<Sink> sink_;
  int64_t id_ = 0;
};

}  // namespace quill::testing
