#include <Kestrin/core/Environment.h>

#include <Kestrin/core/FindComp.h>
#include <Kestrin/files/FilePackManager.h>

#include <Tezzo/Report.h>

#include <tinyxml2.h>

namespace Kestrin
{
namespace
{

using Tezzo::Report;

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

/// The root element of a text, or null. A text that is there but not well-formed is named with its line.
const tinyxml2::XMLElement* ParseFile(tinyxml2::XMLDocument& document, const std::string& text, const char* file)
{
    if (document.Parse(text.c_str()) == tinyxml2::XML_SUCCESS)
        return document.RootElement();
    if (const std::string error = document.ErrorStr(); !text.empty() && Report::IsFirstTime(file + error))
        Report::Warning("LoadSetting", "Settings file is not well-formed XML")
            .Detail("  file: %s, line: %d, error: %s", file, document.ErrorLineNum(), document.ErrorName());
    return nullptr;
}

std::string ReadConfiguredName()
{
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* root = ParseFile(document, ReadAsset(ENVIRONMENT_FILE), ENVIRONMENT_FILE);
    const tinyxml2::XMLElement* name = root ? root->FirstChildElement() : nullptr;
    return name && name->GetText() ? name->GetText() : Environment::ENV_PRODUCTION;
}

/// Names a settings text in which the environment has no element.
void CheckSettings(const std::string& text, const std::string& environment)
{
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* root = ParseFile(document, text, SETTING_FILE);
    // An empty name follows from a selection that failed before, which is named already.
    if (root && !environment.empty() && !root->FirstChildElement(environment.c_str()) &&
        Report::IsFirstTime(SETTING_FILE + environment))
        Report::Warning("LoadSetting", "Settings file has no element for the environment")
            .Detail("  environment: %s, file: %s", environment, SETTING_FILE);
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
    const std::string text = ReadAsset(SETTING_FILE);
    m_isSettingFileMissing = text.empty();
    if (text.empty())
        return;
    CheckSettings(text, name);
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
    if (value.empty() && Report::IsFirstTime("ReadSetting " + tag))
    {
        const std::string name = environment->GetEnvironmentType();
        auto report = Report::Warning("ReadSetting", "Setting is not configured");
        report.Detail("  tag: %s, environment: %s, file: %s", tag, name.empty() ? "none found" : name, SETTING_FILE);
        if (environment->IsSettingFileMissing())
            report.Detail("  The file is missing or empty.");
    }
    return value;
}

} // namespace Kestrin
