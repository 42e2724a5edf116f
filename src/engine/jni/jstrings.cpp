/*
 * Moves text between UTF-8 std::string and Java strings by way of a UTF-16 buffer. Outgoing text
 * is converted first and then handed to the VM; incoming text is copied out of the VM first and
 * then converted. JNI failures are cleared and logged through ClearException, so a caller sees
 * them as an empty result.
 */
#include "engine/jni/jstrings.h"

#include "engine/base/utf.h"
#include "engine/jni/jvm.h"

namespace engine::jni {

// Java strings are UTF-16; the conversions are the engine's own (emoji survive as surrogate pairs,
// malformed input becomes U+FFFD).
std::u16string Utf8ToUtf16(std::string_view utf8) { return engine::Utf8ToUtf16(utf8); }

std::string Utf16ToUtf8(std::u16string_view utf16) { return engine::Utf16ToUtf8(utf16); }

LocalRef<jstring> ToJavaString(JNIEnv* env, std::string_view utf8) {
  if (!env) return {};
  const std::u16string utf16 = Utf8ToUtf16(utf8);
  // The length is passed along with the data, so a zero character inside the text is kept and no
  // terminator is needed.
  jstring text = env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                                static_cast<jsize>(utf16.size()));
  if (ClearException(env, "NewString")) return {};
  return LocalRef<jstring>(env, text);
}

std::string FromJavaString(JNIEnv* env, jstring text) {
  if (!env || !text) return {};
  const jsize length = env->GetStringLength(text);
  // The length counts UTF-16 units, not characters: "a" plus an emoji gives 3. GetStringRegion
  // copies into this buffer, so nothing has to be released afterwards.
  std::u16string utf16(static_cast<size_t>(length), u'\0');
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(utf16.data()));
  if (ClearException(env, "GetStringRegion")) return {};
  return Utf16ToUtf8(utf16);
}

LocalRef<jobjectArray> ToJavaStringArray(JNIEnv* env, const std::vector<std::string>& texts) {
  if (!env) return {};
  LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
  if (ClearException(env, "String class lookup") || !stringClass) return {};
  LocalRef<jobjectArray> array(
      env, env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass.get(), nullptr));
  if (ClearException(env, "NewObjectArray") || !array) return {};
  for (size_t i = 0; i < texts.size(); ++i) {
    // Released at the end of each pass, so a long list does not pile up local references.
    LocalRef<jstring> element = ToJavaString(env, texts[i]);
    if (!element) return {};
    env->SetObjectArrayElement(array.get(), static_cast<jsize>(i), element.get());
    if (ClearException(env, "SetObjectArrayElement")) return {};
  }
  return array;
}

}  // namespace engine::jni
