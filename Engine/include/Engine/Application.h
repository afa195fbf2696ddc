#pragma once

#include <Engine/Geometry.h>

#include <atomic>
#include <functional>
#include <string>

namespace Engine
{

enum class Language
{
    OTHER = 0,
    CHINESE_SIMPLIFIED = 1,
    CHINESE_TRADITIONAL = 2,
    RUSSIAN = 8, ///< Never the answer of the base query.
    THAI = 21,
    VIETNAMESE = 22,
    INDONESIAN = 23,
    KHMER = 24,
    TAGALOG = 25,
    MALAY = 26,
};

/// The library-load hook. The app defines it and creates its `Application` there; whoever loads the app calls it once.
void OnLibraryLoaded();

/// Base of the app's application object, through which the platform reports the app's lifecycle.
/// GL thread only, except for `Current` and the window size.
class Application
{
public:
    /// The newest application, or a plain one when the app has none.
    static Application& Current();

    /// Becomes the current application.
    Application();
    virtual ~Application();

    /// Asks for the context attributes, then reports the launch. False when the app refuses to run.
    bool Launch();

    virtual void OnEnterBackground() {}
    virtual void OnEnterForeground() {}
    virtual void OnWindowSizeChanged(int width, int height);

    /// The language that the start of the device's language tag names.
    virtual Language GetCurrentLanguage() const;

    /// Width and height always change together.
    void SetWindowSize(int width, int height);
    Size GetWindowSize() const { return m_windowSize; }

    /// The device's language tag, such as "zh-TW". Empty unless the platform has set a source.
    static std::string GetLanguageTag();
    static void SetLanguageTagSource(std::function<std::string()> source);

    /// Opens the URL outside the app. False when it was not opened, as when the platform has set no opener.
    static bool OpenUrl(const std::string& url);
    static void SetUrlOpener(std::function<bool(const std::string& url)> opener);

protected:
    /// Called before the view exists, to set the stage's context attributes.
    virtual void OnChooseContextAttributes() {}
    virtual bool OnLaunched() { return true; }

private:
    struct Unregistered
    {};
    explicit Application(Unregistered) {}

    std::atomic<Size> m_windowSize;
};

} // namespace Engine
