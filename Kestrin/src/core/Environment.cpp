#include <Kestrin/core/Environment.h>

#include <Kestrin/core/FindComp.h>
#include <Kestrin/files/FilePackManager.h>

#include <Tezzo/Report.h>

#include <tinyxml2.h>

#include <set>

namespace Kestrin
{
namespace
{

constexpr const char* ENVIRONMENT_FILE = "KestrinAssets/Resource/Settings/AppEnvironment.xml";
constexpr const char* SETTING_FILE = "KestrinAssets/Resource/Settings/AppSetting.xml";

constexpr const char* UNKNOWN_TAG = "u";
constexpr std::pair<const char*, const char*> TAGS[] = {
    {Environment::ENV_PRODUCTION, "ver"}, {Environment::ENV_TESTING, "t"}, {Environment::ENV_DEVELOP, "d"},
    {Environment::ENV_IOS_TESTING, "it"}, {Environment::ENV_PROGRAM, "p"}, {Environment::ENV_CLOUDTESTING, "ct"},
};

bool HaveFileServicesStarted()
{
    return AreStartedUp({CompId::RESOURCE_MANAGER, CompId::FILE_MANAGER, CompId::FILE_PACK_MANAGER});
}

std::string ReadAsset(const char* path)
{
    const auto packs = FindComp<FilePackManager>();
    return packs ? packs->GetStringFromGamingAssetFile(path) : std::string();
}

std::string ReadConfiguredName()
{
    tinyxml2::XMLDocument document;
    document.Parse(ReadAsset(ENVIRONMENT_FILE).c_str());

    const tinyxml2::XMLElement* root = document.Error() ? nullptr : document.RootElement();
    const tinyxml2::XMLElement* name = root ? root->FirstChildElement() : nullptr;
    return name && name->GetText() ? name->GetText() : Environment::ENV_PRODUCTION;
}

/// True the first time that a tag is found empty, so that each missing setting is named once.
bool IsFirstMiss(const std::string& tag)
{
    static Tezzo::SimpleMutex mutex;
    static std::set<std::string> missing;
    const std::lock_guard lock(mutex);
    return missing.insert(tag).second;
}

} // namespace

bool Environment::IsProductionSelected()
{
    const auto environment = FindComp<Environment>();
    return environment && environment->IsProduction();
}

bool Environment::IsReadyToStart()
{
    const STATE state = m_state.Tick();
    if (state == STATE_WAITING_FOR_FILES && HaveFileServicesStarted())
        m_state = STATE_LOADING;
    else if (state == STATE_LOADING)
    {
        ReloadEnvironment();
        m_state = STATE_READY;
    }
    return state == STATE_READY;
}

void Environment::ReloadEnvironment()
{
    SetEnvironmentType(ReadConfiguredName());
}

void Environment::SetEnvironmentType(const std::string& name)
{
    if (const std::string text = ReadAsset(SETTING_FILE); !text.empty())
        m_setting.LoadSetting(text, name);
}

std::string Environment::GetEnvironmentTypeTag() const
{
    const std::string selected = GetEnvironmentType();
    for (const auto& [name, tag] : TAGS)
        if (selected == name)
            return tag;
    return UNKNOWN_TAG;
}

std::string ReadSetting(const std::string& tag)
{
    const auto environment = FindComp<Environment>();
    if (!environment)
        return {};

    std::string value = environment->GetSetting()->GetTagData(tag);
    if (value.empty() && IsFirstMiss(tag))
    {
        const std::string name = environment->GetEnvironmentType();
        Tezzo::Report::Warning("ReadSetting", "Setting is not configured")
            .Detail("  tag: %s, environment: %s, file: %s", tag, name.empty() ? "none found" : name, SETTING_FILE);
    }
    return value;
}

} // namespace Kestrin
