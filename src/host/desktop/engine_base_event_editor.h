// The desktop log and analytics service: the module's log records and analytics events go to
// the local log output (the console) instead of a host. Nothing here logs through ZentLogger,
// whose records arrive here.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "host/multi_platform_api.h"

namespace quill::desktop {

class EngineBaseEventEditor final : public MultiPlatformApi::EngineBaseEventApi {
 public:
  // One finished line of local log output.
  using Output = std::function<void(std::string_view line)>;

  // `output` receives every line; empty: the engine console (console only, never the log hooks),
  // at the severity of the record's own type.
  explicit EngineBaseEventEditor(Output output = {});

  // Writes the record's JSON text as it stands. Any thread.
  void PrintQuillLog(const std::string& identifier, const std::string& json) override;
  // Writes {"category":..,"action":..,"label":<the parameter object>}. Any thread.
  void ZentFIRAnalyticsQuill(const std::string& category, const std::string& action,
                             const AnalyticsDict& dict) override;

  // The analytics line for an event.
  static std::string AnalyticsLine(const std::string& category, const std::string& action, const AnalyticsDict& dict);

 private:
  void Write(std::string_view line, engine::LogType type = engine::LogType::Log);
  std::mutex mutex_;
  Output output_;
};

}  // namespace quill::desktop
