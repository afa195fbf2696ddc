/*
 * Starts a LINE login through the activity and shares messages through the LINE adapter. The
 * login's answer comes back through the export below to the latest stored callback.
 */
#include <Kestrin/bridge/LineCross.h>

#include "CallbackSlot.h"
#include "JavaSide.h"

namespace Kestrin
{
namespace
{

auto& m_callback = CallbackSlot<LineCross::LoginCallback>::Create();

} // namespace

bool LineCross::StartLineLogin(const std::string& channelId, LoginCallback onLogin)
{
    // Stored first, because Java may answer before the call returns.
    m_callback.Store(std::move(onLogin));
    return Java::Call(APP_ACTIVITY, "startLineLogin", channelId);
}

void LineCross::ShareMsg(const std::string& text, const std::string& link)
{
    Java::Call(LINE_ADAPTER, "ShareMsg", text, link);
}

JAVA_EXPORT void Java_org_appshell_cpp_LineAdapter_OnStartLineLogin(JNIEnv* env, jclass, jboolean ok, jstring token,
                                                                    jstring code)
{
    Java::Serve(env, m_callback, ok, token, code);
}

} // namespace Kestrin
