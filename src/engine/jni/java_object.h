// Field reads and method calls on Java objects by name.
//
// The host fixes names but not types or signatures, so a field is found by reflection (walking
// up the superclasses; private fields included: JNI getters ignore Java access rules) and a
// method by name and argument count among the class's public methods. Every step checks for a
// Java exception and clears it before anything else runs; a failure is logged as an error and
// reported as std::nullopt, so callers simply drop the operation.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/jni/java_value.h"
#include "engine/jni/refs.h"

namespace engine::jni {

// The instance field `name` of `object`. Nullopt (logged) when `object` is empty, the field does
// not exist or is static, or the read throws.
std::optional<JavaValue> ReadField(const GlobalRef& object, std::string_view name);

// The static field `name` of the class `cls` (a GlobalRef to a jclass). Nullopt (logged) when the
// class is empty or the field is missing or not static.
std::optional<JavaValue> ReadStaticField(const GlobalRef& cls, std::string_view name);

// Calls the public method `name` of `object` taking args.size() parameters. Among overloads of
// that arity the first whose parameter types take the arguments is used: bool for boolean, int64_t
// for the integral types, double for float and double, a text for a parameter that accepts
// String, a list of texts for String[], an object for a parameter it is an instance of, null for
// any reference. The method's result (monostate for void) or nullopt when the object is empty, no
// method fits, or the call throws (all logged; the exception is cleared).
std::optional<JavaValue> CallMethod(const GlobalRef& object, std::string_view name,
                                    std::span<const JavaValue> args = {});

// The same for a public static method of the class `cls`.
std::optional<JavaValue> CallStaticMethod(const GlobalRef& cls, std::string_view name,
                                          std::span<const JavaValue> args = {});

// Convenience for the adapters: true when the call ran without throwing.
inline bool CallVoid(const GlobalRef& object, std::string_view name, std::span<const JavaValue> args = {}) {
  return CallMethod(object, name, args).has_value();
}

// Typed reads for the host objects; nullopt when the field is missing or of another kind.
std::optional<bool> ReadBoolField(const GlobalRef& object, std::string_view name);
std::optional<std::string> ReadStringField(const GlobalRef& object, std::string_view name);
// An object field; an empty ref when the field holds null, nullopt when it cannot be read.
std::optional<GlobalRef> ReadObjectField(const GlobalRef& object, std::string_view name);
std::optional<GlobalRef> ReadStaticObjectField(const GlobalRef& cls, std::string_view name);

}  // namespace engine::jni
