/*
 * Forwards business operations to the Java proxy, picking the method name by slot number.
 */
#include "host/android/business_api_android.h"

#include "engine/jni/java_object.h"

namespace quill::android {

using engine::jni::JavaValue;

// The header's overrides pass slots 0 to 16, so each number must stay in step with the order of
// kBusinessJavaMethods.
void BusinessApiAndroid::Call(int slot) const {
  engine::jni::CallVoid(androidProxy_, MultiPlatformApi::kBusinessJavaMethods[slot]);
}

void BusinessApiAndroid::Call(int slot, const std::string& identifier) const {
  const JavaValue args[] = {identifier};
  engine::jni::CallVoid(androidProxy_, MultiPlatformApi::kBusinessJavaMethods[slot], args);
}

void BusinessApiAndroid::Call(int slot, const std::string& identifier, const std::string& json) const {
  const JavaValue args[] = {identifier, json};
  engine::jni::CallVoid(androidProxy_, MultiPlatformApi::kBusinessJavaMethods[slot], args);
}

}  // namespace quill::android
