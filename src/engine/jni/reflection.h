// Internal: classes and method ids of java.lang and java.lang.reflect this layer uses, looked up
// once (system classes are visible to FindClass from any thread).
#pragma once

#include <jni.h>

#include "engine/jni/refs.h"

namespace engine::jni::detail {

struct Reflection {
  GlobalRef objectClass, classClass, stringClass, stringArrayClass, booleanClass, numberClass,
      floatClass, doubleClass, longClass, fieldClass, methodClass;
  jmethodID classGetName, classGetDeclaredField, classGetSuperclass, classGetMethods;
  jmethodID fieldGetModifiers, fieldGetType;
  jmethodID methodGetName, methodGetModifiers, methodGetParameterTypes, methodGetReturnType;
  jmethodID booleanValueOf, booleanValue, numberLongValue, numberDoubleValue, longValueOf, doubleValueOf;
};

// Null when there is no environment or a lookup failed (logged once per attempt).
const Reflection* GetReflection(JNIEnv* env);

// The class's Java name ("com.quill3d.player.QuillPlayerAgent"); "?" when it cannot be read.
std::string ClassName(JNIEnv* env, jclass cls);

// Clears a pending exception without logging: for expected failures such as a field missing on
// a subclass while walking up to its parents.
void ClearQuietly(JNIEnv* env);

constexpr jint kStaticModifier = 0x0008;

}  // namespace engine::jni::detail
