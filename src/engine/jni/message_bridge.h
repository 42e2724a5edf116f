// Text messages from the host to a named native object.
//
// The host delivers answers and commands by calling the glue's static native
//   com.quill3d.bridge.MessageBridge.sendMessage(String objectName, String methodName, String message)
// on any of its threads. The message goes, on that same thread, to engine::MessageRouter, which
// runs the handler registered for objectName.methodName (unknown names are logged and dropped).
// A Java null text arrives as "". Nothing is returned to Java and no C++ exception crosses into it.
#pragma once

#include <jni.h>

namespace engine::jni::detail {

// The glue's native; exposed for the glue registration only.
void NativeSendMessage(JNIEnv* env, jclass, jstring objectName, jstring methodName, jstring message);

}  // namespace engine::jni::detail
