/*
 * Turns lifecycle events into no-argument Java calls named by the header's overrides.
 */
#include "host/android/lifecycle_subscriber_android.h"

#include "engine/jni/java_object.h"

namespace quill::android {

void LifeCycleSubscriberAndroid::Report(const char* javaMethod) const {
  engine::jni::CallVoid(quillEngineMgr_, javaMethod);
}

}  // namespace quill::android
