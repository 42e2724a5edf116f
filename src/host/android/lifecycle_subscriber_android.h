// Lifecycle reports on Android: no-argument calls on the host's engine manager, on the calling
// thread. Without an engine manager (or the method) the report is logged and dropped.
#pragma once

#include "engine/jni/refs.h"
#include "host/multi_platform_api.h"

namespace quill::android {

class LifeCycleSubscriberAndroid final : public MultiPlatformApi::QuillLifecycle {
 public:
  // `quillEngineMgr` is copied now and never refreshed.
  explicit LifeCycleSubscriberAndroid(engine::jni::GlobalRef quillEngineMgr)
      : quillEngineMgr_(std::move(quillEngineMgr)) {}

  void onAwake() override { Report("onQuillAwake"); }
  void onStart() override { Report("onQuillStart"); }
  void onResume() override { Report("onQuillResume"); }
  void onPause() override { Report("onQuillPause"); }
  void onDestory() override { Report("onQuillDestroy"); }

 private:
  void Report(const char* javaMethod) const;

  const engine::jni::GlobalRef quillEngineMgr_;
};

}  // namespace quill::android
