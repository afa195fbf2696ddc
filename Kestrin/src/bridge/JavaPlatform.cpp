#include <Kestrin/bridge/JavaPlatform.h>

#include "JavaSide.h"

#include <Engine/Application.h>

namespace Kestrin
{

void ConnectJavaPlatform(JavaVM* vm)
{
    Java::SetVm(vm);
    Engine::Application::SetLanguageTagSource([] { return AskText(ENGINE_HELPER, "getCurrentLanguage"); });
    Engine::Application::SetUrlOpener(
        [](const std::string& url) { return Java::Call<bool>(ENGINE_HELPER, "openURL", url).value_or(false); });
}

} // namespace Kestrin
