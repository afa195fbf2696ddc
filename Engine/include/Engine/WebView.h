#pragma once

#include <Engine/Bytes.h>
#include <Engine/Node.h>
#include <Engine/Watchable.h>

namespace Engine
{

/// A browser view in a scene. Nothing is fetched or shown: it keeps what it was asked to load, and whoever stands in
/// for the browser reports back through the `Notify` calls. GL thread only.
class WebView : public Node, public Watchable
{
public:
    using Question = std::function<bool(WebView& sender, const std::string& url)>;
    using Notice = std::function<void(WebView& sender, const std::string& url)>;

    struct Page
    {
        std::string url = {}; ///< The address, the file name, or the base URL of given content.
        std::string content = {};
        std::string mimeType = {};
        std::string encoding = {};
        bool clearCache = false;
        bool clearCookies = false;
    };

    void LoadUrl(const std::string& url, bool clearCache, bool clearCookies);
    void LoadFile(const std::string& fileName);
    void LoadHtml(const std::string& html, const std::string& baseUrl);
    void LoadData(ByteView data, const std::string& mimeType, const std::string& encoding, const std::string& baseUrl);
    void StopLoading();
    void Reload();
    bool IsLoading() const { return m_loading; }
    /// Blank before the first load.
    const Page& GetPage() const { return m_history[m_current]; }

    bool CanGoBack() const { return m_current > 1; }
    bool CanGoForward() const { return m_current + 1 < m_history.size(); }
    void GoBack();
    void GoForward();

    void EvaluateJs(const std::string& script) const { Announce("EvaluateJs", script); }

    void SetJavascriptInterfaceScheme(std::string scheme) { m_scheme = std::move(scheme); }
    const std::string& GetJavascriptInterfaceScheme() const { return m_scheme; }
    void SetScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }
    bool GetScalesPageToFit() const { return m_scalesPageToFit; }

    /// A callback may replace itself or release the view, and what it throws is traced.
    void SetOnShouldStartLoading(Question callback) { m_onShouldStartLoading = std::move(callback); }
    void SetOnDidFinishLoading(Notice callback) { m_onDidFinishLoading = std::move(callback); }
    void SetOnDidFailLoading(Notice callback) { m_onDidFailLoading = std::move(callback); }
    void SetOnJsCallback(Notice callback) { m_onJsCallback = std::move(callback); }

    /// A device's view calls these. This engine shows no page: in the frame after a load, it asks whether the page
    /// may be loaded, and a page that may is failed at once. A load that is stopped first is asked nothing, and
    /// `NotifyDidFinishLoading` and `NotifyJsCallback` are never called.
    ///
    /// Whether the page may be loaded. Without a callback, or when it throws, the answer is no.
    bool NotifyShouldStartLoading(const std::string& url);
    void NotifyDidFinishLoading(const std::string& url);
    void NotifyDidFailLoading(const std::string& url);
    void NotifyJsCallback(const std::string& url);

private:
    void Open(const std::string& operation, Page page);
    void Show(const std::string& operation, std::size_t index);
    void Deliver(Notice callback, std::string url);
    void AnswerLoads();

    std::vector<Page> m_history = std::vector<Page>(1); ///< The blank page, then the pages loaded.
    std::size_t m_current = 0;
    bool m_loading = false;
    bool m_scalesPageToFit = false;
    std::string m_scheme;
    std::vector<std::string> m_unanswered; ///< The addresses of the loads since the last frame.
    std::uint64_t m_stops = 0;
    Question m_onShouldStartLoading;
    Notice m_onDidFinishLoading;
    Notice m_onDidFailLoading;
    Notice m_onJsCallback;
};

} // namespace Engine
