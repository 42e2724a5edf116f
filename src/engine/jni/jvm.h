// Access to the process's Java VM from any thread.
//
// On a phone the VM is handed over by JNI_OnLoad (UseJavaVM); in desktop tests it is made once
// per process with CreateJavaVM (a VM cannot be destroyed and made again in one process). Until
// either happened, Env() is null and every Java operation of this layer is dropped with a log.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/jni/refs.h"

namespace engine::jni {

// Keeps `vm` for the process (JNI_OnLoad). A second call replaces nothing.
void UseJavaVM(JavaVM* vm);

// Desktop and tests: starts a VM with the given options ("-Djava.class.path=...", "-Xcheck:jni").
// Returns false (logged) when the VM cannot be made; true when a VM already exists.
bool CreateJavaVM(const std::vector<std::string>& options);

JavaVM* GetJavaVM();

// The calling thread's environment. A thread not yet known to the VM (a C++ worker that logs)
// is attached as a daemon, so it never keeps the VM from shutting down, and is detached when the
// thread ends. Null when there is no VM or the attach failed (logged).
JNIEnv* Env();

// After a JNI call that may throw: when an exception is pending, clears it first (no JNI call is
// allowed with one pending), then logs "<what>: <exception text>" as an error and returns true.
// Returns false when nothing was pending.
bool ClearException(JNIEnv* env, std::string_view what);

// Classes of the app are found through the app's class loader: on a phone, FindClass on a thread
// attached from native code sees only system classes. The loader is taken in JNI_OnLoad from a
// class of the module's glue; tests set the loader their stand-in host was loaded by. Without a
// loader, lookups fall back to FindClass.
void SetAppClassLoader(JNIEnv* env, jobject loader);

// Looks a class up by its Java name, dotted or with slashes ("com.quill3d.player.QuillPlayerAgent").
// Returns an empty ref (logged as an error) when the class does not exist.
GlobalRef FindAppClass(JNIEnv* env, std::string_view name);

}  // namespace engine::jni
