// Desktop and tests only: a phone's VM always comes from JNI_OnLoad, and libjvm is not there to link.
#ifndef __ANDROID__

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/jni/jvm.h"

namespace engine::jni {

bool CreateJavaVM(const std::vector<std::string>& options) {
  static std::mutex mutex;  // one VM per process, even when two threads ask at once
  std::lock_guard lock(mutex);
  if (GetJavaVM()) return true;
  std::vector<JavaVMOption> vmOptions;
  for (const std::string& option : options) {
    vmOptions.push_back({const_cast<char*>(option.c_str()), nullptr});
  }
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(vmOptions.size());
  args.options = vmOptions.data();
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  const jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
  if (rc != JNI_OK) {
    LogError("JNI_CreateJavaVM failed: " + std::to_string(rc));
    return false;
  }
  UseJavaVM(vm);
  return true;
}

}  // namespace engine::jni

#endif  // __ANDROID__
