#pragma once

#include <Kestrin/core/Component.h>
#include <Kestrin/core/SettingXML.h>
#include <Tezzo/FiniteState.h>

#include <atomic>

namespace Kestrin
{

/// Decides which deployment the app runs against, and holds its settings. The choice is made anew in each run.
/// Any thread may ask for the selected environment and the settings; all else is for the GL thread.
class Environment : public Component<CompId::ENVIRONMENT>, public ILuaBridge
{
public:
    static constexpr const char* ENV_PROGRAM = "program";
    static constexpr const char* ENV_DEVELOP = "development";
    static constexpr const char* ENV_TESTING = "testing";
    static constexpr const char* ENV_CLOUDTESTING = "cloudTesting";
    static constexpr const char* ENV_IOS_TESTING = "iostesting";
    static constexpr const char* ENV_PRODUCTION = "production";

    /// Whether the component is there and has "production" selected.
    static bool IsProductionSelected();

    bool IsReadyToStart() override;
    void RegisterLua() override;

    /// Selects the environment that AppEnvironment.xml names; "production" when it names none.
    void ReloadEnvironment();

    /// Reads AppSetting.xml and selects that environment in it. Nothing changes when the file is missing or empty.
    void SetEnvironmentType(const std::string& name);
    void ReloadSetting() { SetEnvironmentType(GetEnvironmentType()); }

    /// Empty before the first selection.
    std::string GetEnvironmentType() const { return m_setting.GetEnvironment(); }
    /// The abbreviation of the selected environment.
    std::string GetEnvironmentTypeTag() const;

    /// Never null.
    SettingXML* GetSetting() { return &m_setting; }
    /// A setting of the selected environment; the first time that a tag is found empty, a warning names it.
    std::string ReadSetting(const std::string& tag) const;
    /// Whether the settings file was missing or empty at the last load. Any thread.
    bool IsSettingFileMissing() const { return m_isSettingFileMissing; }

    bool IsProgram() const { return GetEnvironmentType() == ENV_PROGRAM; }
    // Scripts call it by this spelling.
    bool IsDelvelop() const { return GetEnvironmentType() == ENV_DEVELOP; }
    bool IsTesting() const { return GetEnvironmentType() == ENV_TESTING; }
    bool IsCloudTesting() const { return GetEnvironmentType() == ENV_CLOUDTESTING; }
    bool IsIOSTesting() const { return GetEnvironmentType() == ENV_IOS_TESTING; }
    bool IsProduction() const { return GetEnvironmentType() == ENV_PRODUCTION; }

    /// The stamp that goes into the addresses of hot updates.
    void SetAppPatchTimeStamp(std::int32_t stamp) { m_appPatchTimeStamp = stamp; }
    std::int32_t GetAppPatchTimeStamp() const { return m_appPatchTimeStamp; }
    bool ValidateAppPatchTimeStamp() const { return m_appPatchTimeStamp > 0; }

private:
    enum STATE
    {
        STATE_WAITING_FOR_FILES = 0,
        STATE_LOADING = 1,
        STATE_READY = 2,
    };

    SettingXML m_setting;
    std::atomic<bool> m_isSettingFileMissing = false;
    std::int32_t m_appPatchTimeStamp = 0;
    Tezzo::FiniteState<STATE> m_state;
};

/// A setting of the selected environment, by its `SettingXML` tag. Empty when it is not configured, or without the
/// environment component; the first time that a tag is found empty, a warning names it. Any thread.
std::string ReadSetting(const std::string& tag);

} // namespace Kestrin
