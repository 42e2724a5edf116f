/*
 * Passes log records and analytics events to the Java proxy. Each send copies the proxy under the
 * mutex, then calls Java with the mutex released, while a per-thread flag stops a send from
 * starting another one.
 */
#include "host/android/engine_base_event_android.h"

#include "engine/jni/java_object.h"

namespace quill::android {

namespace {

// Per thread, so one thread's send does not make another thread drop its record.
thread_local bool tSending = false;

// Marks this thread as passing a record to the host; false when it already is.
class SendGuard {
 public:
  // An outer guard finds false and enters; a nested one finds true, does not enter, and its
  // destructor leaves the flag for the outer guard to clear.
  SendGuard() : entered_(!tSending) { tSending = true; }
  ~SendGuard() {
    if (entered_) tSending = false;
  }
  bool entered() const { return entered_; }

 private:
  bool entered_;
};

}  // namespace

const std::shared_ptr<EngineBaseEventAndroid>& EngineBaseEventAndroid::Instance() {
  static const std::shared_ptr<EngineBaseEventAndroid> instance = std::make_shared<EngineBaseEventAndroid>();
  return instance;
}

void EngineBaseEventAndroid::init(engine::jni::GlobalRef androidProxy) {
  std::lock_guard lock(mutex_);
  androidProxy_ = std::move(androidProxy);
}

// Returns a copy, which stays usable if init replaces the member during the send.
engine::jni::GlobalRef EngineBaseEventAndroid::Proxy() const {
  std::lock_guard lock(mutex_);
  return androidProxy_;
}

void EngineBaseEventAndroid::PrintQuillLog(const std::string& identifier, const std::string& json) {
  const engine::jni::GlobalRef proxy = Proxy();
  if (!proxy) return;
  const SendGuard guard;
  if (!guard.entered()) return;
  const engine::jni::JavaValue args[] = {identifier, json};
  engine::jni::CallVoid(proxy, "printQuillLog", args);
}

void EngineBaseEventAndroid::ZentFIRAnalyticsQuill(const std::string& category, const std::string& action,
                                                   const AnalyticsDict& dict) {
  const engine::jni::GlobalRef proxy = Proxy();
  if (!proxy) return;
  const SendGuard guard;
  if (!guard.entered()) return;
  const engine::jni::JavaValue args[] = {category, action, ZentFARequest::DictConvertToJson(dict)};
  engine::jni::CallVoid(proxy, "reportAnalytics", args);
}

}  // namespace quill::android
