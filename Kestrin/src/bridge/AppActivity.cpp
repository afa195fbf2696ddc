// What the activity tells the core, on Java's thread.

#include "JavaSide.h"

#include <Engine/Application.h>
#include <Engine/Caches.h>
#include <Engine/FrameLoop.h>
#include <Kestrin/core/Dari.h>
#include <Kestrin/core/ModuleMgr.h>
#include <Kestrin/core/Script.h>

namespace Kestrin
{
namespace
{

/// `Serve` for a function that belongs to the GL thread.
template <class Function, class... Args>
void ServeOnGlThread(JNIEnv* env, Function function, Args... args)
{
    // `Serve` calls this on Java's thread with the arguments already turned into C++ values, so no
    // Java reference has to outlive the native call. The inner lambda captures copies by `[=]`,
    // because it may run after the caller has returned.
    const auto handOver = [function](const auto&... values) {
        Engine::FrameLoop::Instance().RunOnGlThread([=] { Tezzo::RunGuarded(function, values...); });
    };
    Java::Serve(env, handOver, args...);
}

bool HasModuleMgr()
{
    // The core and its module manager can each be missing, and a script call needs both.
    const Dari* const dari = Dari::Instance();
    return dari && dari->GetModuleMgr();
}

template <class... Args>
void CallGlobal(const char* name, const Args&... args)
{
    // A call that finds no module manager is dropped and not kept for later.
    if (HasModuleMgr())
        CallScript(ModuleMgr::GetLuaFunc(name), args...);
}

} // namespace

JAVA_EXPORT void Java_org_appshell_cpp_AppActivity_OnLowMemery(JNIEnv* env, jclass)
{
    ServeOnGlThread(env, [] { Engine::Caches::Instance().PurgeAll(); });
}

JAVA_EXPORT void Java_org_appshell_cpp_AppActivity_OnRequestMail(JNIEnv* env, jclass, jstring text)
{
    // The text reaches the script on the GL thread, as the one argument of its global function
    // `OnRequestEmail`.
    const auto deliver = [](const std::string& mail) { CallGlobal("OnRequestEmail", mail); };
    ServeOnGlThread(env, deliver, text);
}

JAVA_EXPORT void Java_org_appshell_cpp_AppActivity_onWindowInteractive(JNIEnv* env, jclass)
{
    // Nothing is queued without a module manager. `CallGlobal` looks again on the GL thread, since
    // the state may have changed by then.
    if (HasModuleMgr())
        ServeOnGlThread(env, [] { CallGlobal("OnWindowChange"); });
}

JAVA_EXPORT void Java_org_appshell_cpp_AppActivity_LaunchAppFromURL(JNIEnv* env, jclass, jstring url)
{
    const auto keep = [](const std::string& text) { Dari::Instance()->SetPendingLaunchUrl(text); };
    ServeOnGlThread(env, keep, url);
}

JAVA_EXPORT void Java_org_appshell_cpp_AppActivity_nativeSetWindowSize(JNIEnv*, jclass, jint width, jint height)
{
    Engine::Application::Current().SetWindowSize(width, height);
}

} // namespace Kestrin
