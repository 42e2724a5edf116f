// The phone library's entry: System.loadLibrary runs this on the calling app thread, whose class
// loader finds the glue's classes.
#include <jni.h>

#include "phone_module.h"
#include "engine/jni/glue.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  const jint version = engine::jni::OnLoad(vm);
  if (version != JNI_ERR) quill::android::InstallModuleEntry();
  return version;
}
