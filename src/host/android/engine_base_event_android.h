// Log records and analytics events on Android: "printQuillLog"(identifier, json) and
// "reportAnalytics"(category, action, parameter text) on the host proxy, on the calling thread
// (any thread; a C++ worker is attached to the VM for it).
//
// Until init(proxy) gives it the proxy, everything is dropped without a trace: records written
// during start-up never reach the host. A record written while this thread is already passing one
// to the host (a failing call logs, and the log comes back here) is dropped too, so a broken
// proxy cannot recurse.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/jni/refs.h"
#include "host/multi_platform_api.h"

namespace quill::android {

class EngineBaseEventAndroid final : public MultiPlatformApi::EngineBaseEventApi {
 public:
  // The process's one instance, made on first use from whichever thread asks first.
  static const std::shared_ptr<EngineBaseEventAndroid>& Instance();

  // Sets (or, with an empty ref, clears) the host proxy. Any thread.
  void init(engine::jni::GlobalRef androidProxy);

  void PrintQuillLog(const std::string& identifier, const std::string& json) override;
  void ZentFIRAnalyticsQuill(const std::string& category, const std::string& action,
                             const AnalyticsDict& dict) override;

 private:
  engine::jni::GlobalRef Proxy() const;

  mutable std::mutex mutex_;
  engine::jni::GlobalRef androidProxy_;  // guarded by mutex_
};

}  // namespace quill::android
