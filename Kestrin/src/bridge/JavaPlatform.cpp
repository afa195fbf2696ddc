#include <Kestrin/bridge/JavaPlatform.h>

#include "JavaSide.h"

#include <Engine/Application.h>
#include <Kestrin/finance/StoreSale.h>

namespace Kestrin
{

void ConnectJavaPlatform(JavaVM* vm)
{
    Java::SetVm(vm);
    StoreSale::Forget(); // What an earlier Java side's store was selling, this one never answers.
    Engine::Application::SetLanguageTagSource([] { return AskText(ENGINE_HELPER, "getCurrentLanguage"); });
    Engine::Application::SetUrlOpener(
        [](const std::string& url) { return Java::Call<bool>(ENGINE_HELPER, "openURL", url).value_or(false); });
}

} // namespace Kestrin
