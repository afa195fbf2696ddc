#include <Kestrin/core/Environment.h>

#include <Kestrin/core/FindComp.h>
#include <Kestrin/core/utils/Decimal.h>
#include <Kestrin/files/FilePackManager.h>

#include <Tezzo/Report.h>

#include <tinyxml2.h>

#include <algorithm>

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

bool IsKnown(const std::string& name)
{
    return std::ranges::any_of(TAGS, [&name](const auto& known) { return name == known.first; });
}

/// "production" when the file is missing, not well-formed or names none. A file that names none, or an environment
/// that is none of the six, is named once.
std::string ReadConfiguredName()
{
    const std::string text = ReadAsset(ENVIRONMENT_FILE);
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* root = ParseFile(document, text, ENVIRONMENT_FILE);
    const tinyxml2::XMLElement* element = root ? root->FirstChildElement() : nullptr;
    if (root && !(element && element->GetText()))
    {
        if (Report::IsFirstTime(ENVIRONMENT_FILE))
            Report::Warning("ReloadEnvironment", "Environment file names no environment; production is taken")
                .Detail("  file: %s, expected: <App><Environment>production</Environment></App>", ENVIRONMENT_FILE);
        return Environment::ENV_PRODUCTION;
    }
    if (!element)
        return Environment::ENV_PRODUCTION;

    const std::string name = element->GetText();
    // The settings file's lack of an element for it is the same mistake.
    if (!IsKnown(name) && Report::IsFirstTime(ENVIRONMENT_FILE + name) && Report::IsFirstTime(SETTING_FILE + name))
        Report::Warning("ReloadEnvironment", "Environment file names none of the six environments")
            .Detail("  environment: \"%s\", file: %s", name, ENVIRONMENT_FILE)
            .Detail("  The names are case-sensitive: program, development, testing, cloudTesting, iostesting, "
                    "production.");
    return name;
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
    return environment ? environment->ReadSetting(tag) : std::string();
}

std::string Environment::ReadSetting(const std::string& tag) const
{
    std::string value = m_setting.GetTagData(tag);
    if (value.empty() && Report::IsFirstTime("ReadSetting " + tag))
    {
        const std::string name = GetEnvironmentType();
        auto report = Report::Warning("ReadSetting", "Setting is not configured");
        report.Detail("  tag: %s, environment: %s, file: %s", tag, name.empty() ? "none found" : name, SETTING_FILE);
        if (IsSettingFileMissing())
            report.Detail("  The file is missing or empty.");
    }
    return value;
}

std::optional<std::string> SettingProblem::Text(const char* tag)
{
    std::string value = ReadSetting(tag);
    if (!value.empty())
        return value;

    const auto environment = FindComp<Environment>();
    const std::string name = environment ? environment->GetEnvironmentType() : std::string();
    if (!environment || environment->IsSettingFileMissing())
        Note(Tezzo::Sprintf("Setting %s is not configured: %s is missing or empty", tag, SETTING_FILE));
    else if (name.empty())
        Note(Tezzo::Sprintf("Setting %s is not configured: %s has no element for the environment", tag, SETTING_FILE));
    else
        Note(Tezzo::Sprintf("Setting %s is not configured for the environment %s in %s", tag, name, SETTING_FILE));
    return std::nullopt;
}

void SettingProblem::NoteWrongValue(const char* tag, const std::string& value, const char* expected)
{
    if (Report::IsFirstTime(Tezzo::Sprintf("SettingProblem %s=%s", tag, value)))
        Report::Warning("ReadSetting", "Setting has a value that cannot be used")
            .Detail("  tag: %s, value: %s, expected: %s, file: %s", tag, value, expected, SETTING_FILE);
    Note(Tezzo::Sprintf("Setting %s is not %s: \"%s\"", tag, expected, value));
}

void SettingProblem::NoteWrongValue(const char* tag, const std::string& value, const char* expected, long long least,
                                    unsigned long long most)
{
    NoteWrongValue(tag, value, Tezzo::Sprintf("%s from %d to %u", expected, least, most).c_str());
}

void SettingProblem::Note(std::string sentence)
{
    if (m_sentence.empty())
        m_sentence = std::move(sentence);
}

} // namespace Kestrin
