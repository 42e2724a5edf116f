// Java strings from and to UTF-8.
//
// NewStringUTF and GetStringUTFChars speak "modified UTF-8", in which a character outside the
// basic plane (an emoji in a room name) is two 3-byte surrogates rather than one 4-byte sequence;
// CheckJNI aborts on real UTF-8 there. These go through UTF-16 instead.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/jni/refs.h"

namespace engine::jni {

// UTF-8 <-> UTF-16. Invalid input (a stray byte, a lone surrogate) becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// A new Java string; empty (with the exception cleared and logged) when the VM is out of memory.
LocalRef<jstring> ToJavaString(JNIEnv* env, std::string_view utf8);
// The text of a Java string; a null string gives "".
std::string FromJavaString(JNIEnv* env, jstring text);

// A new String[]; empty on failure (logged).
LocalRef<jobjectArray> ToJavaStringArray(JNIEnv* env, const std::vector<std::string>& texts);

}  // namespace engine::jni
