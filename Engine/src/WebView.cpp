/*
 * Keeps a history of pages and answers each load later through callbacks. Every way to open or
 * revisit a page ends in Show, which queues the page's URL and schedules AnswerLoads. That asks
 * the should-start callback about each queued URL and reports an allowed one as failed.
 */
#include <Engine/WebView.h>

#include <Engine/Scheduler.h>

namespace Engine
{

void WebView::LoadUrl(const std::string& url, bool clearCache, bool clearCookies)
{
    Open("LoadUrl", {.url = url, .clearCache = clearCache, .clearCookies = clearCookies});
}

void WebView::LoadFile(const std::string& fileName)
{
    Open("LoadFile", {.url = fileName});
}

void WebView::LoadHtml(const std::string& html, const std::string& baseUrl)
{
    // The base URL becomes the page's URL, and so is what the callbacks receive.
    Open("LoadHtml", {baseUrl, html, "text/html", "UTF-8"});
}

void WebView::LoadData(ByteView data, const std::string& mimeType, const std::string& encoding,
                       const std::string& baseUrl)
{
    Open("LoadData", {baseUrl, std::string(AsText(data)), mimeType, encoding});
}

void WebView::StopLoading()
{
    m_loading = false;
    m_unanswered.clear();
    // AnswerLoads may be running and has already taken its list out of m_unanswered; the changed
    // count tells it to skip the rest.
    ++m_stops;
    Scheduler::Instance().Unschedule(*this);
    Announce("StopLoading");
}

void WebView::Reload()
{
    if (m_current > 0)
        Show("Reload", m_current);
}

void WebView::GoBack()
{
    if (CanGoBack())
        Show("GoBack", m_current - 1);
}

void WebView::GoForward()
{
    if (CanGoForward())
        Show("GoForward", m_current + 1);
}

bool WebView::NotifyShouldStartLoading(const std::string& url)
{
    // Deliver returns nothing, so the answer comes back through this variable. Without a callback
    // it stays false, and no failure is reported either.
    bool allowed = false;
    if (const Question ask = m_onShouldStartLoading)
        Deliver([&](WebView& sender, const std::string& asked) { allowed = ask(sender, asked); }, url);
    return allowed;
}

void WebView::NotifyDidFinishLoading(const std::string& url)
{
    m_loading = false;
    Deliver(m_onDidFinishLoading, url);
}

void WebView::NotifyDidFailLoading(const std::string& url)
{
    m_loading = false;
    Deliver(m_onDidFailLoading, url);
}

void WebView::NotifyJsCallback(const std::string& url)
{
    Deliver(m_onJsCallback, url);
}

void WebView::Open(const std::string& operation, Page page)
{
    // Drops the pages ahead of the current one: at index 1 of 4 entries, 2 stay and the new page
    // gets index 2. At index 0 the first page gets index 1, which is why Reload asks for more than
    // 0.
    m_history.resize(m_current + 1);
    m_history.push_back(std::move(page));
    Show(operation, m_current + 1);
}

void WebView::Show(const std::string& operation, std::size_t index)
{
    m_current = index;
    m_loading = true;
    m_unanswered.push_back(GetPage().url);
    Scheduler::Instance().Schedule(*this, [this](float) { AnswerLoads(); });
    Announce(operation, GetPage().url);
}

/// A callback may load again, whose answer waits for the next frame, or stop the loads that are left.
void WebView::AnswerLoads()
{
    const Retained<WebView> self(this);
    // Before the callbacks, because a load made in one schedules the next answer, which a later
    // call would cancel.
    Scheduler::Instance().Unschedule(*this);
    const std::uint64_t stops = m_stops;
    // The exchange leaves an empty list for loads made by callbacks, so this loop cannot grow.
    for (const std::string& url : std::exchange(m_unanswered, {}))
        if (m_stops == stops && NotifyShouldStartLoading(url))
            NotifyDidFailLoading(url);
}

/// Takes copies, since the callback may change the view that the originals belong to.
void WebView::Deliver(Notice callback, std::string url)
{
    const Retained<WebView> self(this);
    if (callback)
        Tezzo::RunGuarded([&] { callback(*this, url); });
}

} // namespace Engine
