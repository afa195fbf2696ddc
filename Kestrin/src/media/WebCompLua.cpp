#include <Kestrin/media/WebComp.h>

#include <Kestrin/core/Script.h>

namespace Kestrin
{
namespace
{

/// Installs a script's function through a native setter. One that is nil or fails answers no.
template <auto Setter>
void SetCallbackForLua(WebComp& web, const LuaRef& function, const WebComp::Key& key)
{
    (web.*Setter)([function](const std::string& url) { return CallScript(function, url).As<bool>(); }, key);
}

} // namespace

void WebComp::RegisterLua()
{
    RegisterComp<WebComp>("WebComp", "GetWebComp")
        .Method("Reset", &WebComp::Reset)
        .Method("SetJavascriptInterfaceScheme", &WebComp::SetJavascriptInterfaceScheme)
        .Method("LoadHTMLString", &WebComp::LoadHTMLString)
        .Method("LoadURL", &WebComp::LoadURL)
        .Method("LoadFile", &WebComp::LoadFile)
        .Method("StopLoading", &WebComp::StopLoading)
        .Method("Reload", &WebComp::Reload)
        .Method("CanGoBack", &WebComp::CanGoBack)
        .Method("CanGoForward", &WebComp::CanGoForward)
        .Method("GoBack", &WebComp::GoBack)
        .Method("GoForward", &WebComp::GoForward)
        .Method("EvaluateJS", &WebComp::EvaluateJS)
        .Method("SetScalesPageToFit", &WebComp::SetScalesPageToFit)
        .Method("SetOnShouldStartLoading", &SetCallbackForLua<&WebComp::SetOnShouldStartLoading>)
        .Method("SetOnDidFinishLoading", &SetCallbackForLua<&WebComp::SetOnDidFinishLoading>)
        .Method("SetOnDidFailLoading", &SetCallbackForLua<&WebComp::SetOnDidFailLoading>)
        .Method("SetOnJSCallback", &SetCallbackForLua<&WebComp::SetOnJSCallback>)
        .Method("SetVisible", &WebComp::SetVisible)
        .Method("SetPosition", &WebComp::SetPosition)
        .Method("SetSize", &WebComp::SetSize)
        .Method("OpenUrlByNativeWebBrowser", &WebComp::OpenUrlByNativeWebBrowser)
        .Method("IsVisible", &WebComp::IsVisible)
        .Method("CreateWebView", &WebComp::CreateWebView)
        .Method("RemoveWebView", &WebComp::RemoveWebView)
        .Method("GetH5WebKey", &WebComp::GetH5WebKey);
}

} // namespace Kestrin
