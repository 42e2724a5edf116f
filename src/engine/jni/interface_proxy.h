// C++ objects the host sees as implementations of its Java interfaces.
//
// JNI cannot implement a Java interface, so the module's glue (com.quill3d.bridge.
// NativeInvocationHandler) stands behind a java.lang.reflect.Proxy and forwards every interface
// call to nativeInvoke(handle, methodName, args). The handle is an id into the registry below,
// never a pointer: a call that arrives after its entry was released is dropped, not a crash.
// Arguments arrive boxed and are converted to JavaValue (int -> int64_t, boolean -> bool,
// String[] -> list of texts); overloads are told apart by argument count. The handler's result is
// boxed back; the glue turns a null or unsuitable result for a primitive return type into that
// type's default (false, 0). No C++ exception reaches Java: one is logged and the call returns null.
// The methods of java.lang.Object (equals, hashCode, toString) are answered in Java.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "engine/jni/java_value.h"
#include "engine/jni/refs.h"

namespace engine::jni {

// Runs on the Java thread that called the interface method.
using JavaMethodHandler = std::function<JavaValue(std::string_view method, std::span<const JavaValue> args)>;

enum class ProxyLifetime {
  Process,         // the handler lives as long as the process (the command receiver)
  UntilFirstCall,  // released by the first interface call (an alert's callback: one press)
};

// A new Java object implementing the interface named `interfaceName` (found through the app's
// class loader) whose calls run `handler`. Empty (logged) when there is no VM, the interface does
// not exist, the glue is not installed, or `handler` is null.
GlobalRef NewInterfaceProxy(std::string_view interfaceName, JavaMethodHandler handler,
                            ProxyLifetime lifetime = ProxyLifetime::Process);

// Releases the handler behind `proxy` now (a callback the host never got); later calls on the
// object are dropped. Ignores an empty or foreign object.
void ReleaseInterfaceProxy(const GlobalRef& proxy);

// Handlers still registered (tests: released entries do not pile up).
size_t LiveProxyCount();

namespace detail {
// Called by the glue's native; exposed for the glue registration only.
jobject NativeInvoke(JNIEnv* env, jclass, jlong handle, jstring method, jobjectArray args);
// Remembers the glue's handler class (set by InstallGlue).
void SetInvocationHandlerClass(const GlobalRef& cls);
}  // namespace detail

}  // namespace engine::jni
