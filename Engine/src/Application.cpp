/*
 * Tells the rest of the engine which application object is current, and passes questions about
 * language and links to functions that the platform's code installs. The constructor registers the
 * object and the destructor withdraws it, while the two functions are held apart from it, so they
 * can be set before an application exists and outlive it. Without them the language tag is empty
 * and no link opens.
 */
#include <Engine/Application.h>

#include <Engine/Immortal.h>
#include <Engine/Stage.h>

#include <string_view>

namespace Engine
{
namespace
{

/// The first prefix that fits decides.
constexpr std::pair<std::string_view, Language> LANGUAGE_PREFIXES[] = {
    {"zh-TW", Language::CHINESE_TRADITIONAL},
    {"zh_TW", Language::CHINESE_TRADITIONAL},
    {"zh", Language::CHINESE_SIMPLIFIED},
    {"th", Language::THAI},
    {"vi", Language::VIETNAMESE},
    {"id", Language::INDONESIAN},
    {"km", Language::KHMER},
    {"tl", Language::TAGALOG},
    {"ms", Language::MALAY},
};

struct Platform : Immortal<Platform>
{
    std::atomic<Application*> application;
    std::function<std::string()> languageTagSource;
    std::function<bool(const std::string&)> urlOpener;
};

Size ToSize(int width, int height)
{
    return {static_cast<float>(width), static_cast<float>(height)};
}

} // namespace

Application& Application::Current()
{
    if (Application* application = Platform::Instance().application)
        return *application;

    // Never deleted, so the reference stays good until the process ends.
    static auto* const plain = new Application(Unregistered());
    return *plain;
}

Application::Application()
{
    Platform::Instance().application = this;
}

Application::~Application()
{
    // Clears the pointer only while it still names this object. An application that registered
    // later stays current.
    Application* self = this;
    Platform::Instance().application.compare_exchange_strong(self, nullptr);
}

bool Application::Launch()
{
    OnChooseContextAttributes();
    return OnLaunched();
}

void Application::OnWindowSizeChanged(int width, int height)
{
    if (View* view = Stage::Instance().GetView())
        view->frameSize = ToSize(width, height);
}

Language Application::GetCurrentLanguage() const
{
    // "zh-TW" stops at the first entry, "zh-CN" falls through to "zh" and is simplified, and
    // "en-US" or an empty tag gives OTHER.
    const std::string tag = GetLanguageTag();
    for (const auto& [prefix, language] : LANGUAGE_PREFIXES)
        if (tag.starts_with(prefix))
            return language;
    return Language::OTHER;
}

void Application::SetWindowSize(int width, int height)
{
    m_windowSize = ToSize(width, height);
}

std::string Application::GetLanguageTag()
{
    // Called through a copy, so a source that replaces itself while it runs isn't destroyed under
    // its own call.
    const auto source = Platform::Instance().languageTagSource;
    return source ? source() : std::string();
}

void Application::SetLanguageTagSource(std::function<std::string()> source)
{
    Platform::Instance().languageTagSource = std::move(source);
}

bool Application::OpenUrl(const std::string& url)
{
    const auto opener = Platform::Instance().urlOpener;
    return opener && opener(url);
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener)
{
    Platform::Instance().urlOpener = std::move(opener);
}

} // namespace Engine
