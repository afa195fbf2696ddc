#pragma once

#include <Engine/JavaTypes.h>
#include <Engine/JavaVm.h>

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

namespace Engine::Java
{
namespace Detail
{

template <class T>
consteval std::string_view TypeDescriptor()
{
    if constexpr (std::is_void_v<T>)
        return "V";
    else if constexpr (std::is_same_v<T, bool>)
        return "Z";
    else if constexpr (std::is_same_v<T, jint>)
        return "I";
    else if constexpr (std::is_same_v<T, jfloat>)
        return "F";
    else if constexpr (std::is_same_v<T, TextRows>)
        return "[Ljava/lang/Object;";
    else
    {
        static_assert(std::is_convertible_v<T, std::string_view>, "this type has no counterpart in Java");
        return "Ljava/lang/String;";
    }
}

/// The zero-terminated descriptor of a method, such as "(IZ)V".
template <class R, class... Params>
inline constexpr auto DESCRIPTOR = [] {
    constexpr std::string_view pieces[] = {"(", TypeDescriptor<Params>()..., ")", TypeDescriptor<R>()};
    std::array<char, (sizeof "()" + TypeDescriptor<R>().size() + (TypeDescriptor<Params>().size() + ... + 0))> text{};
    auto end = text.begin();
    for (const std::string_view piece : pieces)
        end = std::copy(piece.begin(), piece.end(), end);
    return text;
}();

/// A static method, looked up for one call, and the local references of that call.
class StaticMethod
{
public:
    StaticMethod(JNIEnv* env, const char* classPath, const char* name, const char* descriptor);

    bool IsFound() const { return m_id != nullptr; }

    /// Clears and traces a pending exception. False when there was none.
    bool HasFailed() const;

    template <class R, class... Args>
    auto Invoke(Args... args) const
    {
        if constexpr (std::is_void_v<R>)
            m_env->CallStaticVoidMethod(m_class, m_id, args...);
        else if constexpr (std::is_same_v<R, bool>)
            return m_env->CallStaticBooleanMethod(m_class, m_id, args...);
        else if constexpr (std::is_same_v<R, jint>)
            return m_env->CallStaticIntMethod(m_class, m_id, args...);
        else if constexpr (std::is_same_v<R, TextRows>)
            return static_cast<jobjectArray>(m_env->CallStaticObjectMethod(m_class, m_id, args...));
        else
            return static_cast<jstring>(m_env->CallStaticObjectMethod(m_class, m_id, args...));
    }

private:
    JNIEnv* m_env;
    LocalFrame m_frame;
    const char* m_classPath;
    const char* m_name;
    jclass m_class;
    jmethodID m_id;
};

} // namespace Detail

/// The result of a call, or for a void method whether it was made.
template <class R>
using Outcome = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;

/// Calls a static method, whose descriptor follows from the types. The outcome is empty when there is no machine, class
/// or method, or when the method throws. Any thread.
///
///     Java::Call<int>("java/lang/Integer", "parseInt", text).value_or(0)
template <class R = void, class... Args>
Outcome<R> Call(const char* classPath, const char* name, const Args&... args)
{
    JNIEnv* const env = GetEnv();
    if (!env)
        return {};
    const Detail::StaticMethod method(env, classPath, name, Detail::DESCRIPTOR<R, Args...>.data());
    if (!method.IsFound())
        return {};
    const std::tuple arguments{ToJava(env, args)...};
    if (method.HasFailed())
        return {};

    const auto invoke = [&](auto... converted) { return method.Invoke<R>(converted...); };
    if constexpr (std::is_void_v<R>)
    {
        std::apply(invoke, arguments);
        return !method.HasFailed();
    }
    else if (const auto result = std::apply(invoke, arguments); method.HasFailed())
        return {};
    else if constexpr (std::is_same_v<R, TextRows>)
        return RowsFromJava(env, result);
    else
        return FromJava(env, result);
}

} // namespace Engine::Java
