/*
 * Receives a host message from Java, converts its three strings and delivers them to MessageRouter
 * on the calling thread, stopping C++ exceptions at the boundary.
 */
#include "engine/jni/message_bridge.h"

#include <exception>
#include <string>

#include "engine/base/log.h"
#include "engine/base/message_router.h"
#include "engine/jni/jstrings.h"

namespace engine::jni::detail {

void NativeSendMessage(JNIEnv* env, jclass, jstring objectName, jstring methodName, jstring message) {
  try {
    // The conversions sit inside the try too, so a failed allocation is also caught.
    MessageRouter::Instance().Deliver(FromJavaString(env, objectName), FromJavaString(env, methodName),
                                      FromJavaString(env, message));
  } catch (const std::exception& e) {
    LogError(std::string("Host message receiver threw: ") + e.what());
  } catch (...) {
    LogError("Host message receiver threw an unknown exception");
  }
}

}  // namespace engine::jni::detail
