#pragma once

#include <Engine/Application.h>

namespace ClientShell
{

/// The application object. It sets up the view, boots the framework and passes the app's lifecycle on to it.
/// GL thread only.
class ShellApp : public Engine::Application
{
public:
    /// Shuts the framework down.
    ~ShellApp() override;

    void OnEnterBackground() override;
    void OnEnterForeground() override;
    void OnWindowSizeChanged(int width, int height) override;

    /// Also tells traditional Chinese by a script or region anywhere in the language tag.
    Engine::Language GetCurrentLanguage() const override;

protected:
    void OnChooseContextAttributes() override;
    bool OnLaunched() override;
};

} // namespace ClientShell
