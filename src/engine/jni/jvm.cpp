/*
 * Gives native threads a JNIEnv, turns pending Java exceptions into log lines and looks up app
 * classes. UseJavaVM has to come first, because Env() returns null until a VM is stored.
 * SetAppClassLoader then keeps a loader and its loadClass id as a pair, which FindAppClass copies
 * under the same mutex. GlobalRef's deleter comes back through Env(), so the last copy may die on
 * a thread the VM has not seen before.
 */
#include "engine/jni/jvm.h"

#include <atomic>
#include <mutex>
#include <string>

#include "engine/base/log.h"

namespace engine::jni {

namespace {

std::atomic<JavaVM*> gVm{nullptr};

std::mutex gLoaderMutex;
GlobalRef gLoader;            // guarded by gLoaderMutex
jmethodID gLoadClass = nullptr;  // ClassLoader.loadClass(String), set with the loader

// Detaches the threads this layer attached, when they end.
struct AttachedThread {
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local AttachedThread tAttached;

std::string DottedName(std::string_view name) {
  std::string dotted(name);
  for (char& c : dotted) {
    if (c == '/') c = '.';
  }
  return dotted;
}

std::string SlashedName(std::string_view name) {
  std::string slashed(name);
  for (char& c : slashed) {
    if (c == '.') c = '/';
  }
  return slashed;
}

}  // namespace

void UseJavaVM(JavaVM* vm) {
  JavaVM* expected = nullptr;
  // The exchange succeeds only while gVm is still null, so the first VM stays even when two
  // threads race here.
  gVm.compare_exchange_strong(expected, vm);
}

JavaVM* GetJavaVM() { return gVm.load(); }

JNIEnv* Env() {
  JavaVM* vm = gVm.load();
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  const jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (rc == JNI_OK) return env;
  // Attaching helps only a detached thread; another code, such as an unsupported version, would
  // not be cured by it.
  if (rc != JNI_EDETACHED) {
    WriteConsole(LogType::Error, "JNI GetEnv failed: " + std::to_string(rc));
    return nullptr;
  }
#ifdef __ANDROID__
  // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**.
  JNIEnv** out = &env;
#else
  void** out = reinterpret_cast<void**>(&env);
#endif
  if (vm->AttachCurrentThreadAsDaemon(out, nullptr) != JNI_OK) {
    // Console only: the log hook would try to reach Java from this very thread again.
    WriteConsole(LogType::Error, "JNI AttachCurrentThreadAsDaemon failed");
    return nullptr;
  }
  // Reached only after an attach made here. A thread the VM already knew has returned above with
  // tAttached.vm still null, so its end does not detach it.
  tAttached.vm = vm;
  return env;
}

bool ClearException(JNIEnv* env, std::string_view what) {
  if (!env || !env->ExceptionCheck()) return false;
  LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
  // The throwable is held by a local reference before this, since clearing drops the VM's own hold
  // on it. The lookups below need a clear state.
  env->ExceptionClear();
  std::string text = "unknown exception";
  if (thrown) {
    LocalRef<jclass> objectClass(env, env->FindClass("java/lang/Object"));
    const jmethodID toString =
        objectClass ? env->GetMethodID(objectClass.get(), "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
      LocalRef<jstring> description(
          env, static_cast<jstring>(env->CallObjectMethod(thrown.get(), toString)));
      // toString() is Java code and may throw as well; the text then stays "unknown exception".
      if (env->ExceptionCheck()) {
        env->ExceptionClear();
      } else if (description) {
        // Modified UTF-8 is good enough for a log line.
        const char* chars = env->GetStringUTFChars(description.get(), nullptr);
        if (chars) {
          text = chars;
          env->ReleaseStringUTFChars(description.get(), chars);
        }
      }
    }
    // Catches what a failed class lookup, method lookup or string read left pending.
    if (env->ExceptionCheck()) env->ExceptionClear();
  }
  // Logged last, with no exception pending, because a log hook may itself call into Java.
  LogError(std::string(what) + ": " + text);
  return true;
}

void SetAppClassLoader(JNIEnv* env, jobject loader) {
  if (!env || !loader) return;
  LocalRef<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
  if (ClearException(env, "ClassLoader lookup") || !loaderClass) return;
  const jmethodID loadClass =
      env->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  if (ClearException(env, "ClassLoader.loadClass lookup") || !loadClass) return;
  // The lock starts after the lookups, so loader and method id change together and a failed lookup
  // leaves the earlier pair in place.
  std::lock_guard lock(gLoaderMutex);
  gLoader = GlobalRef(env, loader);
  gLoadClass = loadClass;
}

GlobalRef FindAppClass(JNIEnv* env, std::string_view name) {
  if (!env) {
    LogError("No Java VM: class " + std::string(name) + " not looked up");
    return {};
  }
  GlobalRef loader;
  jmethodID loadClass = nullptr;
  {
    // Copies the pair and lets the lock go before loadClass runs Java code, which could otherwise
    // deadlock by coming back to SetAppClassLoader.
    std::lock_guard lock(gLoaderMutex);
    loader = gLoader;
    loadClass = gLoadClass;
  }
  const std::string what = "Java class " + DottedName(name) + " not found";
  if (!loader) {
    // FindClass wants slashes while loadClass wants dots, so either spelling of the name is
    // converted to suit the call.
    LocalRef<jclass> found(env, env->FindClass(SlashedName(name).c_str()));
    if (ClearException(env, what) || !found) return {};
    return GlobalRef(env, found.get());
  }
  LocalRef<jstring> dotted(env, env->NewStringUTF(DottedName(name).c_str()));
  if (ClearException(env, what) || !dotted) return {};
  LocalRef<jobject> found(env, env->CallObjectMethod(loader.get(), loadClass, dotted.get()));
  if (ClearException(env, what) || !found) return {};
  return GlobalRef(env, found.get());
}

// ---- refs.h ----

GlobalRef::GlobalRef(JNIEnv* env, jobject ref) {
  if (!env || !ref) return;
  jobject global = env->NewGlobalRef(ref);
  if (!global) return;
  // The deleter asks for the environment of the thread it runs on, since the JNIEnv used for
  // creation is valid only on its own thread. Without an environment the delete is skipped.
  ref_ = std::shared_ptr<_jobject>(global, [](jobject dying) {
    if (JNIEnv* current = Env()) current->DeleteGlobalRef(dying);
  });
}

LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
  if (!env_) return;
  pushed_ = env_->PushLocalFrame(capacity) == JNI_OK;
  if (!pushed_) ClearException(env_, "PushLocalFrame");
}

LocalFrame::~LocalFrame() {
  // Popped only if the push succeeded; otherwise this would end a frame that belongs to someone
  // else. The null means no reference is carried out of the frame.
  if (pushed_) env_->PopLocalFrame(nullptr);
}

}  // namespace engine::jni
