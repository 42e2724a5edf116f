#include "engine/jni/standin_host.h"

#include <gtest/gtest.h>

#include "engine/jni/java_object.h"
#include "engine/jni/jstrings.h"
#include "engine/jni/jvm.h"

namespace quill::testing {

using engine::jni::CallStaticMethod;
using engine::jni::Env;
using engine::jni::GlobalRef;
using engine::jni::JavaValue;
using engine::jni::LocalRef;

// Returns false as soon as a Java call throws, and also when the jar loads but holds no driver
// class, which the last line finds out.
bool LoadStandInHost(const std::string& jarPath) {
  JNIEnv* env = Env();
  if (!env) return false;
  // new URL[]{URI.create("file:" + jar).toURL()}, then URLClassLoader.newInstance(urls, system loader).
  LocalRef<jclass> uriClass(env, env->FindClass("java/net/URI"));
  LocalRef<jclass> urlClass(env, env->FindClass("java/net/URL"));
  LocalRef<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
  LocalRef<jclass> urlLoaderClass(env, env->FindClass("java/net/URLClassLoader"));
  const jmethodID create = env->GetStaticMethodID(uriClass.get(), "create", "(Ljava/lang/String;)Ljava/net/URI;");
  const jmethodID toUrl = env->GetMethodID(uriClass.get(), "toURL", "()Ljava/net/URL;");
  const jmethodID systemLoader =
      env->GetStaticMethodID(loaderClass.get(), "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
  const jmethodID newInstance = env->GetStaticMethodID(
      urlLoaderClass.get(), "newInstance", "([Ljava/net/URL;Ljava/lang/ClassLoader;)Ljava/net/URLClassLoader;");
  // Clears a pending exception and tells whether there was one. It runs after each step because
  // the next JNI call is not allowed with an exception pending and would be handed the failed
  // step's null result.
  const auto failed = [env] { return engine::jni::ClearException(env, "loading the stand-in host"); };
  LocalRef<jstring> path = engine::jni::ToJavaString(env, "file:" + jarPath);
  LocalRef<jobject> uri(env, env->CallStaticObjectMethod(uriClass.get(), create, path.get()));
  if (failed()) return false;
  LocalRef<jobject> url(env, env->CallObjectMethod(uri.get(), toUrl));
  if (failed()) return false;
  // The third argument fills every slot, so the one-element array needs no separate store.
  LocalRef<jobjectArray> urls(env, env->NewObjectArray(1, urlClass.get(), url.get()));
  if (failed()) return false;
  // With the system loader as parent, host classes can see what is on the VM's class path, while
  // the system loader cannot see the host's classes.
  LocalRef<jobject> parent(env, env->CallStaticObjectMethod(loaderClass.get(), systemLoader));
  if (failed()) return false;
  LocalRef<jobject> loader(env, env->CallStaticObjectMethod(urlLoaderClass.get(), newInstance, urls.get(), parent.get()));
  if (failed() || !loader) return false;
  // This must come before the first call of Driver(), which looks its class up through this
  // loader.
  engine::jni::SetAppClassLoader(env, loader.get());
  return static_cast<bool>(Driver());
}

GlobalRef Driver() {
  // The lookup runs once, on the first call, and its result is kept for the whole process, even if
  // it is empty.
  static const GlobalRef driver = engine::jni::FindAppClass(Env(), "com.quill3d.standin.Driver");
  return driver;
}

namespace {
// An empty optional means that the call did not run.
std::optional<JavaValue> CallDriver(std::string_view name, std::vector<JavaValue> args = {}) {
  return CallStaticMethod(Driver(), name, args);
}
}  // namespace

// ASSERT_TRUE leaves only this function, so a test body calling it would carry on with the failure
// recorded. Called from a fixture's SetUp, a fatal failure makes gtest skip the test body.
void ResetHost(const std::string& bundlePath) { ASSERT_TRUE(CallDriver("reset", {bundlePath})); }

std::vector<std::string> HostCalls() {
  std::optional<JavaValue> calls = CallDriver("calls");
  // A failed call looks the same as a host that received nothing.
  if (!calls) return {};
  return std::get<std::vector<std::string>>(*calls);
}

std::vector<std::string> HostCallsNamed(std::string_view name) {
  std::vector<std::string> named;
  for (const std::string& call : HostCalls()) {
    // The name is compared whole, not as a prefix: "refreshData|id-2" gives "refreshData". Without
    // a '|', find returns npos and substr keeps the entire record, so calls without arguments
    // match too.
    if (call.substr(0, call.find('|')) == name) named.push_back(call);
  }
  return named;
}

void ScriptHost(const std::string& method, const std::string& script) {
  ASSERT_TRUE(CallDriver("script", {method, script}));
}

void AwaitHostAnswers() { ASSERT_TRUE(CallDriver("awaitAnswers")); }

std::optional<JavaValue> CallOnHostThread(const std::string& name, const std::vector<std::string>& args) {
  // The arguments travel as one list value, so the driver's method takes two parameters however
  // many texts there are.
  return CallDriver("callOnHostThread", {name, args});
}

void PressAlert(const std::string& which) { ASSERT_TRUE(CallDriver("pressAlert", {which})); }

void SendHostMessage(const std::string& object, const std::string& method, const std::string& text) {
  ASSERT_TRUE(CallDriver("sendMessage", {object, method, text}));
}

void SendEnvelope(const std::string& methodName, const std::string& valueJson) {
  ASSERT_TRUE(CallDriver("sendEnvelope", {methodName, valueJson}));
}

bool ImpelIsQuillBusiness() {
  std::optional<JavaValue> is = CallDriver("impelIsQuillBusiness");
  return is && std::get<bool>(*is);
}

LogCapture::LogCapture() {
  // The hook holds this object's address, which is why the class cannot be copied. The message is
  // only a view, so the record stores its own string.
  hook_ = engine::AddLogHook([this](std::string_view message, std::string_view, engine::LogType type) {
    std::lock_guard lock(mutex_);
    records_.push_back({type, std::string(message)});
  });
}

// The destructor body runs before the members are destroyed, so the hook is removed while the
// mutex and records still exist.
LogCapture::~LogCapture() { engine::RemoveLogHook(hook_); }

std::vector<LogCapture::Record> LogCapture::Records() const {
  // The copy is made under the lock, so the caller can walk it while other threads go on logging.
  std::lock_guard lock(mutex_);
  return records_;
}

bool LogCapture::HasError(std::string_view part) const {
  std::lock_guard lock(mutex_);
  for (const Record& r : records_) {
    if (r.type == engine::LogType::Error && r.message.find(part) != std::string::npos) return true;
  }
  return false;
}

size_t LogCapture::ErrorCount() const {
  std::lock_guard lock(mutex_);
  size_t count = 0;
  for (const Record& r : records_) count += r.type == engine::LogType::Error;
  return count;
}

}  // namespace quill::testing
