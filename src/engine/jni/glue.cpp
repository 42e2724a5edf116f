/*
 * Connects the Java glue classes to their native functions. OnLoad stores the VM and the app's
 * class loader, then calls InstallGlue, which looks both classes up and registers one native on
 * each. The loader has to be set before InstallGlue, whose class lookups are for app classes.
 */
#include "engine/jni/glue.h"

#include "engine/base/log.h"
#include "engine/jni/interface_proxy.h"
#include "engine/jni/jvm.h"
#include "engine/jni/message_bridge.h"

namespace engine::jni {

namespace {

bool Register(JNIEnv* env, const GlobalRef& cls, const JNINativeMethod* methods, jint count) {
  if (env->RegisterNatives(cls.cls(), methods, count) != JNI_OK) {
    // A failed registration leaves a Java exception pending, which must be cleared before further
    // JNI calls.
    ClearException(env, "RegisterNatives");
    return false;
  }
  return true;
}

}  // namespace

bool InstallGlue() {
  JNIEnv* env = Env();
  if (!env) {
    LogError("Java glue not installed: no Java VM");
    return false;
  }
  const GlobalRef bridge = FindAppClass(env, kMessageBridgeClass);
  const GlobalRef handler = FindAppClass(env, kInvocationHandlerClass);
  if (!bridge || !handler) return false;

  const JNINativeMethod bridgeMethods[] = {
      {const_cast<char*>("sendMessage"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
       reinterpret_cast<void*>(&detail::NativeSendMessage)}};
  const JNINativeMethod handlerMethods[] = {
      {const_cast<char*>("nativeInvoke"),
       const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
       reinterpret_cast<void*>(&detail::NativeInvoke)}};
  if (!Register(env, bridge, bridgeMethods, 1) || !Register(env, handler, handlerMethods, 1)) return false;
  // Published last, so NewInterfaceProxy refuses to make proxies until nativeInvoke is registered.
  detail::SetInvocationHandlerClass(handler);
  return true;
}

// Runs on the thread that called System.loadLibrary, whose class loader is the app's, so the glue
// class is found here and its loader kept for every later lookup.
jint OnLoad(JavaVM* vm) {
  UseJavaVM(vm);
  JNIEnv* env = Env();
  if (!env) return JNI_ERR;
  jclass bridge = env->FindClass("com/quill3d/bridge/MessageBridge");
  // Returning a version rather than JNI_ERR lets the library finish loading without the glue.
  if (ClearException(env, "JNI_OnLoad") || !bridge) return JNI_VERSION_1_6;
  LocalRef<jclass> bridgeRef(env, bridge);
  LocalRef<jclass> classClass(env, env->FindClass("java/lang/Class"));
  const jmethodID getClassLoader =
      env->GetMethodID(classClass.get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
  if (ClearException(env, "JNI_OnLoad") || !getClassLoader) return JNI_VERSION_1_6;
  // Asks the MessageBridge class object itself for its loader.
  LocalRef<jobject> loader(env, env->CallObjectMethod(bridge, getClassLoader));
  if (ClearException(env, "JNI_OnLoad")) return JNI_VERSION_1_6;
  SetAppClassLoader(env, loader.get());
  // The result is not needed: a failure here does not stop the load either.
  InstallGlue();
  return JNI_VERSION_1_6;
}

}  // namespace engine::jni
