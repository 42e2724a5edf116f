/*
 * Converts between Java objects and JavaValue, and holds the table of JDK classes and method ids
 * this needs. GetReflection fills that table once, through Lookup, and the conversions ask for it
 * first; without it FromJavaObject gives monostate and ToJavaObject an empty ref. FromJavaObject
 * tests the object's class case by case, while ToJavaObject visits the variant and returns a local
 * ref the caller owns. Describe works without Java.
 */
#include "engine/jni/java_value.h"

#include <mutex>

#include "engine/base/log.h"
#include "engine/jni/jstrings.h"
#include "engine/jni/jvm.h"
#include "engine/jni/reflection.h"

namespace engine::jni {

namespace detail {

namespace {

// The && chain stops at the first failure and leaves r partly filled, which is why GetReflection
// passes a scratch object. Classes come first, as method ids are looked up on them. These are JDK
// classes, so FindClass finds them on any attached thread, whatever its class loader.
bool Lookup(JNIEnv* env, Reflection& r) {
  const auto cls = [&](GlobalRef& out, const char* name) {
    LocalRef<jclass> found(env, env->FindClass(name));
    if (ClearException(env, std::string("FindClass ") + name) || !found) return false;
    // FindClass gives a local ref, bound to this thread and frame; the global one can be kept and
    // used on other threads.
    out = GlobalRef(env, found.get());
    return true;
  };
  const auto method = [&](jmethodID& out, const GlobalRef& owner, const char* name, const char* sig,
                          bool isStatic = false) {
    out = isStatic ? env->GetStaticMethodID(owner.cls(), name, sig) : env->GetMethodID(owner.cls(), name, sig);
    return !ClearException(env, std::string("GetMethodID ") + name) && out != nullptr;
  };
  return cls(r.objectClass, "java/lang/Object") && cls(r.classClass, "java/lang/Class") &&
         cls(r.stringClass, "java/lang/String") && cls(r.stringArrayClass, "[Ljava/lang/String;") &&
         cls(r.booleanClass, "java/lang/Boolean") && cls(r.numberClass, "java/lang/Number") &&
         cls(r.floatClass, "java/lang/Float") && cls(r.doubleClass, "java/lang/Double") &&
         cls(r.longClass, "java/lang/Long") && cls(r.fieldClass, "java/lang/reflect/Field") &&
         cls(r.methodClass, "java/lang/reflect/Method") &&
         method(r.classGetName, r.classClass, "getName", "()Ljava/lang/String;") &&
         method(r.classGetDeclaredField, r.classClass, "getDeclaredField",
                "(Ljava/lang/String;)Ljava/lang/reflect/Field;") &&
         method(r.classGetSuperclass, r.classClass, "getSuperclass", "()Ljava/lang/Class;") &&
         method(r.classGetMethods, r.classClass, "getMethods", "()[Ljava/lang/reflect/Method;") &&
         method(r.fieldGetModifiers, r.fieldClass, "getModifiers", "()I") &&
         method(r.fieldGetType, r.fieldClass, "getType", "()Ljava/lang/Class;") &&
         method(r.methodGetName, r.methodClass, "getName", "()Ljava/lang/String;") &&
         method(r.methodGetModifiers, r.methodClass, "getModifiers", "()I") &&
         method(r.methodGetParameterTypes, r.methodClass, "getParameterTypes", "()[Ljava/lang/Class;") &&
         method(r.methodGetReturnType, r.methodClass, "getReturnType", "()Ljava/lang/Class;") &&
         method(r.booleanValueOf, r.booleanClass, "valueOf", "(Z)Ljava/lang/Boolean;", true) &&
         method(r.booleanValue, r.booleanClass, "booleanValue", "()Z") &&
         method(r.numberLongValue, r.numberClass, "longValue", "()J") &&
         method(r.numberDoubleValue, r.numberClass, "doubleValue", "()D") &&
         method(r.longValueOf, r.longClass, "valueOf", "(J)Ljava/lang/Long;", true) &&
         method(r.doubleValueOf, r.doubleClass, "valueOf", "(D)Ljava/lang/Double;", true);
}

}  // namespace

// The table is published just after a complete lookup, so a failure is retried on the next call.
// Once ready it is not written again, and the returned pointer stays usable after the lock is
// released.
const Reflection* GetReflection(JNIEnv* env) {
  static std::recursive_mutex mutex;  // a failed lookup logs, and a log hook may come back here
  static Reflection reflection;
  static bool ready = false;
  if (!env) return nullptr;
  std::lock_guard lock(mutex);
  if (!ready) {
    LocalFrame frame(env, 32);
    if (!frame.ok()) return nullptr;
    Reflection fresh{};
    if (!Lookup(env, fresh)) return nullptr;
    reflection = std::move(fresh);
    ready = true;
  }
  return &reflection;
}

// Gives the getName() form: "int" for a primitive, "java.lang.String" for a class,
// "[Ljava.lang.String;" for an array. KindOf depends on the bare primitive names. Log texts are
// built from it, so a failure yields "?" instead of an error.
std::string ClassName(JNIEnv* env, jclass cls) {
  const Reflection* r = GetReflection(env);
  if (!r || !cls) return "?";
  LocalRef<jstring> name(env, static_cast<jstring>(env->CallObjectMethod(cls, r->classGetName)));
  if (env->ExceptionCheck()) {
    ClearQuietly(env);
    return "?";
  }
  return FromJavaString(env, name.get());
}

// For exceptions that are an expected answer, such as NoSuchFieldException while ReadFieldOf
// climbs the superclasses.
void ClearQuietly(JNIEnv* env) {
  if (env && env->ExceptionCheck()) env->ExceptionClear();
}

}  // namespace detail

JavaValue FromJavaObject(JNIEnv* env, jobject object) {
  const detail::Reflection* r = detail::GetReflection(env);
  if (!r || !object) return std::monostate{};
  if (env->IsInstanceOf(object, r->stringClass.cls())) {
    return FromJavaString(env, static_cast<jstring>(object));
  }
  if (env->IsInstanceOf(object, r->booleanClass.cls())) {
    const jboolean value = env->CallBooleanMethod(object, r->booleanValue);
    if (ClearException(env, "Boolean.booleanValue")) return std::monostate{};
    return value == JNI_TRUE;
  }
  // Must come before the Number test: Float and Double are Numbers too, and longValue would turn
  // 2.5 into 2.
  if (env->IsInstanceOf(object, r->floatClass.cls()) || env->IsInstanceOf(object, r->doubleClass.cls())) {
    const jdouble value = env->CallDoubleMethod(object, r->numberDoubleValue);
    if (ClearException(env, "Number.doubleValue")) return std::monostate{};
    return static_cast<double>(value);
  }
  // Takes Byte, Short, Integer and Long alike. Character is no Number and ends as a GlobalRef
  // below.
  if (env->IsInstanceOf(object, r->numberClass.cls())) {
    const jlong value = env->CallLongMethod(object, r->numberLongValue);
    if (ClearException(env, "Number.longValue")) return std::monostate{};
    return static_cast<int64_t>(value);
  }
  if (env->IsInstanceOf(object, r->stringArrayClass.cls())) {
    const auto array = static_cast<jobjectArray>(object);
    const jsize length = env->GetArrayLength(array);
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
      // Freed on each pass, so a long array does not fill the local ref table.
      LocalRef<jstring> element(env, static_cast<jstring>(env->GetObjectArrayElement(array, i)));
      if (ClearException(env, "GetObjectArrayElement")) return std::monostate{};
      texts.push_back(FromJavaString(env, element.get()));  // a null element reads as ""
    }
    return texts;
  }
  return GlobalRef(env, object);
}

// An int64_t is boxed as Long whatever its size, so 12 does not become an Integer. An empty result
// can mean null or failure; ToJValue therefore deals with monostate before it calls this.
LocalRef<jobject> ToJavaObject(JNIEnv* env, const JavaValue& value) {
  const detail::Reflection* r = detail::GetReflection(env);
  if (!r) return {};
  struct Visitor {
    JNIEnv* env;
    const detail::Reflection* r;
    LocalRef<jobject> operator()(std::monostate) const { return {}; }
    LocalRef<jobject> operator()(bool v) const {
      return Box(env->CallStaticObjectMethod(r->booleanClass.cls(), r->booleanValueOf, jboolean(v)));
    }
    LocalRef<jobject> operator()(int64_t v) const {
      return Box(env->CallStaticObjectMethod(r->longClass.cls(), r->longValueOf, jlong(v)));
    }
    LocalRef<jobject> operator()(double v) const {
      return Box(env->CallStaticObjectMethod(r->doubleClass.cls(), r->doubleValueOf, jdouble(v)));
    }
    LocalRef<jobject> operator()(const std::string& v) const {
      LocalRef<jstring> text = ToJavaString(env, v);
      // release() moves ownership to the jobject wrapper; with get() both wrappers would delete
      // the same local ref.
      return LocalRef<jobject>(env, text.release());
    }
    LocalRef<jobject> operator()(const std::vector<std::string>& v) const {
      LocalRef<jobjectArray> array = ToJavaStringArray(env, v);
      return LocalRef<jobject>(env, array.release());
    }
    LocalRef<jobject> operator()(const GlobalRef& v) const {
      return v ? LocalRef<jobject>(env, env->NewLocalRef(v.get())) : LocalRef<jobject>{};
    }
    LocalRef<jobject> Box(jobject boxed) const {
      if (ClearException(env, "boxing a value")) return {};
      return LocalRef<jobject>(env, boxed);
    }
  };
  return std::visit(Visitor{env, r}, value);
}

// Makes no JNI calls, so it needs no environment and cannot raise a Java exception; an object is
// shown without its toString(). Texts are not escaped, and doubles get six decimals: 2.5 gives
// "2.500000".
std::string Describe(const JavaValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const { return std::to_string(v); }
    std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
    std::string operator()(const std::vector<std::string>& v) const {
      std::string out = "[";
      // The separator goes before each element but the first: a and b give ["a", "b"], an empty
      // list gives [].
      for (size_t i = 0; i < v.size(); ++i) out += (i ? ", \"" : "\"") + v[i] + "\"";
      return out + "]";
    }
    std::string operator()(const GlobalRef& v) const { return v ? "object" : "null"; }
  };
  return std::visit(Visitor{}, value);
}

}  // namespace engine::jni
