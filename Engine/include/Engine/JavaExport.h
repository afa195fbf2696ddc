#pragma once

#include <Engine/JavaTypes.h>
#include <Tezzo/ExceptionCatcher.h>

/// Begins the definition of a function that Java calls.
#define JAVA_EXPORT extern "C" JNIEXPORT

namespace Engine::Java
{

/// The body of an exported function: converts the arguments, calls the function and converts its result. Whatever it
/// throws is traced, and Java is then answered with false, 0 or the empty text.
///
///     JAVA_EXPORT jboolean Java_org_shop_Till_IsKnown(JNIEnv* env, jclass, jstring item)
///     {
///         return Java::Serve(env, Till::IsKnown, item);
///     }
template <class Function, class... Args>
auto Serve(JNIEnv* env, const Function& function, Args... args) noexcept
{
    const auto call = [&] { return function(FromJava(env, args)...); };
    using R = decltype(call());

    if constexpr (std::is_void_v<R>)
        Tezzo::RunGuarded(call);
    else
    {
        const Tezzo::ExceptionCatcher<R> served(call);
        const auto convert = [&] { return ToJava(env, served.GetResult()); };
        return Tezzo::ExceptionCatcher<decltype(convert())>(convert).GetResult();
    }
}

} // namespace Engine::Java
