// Owning wrappers for JNI references.
//
// Native threads never return to Java, so a local reference they create lives until the thread
// detaches; every local a long-lived thread makes must be released (LocalRef) or made inside a
// frame (LocalFrame). Host objects the module keeps are global references (GlobalRef).
#pragma once

#include <jni.h>

#include <memory>
#include <utility>

namespace engine::jni {

// A local reference deleted when the wrapper goes out of scope. Must stay on the thread (and
// inside the frame) that made it.
template <class T = jobject>
class LocalRef {
 public:
  LocalRef() = default;
  LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  ~LocalRef() { Reset(); }
  LocalRef(LocalRef&& other) noexcept
      : env_(std::exchange(other.env_, nullptr)), ref_(std::exchange(other.ref_, nullptr)) {}
  LocalRef& operator=(LocalRef&& other) noexcept {
    if (this != &other) {
      Reset();
      env_ = std::exchange(other.env_, nullptr);
      ref_ = std::exchange(other.ref_, nullptr);
    }
    return *this;
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;

  T get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }
  // Gives the reference up without deleting it (returning it to Java).
  T release() { env_ = nullptr; return std::exchange(ref_, nullptr); }
  void Reset() {
    if (env_ && ref_) env_->DeleteLocalRef(ref_);
    ref_ = nullptr;
  }

 private:
  JNIEnv* env_ = nullptr;
  T ref_ = nullptr;
};

// A shared global reference: copies share one JNI global reference, deleted with the last copy
// (on whatever thread that happens; the thread is attached for it when needed). An empty
// GlobalRef stands for "no object" (a Java null, or a lookup that failed).
class GlobalRef {
 public:
  GlobalRef() = default;
  // Makes a global reference to `ref` (a local or global one); a null ref gives an empty GlobalRef.
  GlobalRef(JNIEnv* env, jobject ref);

  jobject get() const { return ref_.get(); }
  // Only for references known to be classes.
  jclass cls() const { return static_cast<jclass>(ref_.get()); }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  std::shared_ptr<_jobject> ref_;
};

// PushLocalFrame / PopLocalFrame: every local reference made inside the frame is freed when it
// ends. `ok()` is false when the VM could not reserve the frame (out of memory; the exception is
// cleared and logged); the caller should then give up.
class LocalFrame {
 public:
  explicit LocalFrame(JNIEnv* env, jint capacity = 16);
  ~LocalFrame();
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  bool ok() const { return pushed_; }

 private:
  JNIEnv* env_;
  bool pushed_ = false;
};

}  // namespace engine::jni
