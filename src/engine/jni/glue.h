// Installing the module's Java glue (the jar built from java/glue).
//
// On a phone, System.loadLibrary runs the phone library's JNI_OnLoad (app/android), which starts
// with OnLoad: it keeps the VM, takes the app's class loader from the glue's MessageBridge class
// and registers the natives. Desktop tests make the VM with CreateJavaVM, set the class loader of
// their stand-in host, then call InstallGlue themselves.
#pragma once

#include <jni.h>

namespace engine::jni {

// The glue's class names, as the host's packaging must keep them (no renaming by a shrinker).
inline constexpr const char* kMessageBridgeClass = "com.quill3d.bridge.MessageBridge";
inline constexpr const char* kInvocationHandlerClass = "com.quill3d.bridge.NativeInvocationHandler";

// Registers the natives of MessageBridge and NativeInvocationHandler (RegisterNatives, so symbol
// visibility does not matter). Returns false (logged) when there is no VM or the glue classes are
// missing; calling it again is harmless.
bool InstallGlue();

// JNI_OnLoad's work for the bridge: keeps `vm`, takes the app's class loader from MessageBridge
// (found through the loading thread's FindClass) and installs the glue. Returns the JNI version
// to hand back, or JNI_ERR without an environment; a missing glue class is logged, not fatal.
jint OnLoad(JavaVM* vm);

}  // namespace engine::jni
