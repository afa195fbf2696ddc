#pragma once

#include <Engine/WebView.h>
#include <Kestrin/core/Component.h>

#include <map>

namespace Kestrin
{

/// Web views under keys that scripts choose. An operation on a key without a view does nothing. GL thread only.
class WebComp : public Component<CompId::WEB>, public ILuaBridge
{
public:
    using Key = std::string;
    using Question = std::function<bool(const std::string& url)>;
    using Notice = std::function<void(const std::string& url)>;

    ~WebComp() override { RemoveAllWebViews(); }

    /// Makes the view of the default key: hidden, and in no scene yet.
    void OnStart() override;
    void OnStop() override { RemoveAllWebViews(); }
    /// Hides every view.
    void OnChangeSceneComplete(int scene) override;
    void RegisterLua() override;

    Key GetH5WebKey() const { return "StoreWebView"; }

    /// Puts the key's view into the running scene, unless it is in one. True when it had to be made; it is then hidden.
    bool CreateWebView(const Key& key);
    bool RemoveWebView(const Key& key);
    /// Replaces the key's view by a new one that keeps nothing but its visibility.
    void Reset(const Key& key);

    void LoadURL(const std::string& url, bool clearCache, const Key& key);
    void LoadFile(const std::string& fileName, const Key& key);
    void LoadHTMLString(const std::string& html, const std::string& baseUrl, const Key& key);
    void StopLoading(const Key& key);
    void EvaluateJS(const std::string& script, const Key& key);
    void SetJavascriptInterfaceScheme(const std::string& scheme, const Key& key);
    void SetScalesPageToFit(bool scales, const Key& key);

    bool IsVisible(const Key& key) const;
    void SetVisible(bool visible, const Key& key);
    void SetPosition(int x, int y, const Key& key);
    void SetSize(int width, int height, const Key& key);

    // A callback may replace itself, or remove or reset its view. Without the first, every load is refused.
    void SetOnShouldStartLoading(Question callback, const Key& key);
    void SetOnDidFinishLoading(Notice callback, const Key& key);
    void SetOnDidFailLoading(Notice callback, const Key& key);
    void SetOnJSCallback(Notice callback, const Key& key);

    void OpenUrlByNativeWebBrowser(const std::string& url) const;

    // These act on the current view. Every view belongs to a key and none is ever current, so they have no effect.
    void Reload() {}
    bool CanGoBack() const { return false; }
    bool CanGoForward() const { return false; }
    void GoBack() {}
    void GoForward() {}
    void LoadData(Engine::ByteView, const std::string& /*mimeType*/, const std::string& /*encoding*/,
                  const std::string& /*baseUrl*/)
    {}

private:
    /// Makes a hidden view unless the key has one.
    Engine::WebView& Guarantee(const Key& key);
    void RemoveAllWebViews();

    template <class Operation, class... Args>
    void Apply(const Key& key, Operation operation, Args&&... args)
    {
        if (const auto found = m_views.find(key); found != m_views.end())
            std::invoke(operation, Engine::Retained<Engine::WebView>(found->second), std::forward<Args>(args)...);
    }

    std::map<Key, Engine::Retained<Engine::WebView>> m_views;
};

} // namespace Kestrin
