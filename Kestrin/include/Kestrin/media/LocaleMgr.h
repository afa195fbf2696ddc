#pragma once

#include <Engine/PropertyList.h>
#include <Kestrin/core/Component.h>

#include <map>

namespace Kestrin
{

/// Chooses the app's language on the first run, and serves texts from the string tables of that language. GL thread
/// only.
class LocaleMgr : public Component<CompId::LOCALE>, public ILuaBridge
{
public:
    using Arguments = std::vector<std::string>;

    enum LOCALE_ID : int
    {
        LOCALE_EN = 0,
        LOCALE_TW = 1, ///< Also that of every locale without an id of its own.
        LOCALE_CN = 2,
        LOCALE_TH = 3,
    };

    static constexpr const char* DEFAULT_TABLE = "Kestrin";

    bool IsReadyToStart() override;
    void OnStart() override;
    void RegisterLua() override;

    /// For this run only, and for the tables that are loaded from now on.
    void SetLocale(const std::string& code) { m_locale = code; }
    const std::string& GetLocale() const { return m_locale; }
    LOCALE_ID GetLocaleID() const;
    bool IsEnglish() const { return GetLocaleID() == LOCALE_EN; }

    /// Adds the texts that the table lacks. The path is that of a gaming asset: an ".xml" file, or a folder that holds
    /// "LOCALE/strings.xml".
    void RegisterLocalizationFiles(const std::string& path, const std::string& tableName);
    void UnregisterLocalizationFiles(const std::string& tableName) { m_tables.erase(tableName); }
    /// Reloads the default table. What the locale's file lacks comes from that of "tw".
    void ResetSettingStrings();

    /// The text, with the arguments in place of "%s" and a line feed in place of each backslash and the character after
    /// it. A key without a text is returned as it is.
    std::string GetLocalStringByKey(const std::string& key, const std::string& tableName,
                                    const Arguments& arguments = {}) const;

    // From the default table.
    std::string GetLocaleString(const std::string& key, const Arguments& arguments = {}) const;
    std::string GetUpperLocaleString(const std::string& key, const Arguments& arguments = {}) const;
    std::string GetLowerLocaleString(const std::string& key, const Arguments& arguments = {}) const;

private:
    std::string m_locale;
    std::map<std::string, Engine::ValueMap> m_tables;
};

} // namespace Kestrin
