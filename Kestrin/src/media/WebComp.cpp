#include <Kestrin/media/WebComp.h>

#include <Engine/Application.h>
#include <Engine/Stage.h>

namespace Kestrin
{
namespace
{

using Engine::WebView;

/// The callback as the engine calls it: with the sender first.
template <class Result>
auto IgnoringSender(std::function<Result(const std::string&)> callback)
{
    return [callback = std::move(callback)](WebView&, const std::string& url) {
        return callback ? callback(url) : Result();
    };
}

} // namespace

void WebComp::OnStart()
{
    Guarantee(GetH5WebKey());
}

void WebComp::OnChangeSceneComplete(int /*scene*/)
{
    for (const auto& [key, view] : m_views)
        view->SetVisible(false);
}

bool WebComp::CreateWebView(const Key& key)
{
    const bool isNew = !m_views.contains(key);
    WebView& view = Guarantee(key);
    if (Engine::Scene* scene = Engine::Stage::Instance().GetRunningScene(); scene && !view.GetParent())
        scene->AddChild(view);
    return isNew;
}

bool WebComp::RemoveWebView(const Key& key)
{
    const auto entry = m_views.extract(key);
    if (entry)
        entry.mapped()->RemoveFromParent();
    return !entry.empty();
}

void WebComp::Reset(const Key& key)
{
    const bool wasVisible = IsVisible(key);
    RemoveWebView(key);
    CreateWebView(key);
    SetVisible(wasVisible, key);
}

WebView& WebComp::Guarantee(const Key& key)
{
    Engine::Retained<WebView>& view = m_views[key];
    if (!view)
    {
        view = Engine::Create<WebView>();
        view->SetVisible(false);
    }
    return *view;
}

void WebComp::RemoveAllWebViews()
{
    for (const auto& [key, view] : std::exchange(m_views, {}))
        view->RemoveFromParent();
}

void WebComp::LoadURL(const std::string& url, bool clearCache, const Key& key)
{
    Apply(key, &WebView::LoadUrl, url, clearCache, false);
}

void WebComp::LoadFile(const std::string& fileName, const Key& key)
{
    Apply(key, &WebView::LoadFile, fileName);
}

void WebComp::LoadHTMLString(const std::string& html, const std::string& baseUrl, const Key& key)
{
    Apply(key, &WebView::LoadHtml, html, baseUrl);
}

void WebComp::StopLoading(const Key& key)
{
    Apply(key, &WebView::StopLoading);
}

void WebComp::EvaluateJS(const std::string& script, const Key& key)
{
    Apply(key, &WebView::EvaluateJs, script);
}

void WebComp::SetJavascriptInterfaceScheme(const std::string& scheme, const Key& key)
{
    Apply(key, &WebView::SetJavascriptInterfaceScheme, scheme);
}

void WebComp::SetScalesPageToFit(bool scales, const Key& key)
{
    Apply(key, &WebView::SetScalesPageToFit, scales);
}

bool WebComp::IsVisible(const Key& key) const
{
    return m_views.contains(key) && m_views.at(key)->IsVisible();
}

void WebComp::SetVisible(bool visible, const Key& key)
{
    Apply(key, &WebView::SetVisible, visible);
}

void WebComp::SetPosition(int x, int y, const Key& key)
{
    Apply(key, &WebView::SetPosition, Engine::Point{static_cast<float>(x), static_cast<float>(y)});
}

void WebComp::SetSize(int width, int height, const Key& key)
{
    Apply(key, &WebView::SetContentSize, Engine::Size{static_cast<float>(width), static_cast<float>(height)});
}

void WebComp::SetOnShouldStartLoading(Question callback, const Key& key)
{
    Apply(key, &WebView::SetOnShouldStartLoading, IgnoringSender(std::move(callback)));
}

void WebComp::SetOnDidFinishLoading(Notice callback, const Key& key)
{
    Apply(key, &WebView::SetOnDidFinishLoading, IgnoringSender(std::move(callback)));
}

void WebComp::SetOnDidFailLoading(Notice callback, const Key& key)
{
    Apply(key, &WebView::SetOnDidFailLoading, IgnoringSender(std::move(callback)));
}

void WebComp::SetOnJSCallback(Notice callback, const Key& key)
{
    Apply(key, &WebView::SetOnJsCallback, IgnoringSender(std::move(callback)));
}

void WebComp::OpenUrlByNativeWebBrowser(const std::string& url) const
{
    Engine::Application::OpenUrl(url);
}

} // namespace Kestrin
