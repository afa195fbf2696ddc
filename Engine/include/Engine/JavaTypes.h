#pragma once

#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

namespace Engine::Java
{

using Texts = std::vector<std::string>;

/// An `Object[]` of `Object[]` of strings. What is no array reads as an empty row, what is no string as an empty text.
using TextRows = std::vector<Texts>;

/// Releases every local reference that is made while it lives.
class LocalFrame
{
public:
    /// Throws `std::bad_alloc` when the machine has no room.
    explicit LocalFrame(JNIEnv* env);
    ~LocalFrame() { m_env->PopLocalFrame(nullptr); }

    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* m_env;
};

/// True when there was a pending exception to clear.
bool ClearException(JNIEnv* env);

// Texts cross as UTF-16, because JNI's own "UTF" is not UTF-8. What is malformed becomes U+FFFD.

/// Null, with an exception pending, when the machine has no room or an exception was pending already.
jstring ToJava(JNIEnv* env, std::string_view text);

/// Only for these very types: no pointer becomes a boolean, no double a float.
template <class T>
requires std::is_same_v<T, jint> || std::is_same_v<T, jfloat> || std::is_same_v<T, bool>
auto ToJava(JNIEnv*, T value)
{
    return static_cast<std::conditional_t<std::is_same_v<T, bool>, jboolean, T>>(value);
}

// A null string or array reads as an empty one.
std::string FromJava(JNIEnv* env, jstring text);
Texts FromJava(JNIEnv* env, jobjectArray texts);
TextRows RowsFromJava(JNIEnv* env, jobjectArray rows);

inline bool FromJava(JNIEnv*, jboolean value)
{
    return value != JNI_FALSE;
}

inline int FromJava(JNIEnv*, jint value)
{
    return value;
}

} // namespace Engine::Java
