/*
 * Looks up a static Java method and turns a pending Java exception into a logged warning.
 */
#include <Engine/JavaCall.h>

#include <Tezzo/Report.h>

namespace Engine::Java::Detail
{
namespace
{

/// Clears the pending exception and returns what it says of itself.
std::string TakeException(JNIEnv* env)
{
    const jthrowable exception = env->ExceptionOccurred();
    // Must precede the lookups below, since JNI forbids most calls while an exception is pending.
    env->ExceptionClear();
    const jmethodID toString = env->GetMethodID(env->GetObjectClass(exception), "toString", "()Ljava/lang/String;");
    const jobject text = toString ? env->CallObjectMethod(exception, toString) : nullptr;
    // `toString` can throw too; that exception is cleared and the text left empty.
    return ClearException(env) ? std::string() : FromJava(env, static_cast<jstring>(text));
}

} // namespace

StaticMethod::StaticMethod(JNIEnv* env, const char* classPath, const char* name, const char* descriptor)
    : m_env(env), m_frame(env), m_classPath(classPath), m_name(name), m_class(FindClass(env, classPath)),
      m_id(m_class ? env->GetStaticMethodID(m_class, name, descriptor) : nullptr)
{
    // A failed lookup leaves an exception pending, so this call is made to log and clear it.
    if (!m_id)
        HasFailed();
}

// Asking clears the exception, so a second call returns false.
bool StaticMethod::HasFailed() const
{
    if (!m_env->ExceptionCheck())
        return false;

    const std::string exception = TakeException(m_env);
    Tezzo::Report::Warning("Call", "Java call failed")
        .Detail("  class: %s, method: %s", m_classPath, m_name)
        .Detail("  exception: %s", exception);
    return true;
}

} // namespace Engine::Java::Detail
