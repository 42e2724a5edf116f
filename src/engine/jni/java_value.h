// Values crossing the Java boundary without knowing the Java types in advance.
//
// The host's field and parameter types are not fixed (a flag may be boolean or Boolean, a count
// int or Integer), so reads and calls go by name and convert through this one value type.
#pragma once

#include <jni.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/jni/refs.h"

namespace engine::jni {

// null | boolean | any integral type | float or double | String | String[] | any other object.
using JavaValue =
    std::variant<std::monostate, bool, int64_t, double, std::string, std::vector<std::string>, GlobalRef>;

// Unboxes a Java object: null -> monostate; String, Boolean, Number (integral -> int64_t, Float and
// Double -> double) and String[] to their C++ forms; anything else is kept as a GlobalRef. A
// conversion failure gives monostate (logged).
JavaValue FromJavaObject(JNIEnv* env, jobject object);

// Boxes a value for Java: bool -> Boolean, int64_t -> Long, double -> Double, texts to String and
// String[], a GlobalRef to a new local ref to the same object, monostate -> null. An empty ref is
// returned for null and on failure (logged).
LocalRef<jobject> ToJavaObject(JNIEnv* env, const JavaValue& value);

// Readable form for logs and test messages: "null", "true", "12", "\"text\"", "[...]", "object".
std::string Describe(const JavaValue& value);

}  // namespace engine::jni
