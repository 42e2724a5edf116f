/*
 * Lets Java call native handlers through proxies that hold a number instead of a pointer.
 * NewInterfaceProxy files the handler in gEntries under a fresh handle and passes that handle to
 * Java; NativeInvoke gets it back with each call and looks the handler up. A handle whose entry is
 * gone finds nothing, so a late call is dropped with a warning. The mutex covers the table and the
 * class reference, and is released before Java or a handler is called.
 */
#include "engine/jni/interface_proxy.h"

#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/log.h"
#include "engine/jni/java_object.h"
#include "engine/jni/jstrings.h"
#include "engine/jni/jvm.h"

namespace engine::jni {

namespace {

struct Entry {
  // Shared, so a call in progress keeps its handler alive while another thread releases the proxy.
  std::shared_ptr<const JavaMethodHandler> handler;
  ProxyLifetime lifetime;
};

std::mutex gMutex;
std::map<jlong, Entry> gEntries;  // guarded by gMutex
// Starts at 1, which leaves 0 free for ReleaseInterfaceProxy to read as "no handle".
jlong gNextHandle = 1;            // never reused
GlobalRef gHandlerClass;          // guarded by gMutex

// Lookup and removal happen under one lock, so of two threads racing on an UntilFirstCall proxy
// just one gets the handler. The method name plays no part: a call to any method uses the entry
// up.
std::shared_ptr<const JavaMethodHandler> TakeHandler(jlong handle) {
  std::lock_guard lock(gMutex);
  const auto found = gEntries.find(handle);
  if (found == gEntries.end()) return nullptr;
  std::shared_ptr<const JavaMethodHandler> handler = found->second.handler;
  if (found->second.lifetime == ProxyLifetime::UntilFirstCall) gEntries.erase(found);
  return handler;
}

}  // namespace

GlobalRef NewInterfaceProxy(std::string_view interfaceName, JavaMethodHandler handler, ProxyLifetime lifetime) {
  JNIEnv* env = Env();
  if (!env || !handler) {
    LogError("No proxy made for " + std::string(interfaceName) + (env ? ": no handler" : ": no Java VM"));
    return {};
  }
  GlobalRef handlerClass;
  {
    std::lock_guard lock(gMutex);
    handlerClass = gHandlerClass;
  }
  if (!handlerClass) {
    LogError("No proxy made for " + std::string(interfaceName) + ": the Java glue is not installed");
    return {};
  }
  const GlobalRef iface = FindAppClass(env, interfaceName);
  if (!iface) return {};

  jlong handle = 0;
  {
    // The entry is filed before the proxy exists, so a call arriving as soon as Java has the proxy
    // finds its handler. If newProxy fails, the entry is erased again below.
    std::lock_guard lock(gMutex);
    handle = gNextHandle++;
    gEntries[handle] = {std::make_shared<const JavaMethodHandler>(std::move(handler)), lifetime};
  }
  const JavaValue args[] = {iface, int64_t{handle}};
  std::optional<JavaValue> proxy = CallStaticMethod(handlerClass, "newProxy", args);
  GlobalRef* object = proxy ? std::get_if<GlobalRef>(&*proxy) : nullptr;
  if (!object || !*object) {
    std::lock_guard lock(gMutex);
    gEntries.erase(handle);
    LogError("No proxy made for " + std::string(interfaceName));
    return {};
  }
  return *object;
}

// Drops the native side alone: the Java object lives on, and later calls to it return null.
// Releasing twice is harmless, as the second erase finds no entry.
void ReleaseInterfaceProxy(const GlobalRef& proxy) {
  GlobalRef handlerClass;
  {
    std::lock_guard lock(gMutex);
    handlerClass = gHandlerClass;
  }
  if (!proxy || !handlerClass) return;
  const JavaValue args[] = {proxy};
  const std::optional<JavaValue> handle = CallStaticMethod(handlerClass, "handleOf", args);
  const int64_t* id = handle ? std::get_if<int64_t>(&*handle) : nullptr;
  if (!id || *id == 0) return;
  std::lock_guard lock(gMutex);
  gEntries.erase(static_cast<jlong>(*id));
}

size_t LiveProxyCount() {
  std::lock_guard lock(gMutex);
  return gEntries.size();
}

namespace detail {

void SetInvocationHandlerClass(const GlobalRef& cls) {
  std::lock_guard lock(gMutex);
  gHandlerClass = cls;
}

// C++ exceptions must not unwind into the VM, so they are logged here and Java receives null.
jobject NativeInvoke(JNIEnv* env, jclass, jlong handle, jstring method, jobjectArray args) {
  try {
    const std::string name = FromJavaString(env, method);
    const std::shared_ptr<const JavaMethodHandler> handler = TakeHandler(handle);
    if (!handler) {
      LogWarning("Java call " + name + " dropped: its native receiver was released");
      return nullptr;
    }
    std::vector<JavaValue> values;
    // Java's reflective proxies pass a null array for a method without parameters.
    const jsize count = args ? env->GetArrayLength(args) : 0;
    values.reserve(static_cast<size_t>(count));
    for (jsize i = 0; i < count; ++i) {
      LocalRef<jobject> arg(env, env->GetObjectArrayElement(args, i));
      if (ClearException(env, "reading the arguments of " + name)) return nullptr;
      values.push_back(FromJavaObject(env, arg.get()));
    }
    const JavaValue result = (*handler)(name, values);
    if (ClearException(env, "Java call " + name)) return nullptr;  // nothing may stay pending on return
    // Gives up ownership of the local reference, which the VM needs intact as the return value.
    return ToJavaObject(env, result).release();
  } catch (const std::exception& e) {
    LogError(std::string("Native receiver threw: ") + e.what());
  } catch (...) {
    LogError("Native receiver threw an unknown exception");
  }
  return nullptr;
}

}  // namespace detail

}  // namespace engine::jni
