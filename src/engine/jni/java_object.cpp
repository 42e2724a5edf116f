/*
 * Reads fields and calls methods on Java objects when just their names are known. The public
 * functions check for an environment and an object, then hand a class and a target to ReadFieldOf
 * or Invoke, where a null target means static. Fields are looked up afresh on each read, while
 * method overloads are kept in gCache. For a call, CandidatesFor lists the overloads, Fits picks
 * one, ToJValue fills the arguments and CallWith runs it. The typed readers at the end narrow the
 * resulting JavaValue.
 */
#include "engine/jni/java_object.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/jni/jstrings.h"
#include "engine/jni/jvm.h"
#include "engine/jni/reflection.h"

namespace engine::jni {

namespace {

using detail::ClearQuietly;
using detail::Reflection;

// Java types as far as a JNI call must tell them apart.
enum class Kind { Void, Boolean, Byte, Char, Short, Int, Long, Float, Double, Object };

// Works on Class.getName(), which gives the bare keyword for a primitive: "int" becomes Kind::Int,
// while "java.lang.Integer" is not in the map and becomes Kind::Object. Arrays, and a class whose
// name cannot be read ("?"), end up as Object too.
Kind KindOf(JNIEnv* env, jclass type) {
  static const std::map<std::string, Kind, std::less<>> kPrimitives = {
      {"void", Kind::Void}, {"boolean", Kind::Boolean}, {"byte", Kind::Byte},   {"char", Kind::Char},
      {"short", Kind::Short}, {"int", Kind::Int},       {"long", Kind::Long},   {"float", Kind::Float},
      {"double", Kind::Double}};
  const auto found = kPrimitives.find(detail::ClassName(env, type));
  return found == kPrimitives.end() ? Kind::Object : found->second;
}

// ---- fields ----

std::optional<JavaValue> ReadFieldOf(JNIEnv* env, jclass cls, jobject target, std::string_view name) {
  const Reflection* r = detail::GetReflection(env);
  if (!r) return std::nullopt;
  LocalFrame frame(env, 32);
  if (!frame.ok()) return std::nullopt;
  const bool wantStatic = target == nullptr;
  const std::string where = std::string(name) + " of " + detail::ClassName(env, cls);

  LocalRef<jstring> fieldName = ToJavaString(env, name);
  if (!fieldName) return std::nullopt;
  jobject field = nullptr;
  // getDeclaredField sees just the fields a class declares itself, so inherited ones need this
  // climb. The nearest declaration wins when a subclass hides a field. getSuperclass gives null
  // above java.lang.Object, which ends the loop with field still null.
  for (jclass c = cls; c != nullptr && field == nullptr;) {
    field = env->CallObjectMethod(c, r->classGetDeclaredField, fieldName.get());
    ClearQuietly(env);  // NoSuchFieldException: try the superclass
    if (field) break;
    c = static_cast<jclass>(env->CallObjectMethod(c, r->classGetSuperclass));
    if (ClearException(env, "Class.getSuperclass")) return std::nullopt;
  }
  if (!field) {
    LogError("Java field not found: " + where);
    return std::nullopt;
  }
  const jint modifiers = env->CallIntMethod(field, r->fieldGetModifiers);
  if (ClearException(env, "Field.getModifiers")) return std::nullopt;
  // A field id may be used just with the matching getter family, so a mismatch has to stop here.
  // The climb is not resumed to look for a better match in a superclass.
  if (((modifiers & detail::kStaticModifier) != 0) != wantStatic) {
    LogError(std::string("Java field is ") + (wantStatic ? "not static: " : "static: ") + where);
    return std::nullopt;
  }
  const jfieldID id = env->FromReflectedField(field);
  if (ClearException(env, "FromReflectedField")) return std::nullopt;
  const auto type = static_cast<jclass>(env->CallObjectMethod(field, r->fieldGetType));
  if (ClearException(env, "Field.getType") || !id || !type) return std::nullopt;

  JavaValue value;
  // The getter must match the declared type, hence the switch. Integral types widen to int64_t: a
  // char is unsigned, so 'A' reads as 65, and a byte keeps its sign, so 0xFF reads as -1.
  switch (KindOf(env, type)) {
    case Kind::Boolean:
      value = (wantStatic ? env->GetStaticBooleanField(cls, id) : env->GetBooleanField(target, id)) == JNI_TRUE;
      break;
    case Kind::Byte:
      value = int64_t{wantStatic ? env->GetStaticByteField(cls, id) : env->GetByteField(target, id)};
      break;
    case Kind::Char:
      value = int64_t{wantStatic ? env->GetStaticCharField(cls, id) : env->GetCharField(target, id)};
      break;
    case Kind::Short:
      value = int64_t{wantStatic ? env->GetStaticShortField(cls, id) : env->GetShortField(target, id)};
      break;
    case Kind::Int:
      value = int64_t{wantStatic ? env->GetStaticIntField(cls, id) : env->GetIntField(target, id)};
      break;
    case Kind::Long:
      value = int64_t{wantStatic ? env->GetStaticLongField(cls, id) : env->GetLongField(target, id)};
      break;
    case Kind::Float:
      value = double{wantStatic ? env->GetStaticFloatField(cls, id) : env->GetFloatField(target, id)};
      break;
    case Kind::Double:
      value = double{wantStatic ? env->GetStaticDoubleField(cls, id) : env->GetDoubleField(target, id)};
      break;
    // No field has type void; the label completes the switch. FromJavaObject unboxes, so boolean
    // and Boolean both yield a bool, but a null Boolean yields monostate.
    case Kind::Void:
    case Kind::Object: {
      const jobject object = wantStatic ? env->GetStaticObjectField(cls, id) : env->GetObjectField(target, id);
      // Has to precede FromJavaObject, which makes JNI calls itself; the check after the switch
      // would come too late here.
      if (ClearException(env, "reading field " + where)) return std::nullopt;
      value = FromJavaObject(env, object);
      break;
    }
  }
  if (ClearException(env, "reading field " + where)) return std::nullopt;
  return value;
}

// ---- methods ----

struct Candidate {
  jmethodID id = nullptr;
  std::vector<Kind> params;
  std::vector<GlobalRef> paramClasses;
  Kind result = Kind::Void;
};

// The overloads found for one class under one key. Holding the class by global ref keeps it from
// being unloaded, and so keeps the method ids in candidates valid.
struct CacheEntry {
  GlobalRef cls;
  std::vector<Candidate> candidates;
};

std::mutex gCacheMutex;
// The class is not part of the key, so one key can hold entries for several classes. "show/2"
// stands for instance calls with two arguments, "show/2/s" for static ones. Entries are not
// removed.
std::map<std::string, std::vector<CacheEntry>, std::less<>> gCache;  // key: name/arity/static

// Lists the public methods of cls, inherited ones included, in the order getMethods returns them.
// A method that cannot be read is skipped, so it does not hide the rest.
std::vector<Candidate> FindCandidates(JNIEnv* env, const Reflection& r, jclass cls, std::string_view name,
                                      size_t arity, bool wantStatic) {
  std::vector<Candidate> candidates;
  LocalFrame frame(env, 16);
  if (!frame.ok()) return candidates;
  LocalRef<jobjectArray> methods(env, static_cast<jobjectArray>(env->CallObjectMethod(cls, r.classGetMethods)));
  if (ClearException(env, "Class.getMethods") || !methods) return candidates;
  // Comes first in each test below, so that an exception is cleared before the next JNI call or
  // any use of the result.
  const auto failed = [env] { return ClearException(env, "reading a Java method"); };
  const jsize count = env->GetArrayLength(methods.get());
  for (jsize i = 0; i < count; ++i) {
    // A frame per method frees its local refs on each pass; with hundreds of methods they would
    // otherwise pile up until the outer frame ends.
    LocalFrame methodFrame(env, 16);
    if (!methodFrame.ok()) return candidates;
    const jobject method = env->GetObjectArrayElement(methods.get(), i);
    if (failed()) continue;
    const auto methodName = static_cast<jstring>(env->CallObjectMethod(method, r.methodGetName));
    if (failed() || FromJavaString(env, methodName) != name) continue;
    const jint modifiers = env->CallIntMethod(method, r.methodGetModifiers);
    if (failed() || ((modifiers & detail::kStaticModifier) != 0) != wantStatic) continue;
    const auto params = static_cast<jobjectArray>(env->CallObjectMethod(method, r.methodGetParameterTypes));
    if (failed() || !params || static_cast<size_t>(env->GetArrayLength(params)) != arity) continue;
    const auto result = static_cast<jclass>(env->CallObjectMethod(method, r.methodGetReturnType));
    if (failed() || !result) continue;
    Candidate candidate;
    candidate.id = env->FromReflectedMethod(method);
    if (failed() || !candidate.id) continue;
    candidate.result = KindOf(env, result);
    bool complete = true;
    // A failed element ends the loop and drops the candidate, so a stored one has exactly arity
    // entries in params and paramClasses. Invoke indexes both by argument position.
    for (size_t p = 0; p < arity && complete; ++p) {
      const auto type = static_cast<jclass>(env->GetObjectArrayElement(params, static_cast<jsize>(p)));
      complete = !failed();
      candidate.params.push_back(KindOf(env, type));
      candidate.paramClasses.emplace_back(env, type);
    }
    if (complete) candidates.push_back(std::move(candidate));
  }
  return candidates;
}

// Returns a copy, not a reference into gCache: another thread may append to the same vector and
// move its entries while the caller still uses the list.
std::vector<Candidate> CandidatesFor(JNIEnv* env, const Reflection& r, jclass cls, std::string_view name,
                                     size_t arity, bool wantStatic) {
  const std::string key = std::string(name) + "/" + std::to_string(arity) + (wantStatic ? "/s" : "");
  {
    std::lock_guard lock(gCacheMutex);
    if (const auto found = gCache.find(key); found != gCache.end()) {
      for (const CacheEntry& entry : found->second) {
        if (env->IsSameObject(entry.cls.get(), cls)) return entry.candidates;
      }
    }
  }
  // Runs without the lock, since reflection can log and a log hook may come back here. Two threads
  // that miss together both append; the duplicate is harmless, as a lookup stops at the first
  // match. An empty list is stored too, so an absent name is not searched for again on that class.
  std::vector<Candidate> candidates = FindCandidates(env, r, cls, name, arity, wantStatic);
  std::lock_guard lock(gCacheMutex);
  gCache[key].push_back({GlobalRef(env, cls), candidates});
  return candidates;
}

bool IsIntegral(Kind kind) {
  return kind == Kind::Byte || kind == Kind::Char || kind == Kind::Short || kind == Kind::Int || kind == Kind::Long;
}

// The variant alternative decides first. A bool or number goes just to a primitive parameter, so 5
// fits int or long but not Integer or Object. Integers and doubles do not cross: 5 does not fit a
// float parameter, nor 5.0 an int. Ranges are not looked at.
bool Fits(JNIEnv* env, const Reflection& r, Kind kind, jclass paramClass, const JavaValue& arg) {
  if (std::holds_alternative<std::monostate>(arg)) return kind == Kind::Object;
  if (std::holds_alternative<bool>(arg)) return kind == Kind::Boolean;
  if (std::holds_alternative<int64_t>(arg)) return IsIntegral(kind);
  if (std::holds_alternative<double>(arg)) return kind == Kind::Float || kind == Kind::Double;
  if (kind != Kind::Object) return false;
  // Asks whether a String can be passed where paramClass is declared, so CharSequence and Object
  // parameters take a text as well.
  if (std::holds_alternative<std::string>(arg)) return env->IsAssignableFrom(r.stringClass.cls(), paramClass);
  if (std::holds_alternative<std::vector<std::string>>(arg)) {
    return env->IsAssignableFrom(r.stringArrayClass.cls(), paramClass);
  }
  const GlobalRef& object = std::get<GlobalRef>(arg);
  return !object || env->IsInstanceOf(object.get(), paramClass);
}

// Fills a jvalue for one argument; references are made in the caller's frame.
bool ToJValue(JNIEnv* env, Kind kind, const JavaValue& arg, jvalue& out) {
  if (const bool* b = std::get_if<bool>(&arg)) {
    out.z = *b ? JNI_TRUE : JNI_FALSE;
    return true;
  }
  if (const int64_t* i = std::get_if<int64_t>(&arg)) {
    // Each kind has its own jvalue member, and JNI reads the one the signature names. The casts
    // keep the low bits of an out-of-range value: 300 for a byte parameter arrives as 44.
    switch (kind) {
      case Kind::Byte: out.b = static_cast<jbyte>(*i); break;
      case Kind::Char: out.c = static_cast<jchar>(*i); break;
      case Kind::Short: out.s = static_cast<jshort>(*i); break;
      case Kind::Int: out.i = static_cast<jint>(*i); break;
      default: out.j = static_cast<jlong>(*i); break;
    }
    return true;
  }
  if (const double* d = std::get_if<double>(&arg)) {
    if (kind == Kind::Float) {
      out.f = static_cast<jfloat>(*d);
    } else {
      out.d = *d;
    }
    return true;
  }
  if (std::holds_alternative<std::monostate>(arg)) {
    out.l = nullptr;
    return true;
  }
  // The local ref made here must outlive this function, hence release() below; otherwise LocalRef
  // would delete it before the call is made.
  LocalRef<jobject> object = ToJavaObject(env, arg);
  if (!object) return false;
  out.l = object.release();  // freed with the caller's frame
  return true;
}

// The JNI call variant must agree with the method's return type, so c.result picks it. A thrown
// exception stays pending on return; the result is then meaningless, and Invoke discards it.
JavaValue CallWith(JNIEnv* env, jclass cls, jobject target, const Candidate& c, const jvalue* a) {
  const bool s = target == nullptr;
  switch (c.result) {
    case Kind::Void:
      s ? env->CallStaticVoidMethodA(cls, c.id, a) : env->CallVoidMethodA(target, c.id, a);
      return std::monostate{};
    case Kind::Boolean:
      return (s ? env->CallStaticBooleanMethodA(cls, c.id, a) : env->CallBooleanMethodA(target, c.id, a)) == JNI_TRUE;
    case Kind::Byte:
      return int64_t{s ? env->CallStaticByteMethodA(cls, c.id, a) : env->CallByteMethodA(target, c.id, a)};
    case Kind::Char:
      return int64_t{s ? env->CallStaticCharMethodA(cls, c.id, a) : env->CallCharMethodA(target, c.id, a)};
    case Kind::Short:
      return int64_t{s ? env->CallStaticShortMethodA(cls, c.id, a) : env->CallShortMethodA(target, c.id, a)};
    case Kind::Int:
      return int64_t{s ? env->CallStaticIntMethodA(cls, c.id, a) : env->CallIntMethodA(target, c.id, a)};
    case Kind::Long:
      return int64_t{s ? env->CallStaticLongMethodA(cls, c.id, a) : env->CallLongMethodA(target, c.id, a)};
    case Kind::Float:
      return double{s ? env->CallStaticFloatMethodA(cls, c.id, a) : env->CallFloatMethodA(target, c.id, a)};
    case Kind::Double:
      return double{s ? env->CallStaticDoubleMethodA(cls, c.id, a) : env->CallDoubleMethodA(target, c.id, a)};
    case Kind::Object: {
      const jobject result = s ? env->CallStaticObjectMethodA(cls, c.id, a) : env->CallObjectMethodA(target, c.id, a);
      if (env->ExceptionCheck()) return std::monostate{};  // the caller clears and logs
      return FromJavaObject(env, result);
    }
  }
  return std::monostate{};
}

// The first candidate that takes the arguments is used. With f(int) and f(long) an int64_t fits
// either, and the order from getMethods decides. The method is not called unless all arguments
// could be converted.
std::optional<JavaValue> Invoke(JNIEnv* env, jclass cls, jobject target, std::string_view name,
                                std::span<const JavaValue> args) {
  const Reflection* r = detail::GetReflection(env);
  if (!r) return std::nullopt;
  // Room for one local ref per argument, plus headroom for the lookup and the result. The returned
  // JavaValue holds no local refs, so it may outlive the frame.
  LocalFrame frame(env, static_cast<jint>(16 + args.size()));
  if (!frame.ok()) return std::nullopt;
  const bool wantStatic = target == nullptr;
  const std::vector<Candidate> candidates = CandidatesFor(env, *r, cls, name, args.size(), wantStatic);
  const Candidate* chosen = nullptr;
  for (const Candidate& candidate : candidates) {
    bool fits = true;
    for (size_t i = 0; i < args.size() && fits; ++i) {
      fits = Fits(env, *r, candidate.params[i], candidate.paramClasses[i].cls(), args[i]);
    }
    if (fits) {
      chosen = &candidate;
      break;
    }
  }
  const std::string where = std::string(name) + "/" + std::to_string(args.size()) + " of " +
                            detail::ClassName(env, cls);
  if (!chosen) {
    LogError("No Java method fits the call: " + where);
    return std::nullopt;
  }
  std::vector<jvalue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    if (!ToJValue(env, chosen->params[i], args[i], values[i])) {
      LogError("Java argument " + std::to_string(i) + " could not be made: " + where);
      return std::nullopt;
    }
  }
  JavaValue result = CallWith(env, cls, target, *chosen, values.data());
  if (ClearException(env, "Java call failed: " + where)) return std::nullopt;
  return result;
}

}  // namespace

std::optional<JavaValue> ReadField(const GlobalRef& object, std::string_view name) {
  JNIEnv* env = Env();
  if (!env || !object) {
    LogError("Java field " + std::string(name) + " not read: no object");
    return std::nullopt;
  }
  LocalRef<jclass> cls(env, env->GetObjectClass(object.get()));
  return ReadFieldOf(env, cls.get(), object.get(), name);
}

std::optional<JavaValue> ReadStaticField(const GlobalRef& cls, std::string_view name) {
  JNIEnv* env = Env();
  if (!env || !cls) {
    LogError("Java static field " + std::string(name) + " not read: no class");
    return std::nullopt;
  }
  return ReadFieldOf(env, cls.cls(), nullptr, name);
}

// Overloads are sought on the object's runtime class, so each concrete class gets its own gCache
// entry.
std::optional<JavaValue> CallMethod(const GlobalRef& object, std::string_view name, std::span<const JavaValue> args) {
  JNIEnv* env = Env();
  if (!env || !object) {
    LogError("Java call " + std::string(name) + " dropped: no object");
    return std::nullopt;
  }
  LocalRef<jclass> cls(env, env->GetObjectClass(object.get()));
  return Invoke(env, cls.get(), object.get(), name, args);
}

std::optional<JavaValue> CallStaticMethod(const GlobalRef& cls, std::string_view name,
                                          std::span<const JavaValue> args) {
  JNIEnv* env = Env();
  if (!env || !cls) {
    LogError("Java call " + std::string(name) + " dropped: no class");
    return std::nullopt;
  }
  return Invoke(env, cls.cls(), nullptr, name, args);
}

// Accepts boolean and Boolean alike, as both arrive as bool. A null Boolean arrives as monostate
// and is refused, unlike null in ReadStringField.
std::optional<bool> ReadBoolField(const GlobalRef& object, std::string_view name) {
  std::optional<JavaValue> value = ReadField(object, name);
  if (!value) return std::nullopt;
  if (const bool* flag = std::get_if<bool>(&*value)) return *flag;
  LogError("Java field " + std::string(name) + " is not a boolean: " + Describe(*value));
  return std::nullopt;
}

// A null field reads as an empty string, so the caller cannot tell null from "". Nullopt is left
// for an unreadable field or another type.
std::optional<std::string> ReadStringField(const GlobalRef& object, std::string_view name) {
  std::optional<JavaValue> value = ReadField(object, name);
  if (!value) return std::nullopt;
  if (std::holds_alternative<std::monostate>(*value)) return std::string();
  if (std::string* text = std::get_if<std::string>(&*value)) return std::move(*text);
  LogError("Java field " + std::string(name) + " is not a String: " + Describe(*value));
  return std::nullopt;
}

namespace {
// A nullopt input passes through without a second message. Types that FromJavaObject converts,
// such as String, Integer or String[], are no longer GlobalRefs and so are refused here.
std::optional<GlobalRef> AsObject(std::optional<JavaValue> value, std::string_view name) {
  if (!value) return std::nullopt;
  if (std::holds_alternative<std::monostate>(*value)) return GlobalRef();
  if (GlobalRef* object = std::get_if<GlobalRef>(&*value)) return std::move(*object);
  LogError("Java field " + std::string(name) + " does not hold an object: " + Describe(*value));
  return std::nullopt;
}
}  // namespace

std::optional<GlobalRef> ReadObjectField(const GlobalRef& object, std::string_view name) {
  return AsObject(ReadField(object, name), name);
}

std::optional<GlobalRef> ReadStaticObjectField(const GlobalRef& cls, std::string_view name) {
  return AsObject(ReadStaticField(cls, name), name);
}

}  // namespace engine::jni
