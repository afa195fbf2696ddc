#include <ClientShell/ShellApp.h>

#include <ClientShell/PlatformCompFactory.h>
#include <Engine/FrameLoop.h>
#include <Engine/Stage.h>
#include <Kestrin/core/CoreStrategy.h>
#include <Kestrin/core/Dari.h>
#include <Kestrin/core/LuaAdmobSdk.h>
#include <Tezzo/ExceptionCatcher.h>

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>

namespace ClientShell
{
namespace
{

using Kestrin::CoreStrategy;
using Kestrin::Dari;

constexpr char WINDOW_NAME[] = "Kestrin";
constexpr float FRAME_INTERVAL = 1.0f / 60;
constexpr const char* TRADITIONAL_CHINESE_MARKS[] = {"tw", "hant", "ht"};

void SetUpView()
{
    auto& stage = Engine::Stage::Instance();
    Engine::View& view = stage.GetView() ? *stage.GetView() : stage.SetView({.name = WINDOW_NAME});
    view.designResolution = {Dari::GAME_WIDTH, Dari::GAME_HEIGHT};
    view.policy = Engine::ResolutionPolicy::LETTERBOX;
}

void Notify(void (CoreStrategy::*notice)())
{
    if (const Dari* dari = Dari::Instance(); dari && dari->IsInitialized())
        std::invoke(notice, dari->GetCoreStrategy());
}

} // namespace

ShellApp::~ShellApp()
{
    if (Dari* dari = Dari::Instance())
        Tezzo::RunGuarded(&Dari::Finalize, dari);
}

void ShellApp::OnChooseContextAttributes()
{
    Engine::Stage::Instance().SetContextAttributes(
        {.redBits = 8, .greenBits = 8, .blueBits = 8, .alphaBits = 8, .depthBits = 24, .stencilBits = 8});
}

bool ShellApp::OnLaunched()
{
    SetUpView();
    Engine::FrameLoop::Instance().SetFrameInterval(FRAME_INTERVAL);
    Dari::Instance()->Initailize(std::make_shared<PlatformCompFactory>());
    Kestrin::LuaAdmobSdk::GetInstance()->Init();
    return true;
}

void ShellApp::OnEnterBackground()
{
    Notify(&CoreStrategy::NotifyOnAppEnterBackground);
    Engine::FrameLoop::Instance().StopAnimation();
}

void ShellApp::OnEnterForeground()
{
    Notify(&CoreStrategy::NotifyOnAppEnterForeground);
    Engine::FrameLoop::Instance().StartAnimation();
}

void ShellApp::OnWindowSizeChanged(int, int)
{
    Notify(&CoreStrategy::NotifyOnWindowSizeDidChanged);
}

Engine::Language ShellApp::GetCurrentLanguage() const
{
    const Engine::Language language = Application::GetCurrentLanguage();
    if (language != Engine::Language::CHINESE_SIMPLIFIED)
        return language;

    const auto isInTag = [tag = GetLanguageTag()](const char* mark) {
        return boost::icontains(tag, mark, std::locale::classic());
    };
    return std::ranges::any_of(TRADITIONAL_CHINESE_MARKS, isInTag) ? Engine::Language::CHINESE_TRADITIONAL : language;
}

} // namespace ClientShell
