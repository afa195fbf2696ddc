#include <Kestrin/core/Dari.h>

#include <Engine/Application.h>
#include <Engine/HttpClient.h>
#include <Engine/LuaStack.h>
#include <Kestrin/bridge/VibrateCross.h>
#include <Kestrin/core/CompMgr.h>
#include <Kestrin/core/CoreStrategy.h>
#include <Kestrin/core/Environment.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/core/LuaAdmobSdk.h>
#include <Kestrin/core/LuaXML.h>
#include <Kestrin/core/MD5Checksum.h>
#include <Kestrin/core/ModuleMgr.h>
#include <Kestrin/core/Processor.h>
#include <Kestrin/device/DeviceUtility.h>
#include <Kestrin/files/FilePackManager.h>
#include <Kestrin/files/ScriptCipher.h>

namespace Kestrin
{
namespace
{

using enum CompId;

constexpr std::chrono::seconds HTTP_CONNECT_TIMEOUT(5);

/// Above every component's id, so that the components tick first.
enum TickId
{
    TICK_COMP_MGR = 100,
    TICK_MODULE_MGR = 101,
    TICK_STRATEGY = 102,
};

void AddBootComps(CompMgr& comps, const XxTeaHelper& cipher)
{
    for (const CompId id : {TASK_QUEUE, RESOURCE_MANAGER, FILE_MANAGER, FILE_PACK_MANAGER, ENVIRONMENT})
        comps.AddComp(id);

    if (const auto packs = FindComp<FilePackManager>())
        packs->SetResourceXxTeaKeyAndSign(cipher.GetKey(), cipher.GetSign());

    for (const CompId id : {LOCALE, DEVICE_UTILITY, SOUND, COUNTER, NET, PATCH, SQLITE, WEB, GLOBAL_FUNC})
        comps.AddComp(id);
}

} // namespace

void Dari::Initailize(std::shared_ptr<CompFactory> factory)
{
    Engine::HttpClient::Shared().SetConnectTimeout(HTTP_CONNECT_TIMEOUT);

    const XxTeaHelper cipher = MakeScriptCipher();
    Engine::LuaStack::Instance()->SetKeyAndSign(cipher.GetKey(), cipher.GetSign());
    lua_module_register(Engine::LuaState());
    RegisterLua();

    CreateCore();
    GetCompMgr()->SetCompFactory(std::move(factory));
    AddBootComps(*GetCompMgr(), cipher);
    StartTick();
    LuaAdmobSdk::GetInstance()->RegisterLua();
    m_isInitialized = true;
}

void Dari::Finalize()
{
    if (const auto processor = GetProcessor())
    {
        processor->Stop();
        processor->Clear();
    }
    ReleaseCore();
    Engine::HttpClient::DestroyShared();
    m_isInitialized = false;
}

void Dari::Vibrate(int duration) const
{
    VibrateCross::vibrate(duration);
}

void Dari::UpdateApplication() const
{
    const auto device = FindComp<DeviceUtility>();
    if (!device || !(device->IsAndroid() || device->IsiOS()))
        return;

    const char* tag = device->IsAndroid() ? SettingXML::TAG_APP_ANDROID_STORE_URI : SettingXML::TAG_APP_IOS_STORE_URI;
    if (const std::string url = ReadSetting(tag); !url.empty())
        Engine::Application::OpenUrl(url);
}

std::string Dari::GetMD5(const std::string& path, bool stripLineFeeds) const
{
    const auto packs = GetCompMgr() ? FindComp<FilePackManager>() : nullptr;
    std::string text = packs ? packs->GetStringFromFile(path) : std::string();
    if (text.empty())
        return {};

    if (stripLineFeeds)
        std::erase(text, '\n');
    return CMD5Checksum::GetMD5OfString(text);
}

void Dari::NotifyOnWindowSizeDidChanged()
{
    if (IsInitialized())
        m_strategy.CallIfExists(&CoreStrategy::NotifyOnWindowSizeDidChanged);
}

void Dari::CreateCore()
{
    m_processor = std::make_shared<Processor>();
    m_compMgr = std::make_shared<CompMgr>();
    m_moduleMgr = std::make_shared<ModuleMgr>();
    m_strategy = std::make_shared<CoreStrategy>();

    Processor::RegisterLua();
    CompMgr::RegisterLua();
    ModuleMgr::RegisterLua();
    CoreStrategy::RegisterLua();
}

void Dari::StartTick()
{
    const auto processor = GetProcessor();
    processor->AddProcessor(TICK_STRATEGY, GetCoreStrategy());
    processor->AddProcessor(TICK_COMP_MGR, GetCompMgr());
    processor->AddProcessor(TICK_MODULE_MGR, GetModuleMgr());
    processor->Start();
}

// Slot by slot, also in the destructor: a dying component may still look for others.
void Dari::ReleaseCore()
{
    m_strategy.Reset();
    m_moduleMgr.Reset();
    // A thread that is looking up a component holds the manager, and must not be left to destroy them all.
    if (const auto comps = m_compMgr.Exchange(nullptr))
        comps->ReleaseAllComps();
    m_processor.Reset();
}

} // namespace Kestrin
