#include <Kestrin/media/LocaleMgr.h>

#include <Engine/Application.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/files/FileManager.h>
#include <Kestrin/files/FilePackManager.h>
#include <Tezzo/Sprintf.h>

#include <boost/algorithm/string/case_conv.hpp>

namespace Kestrin
{
namespace
{

using Engine::Language;

constexpr char DEFAULT_LOCALE[] = "tw";
constexpr char SETTING_KEY[] = "LANGUAGE_SETTING";
constexpr char LOCALE_FILE_FORMAT[] = "KestrinAssets/Resource/Locale/%s/strings.xml";

struct Locale
{
    const char* code;
    Language language;
    LocaleMgr::LOCALE_ID id = LocaleMgr::LOCALE_TW;
};

constexpr Locale LOCALES[] = {
    {DEFAULT_LOCALE, Language::CHINESE_TRADITIONAL},
    {"en", Language::OTHER, LocaleMgr::LOCALE_EN},
    {"cn", Language::CHINESE_SIMPLIFIED, LocaleMgr::LOCALE_CN},
    {"th", Language::THAI, LocaleMgr::LOCALE_TH},
    {"id", Language::INDONESIAN},
    {"vn", Language::VIETNAMESE},
    {"kh", Language::KHMER},
    {"ms", Language::MALAY},
    {"ru", Language::RUSSIAN},
    {"tl", Language::TAGALOG},
};

/// The default locale when none has that value.
template <class Value, class Field>
const Locale& FindLocale(const Value& value, Field Locale::*field)
{
    for (const Locale& locale : LOCALES)
        if (locale.*field == value)
            return locale;
    return LOCALES[0];
}

void FillIn(std::string& text, const LocaleMgr::Arguments& arguments)
{
    constexpr std::string_view PLACE = "%s";

    std::size_t position = 0;
    for (const std::string& argument : arguments)
    {
        position = text.find(PLACE, position);
        if (position == std::string::npos)
            return;
        text.replace(position, PLACE.size(), argument);
        position += argument.size();
    }
}

bool IsUtf8Continuation(char byte)
{
    return (byte & 0xC0) == 0x80;
}

void BreakLines(std::string& text)
{
    for (auto start = text.find('\\'); start != std::string::npos; start = text.find('\\', start))
    {
        std::size_t end = start + 2;
        while (end < text.size() && IsUtf8Continuation(text[end]))
            ++end;
        text.replace(start, end - start, "\n");
    }
}

} // namespace

bool LocaleMgr::IsReadyToStart()
{
    return AreStartedUp({CompId::FILE_MANAGER});
}

void LocaleMgr::OnStart()
{
    const auto files = FindComp<FileManager>();
    if (!files)
        return;

    m_locale = files->LoadGameData(SETTING_KEY);
    if (m_locale.empty())
    {
        m_locale = FindLocale(Engine::Application::Current().GetCurrentLanguage(), &Locale::language).code;
        files->SaveGameData(SETTING_KEY, m_locale);
    }
    ResetSettingStrings();
}

LocaleMgr::LOCALE_ID LocaleMgr::GetLocaleID() const
{
    return FindLocale(m_locale, &Locale::code).id;
}

void LocaleMgr::RegisterLocalizationFiles(const std::string& path, const std::string& tableName)
{
    const bool isFile = path.find(".xml") != std::string::npos;
    const std::string file = isFile ? path : path + (path.ends_with('/') ? "" : "/") + m_locale + "/strings.xml";

    // The pack manager reads files before it has started, which at the boot it does after this component.
    Engine::ValueMap texts;
    if (const auto packs = FindComp<FilePackManager>(); packs && packs->GetValueMapFromGamingAssetFile(file, texts))
        m_tables[tableName].merge(texts);
}

void LocaleMgr::ResetSettingStrings()
{
    UnregisterLocalizationFiles(DEFAULT_TABLE);
    RegisterLocalizationFiles(Tezzo::Sprintf(LOCALE_FILE_FORMAT, m_locale), DEFAULT_TABLE);
    if (m_locale != DEFAULT_LOCALE)
        RegisterLocalizationFiles(Tezzo::Sprintf(LOCALE_FILE_FORMAT, DEFAULT_LOCALE), DEFAULT_TABLE);
}

std::string LocaleMgr::GetLocalStringByKey(const std::string& key, const std::string& tableName,
                                           const Arguments& arguments) const
{
    const auto table = m_tables.find(tableName);
    if (table == m_tables.end() || !table->second.contains(key))
        return key;

    std::string text = table->second.at(key).ToText();
    FillIn(text, arguments);
    BreakLines(text);
    return text;
}

std::string LocaleMgr::GetLocaleString(const std::string& key, const Arguments& arguments) const
{
    return GetLocalStringByKey(key, DEFAULT_TABLE, arguments);
}

std::string LocaleMgr::GetUpperLocaleString(const std::string& key, const Arguments& arguments) const
{
    const std::string text = GetLocaleString(key, arguments);
    return text.empty() ? key : boost::to_upper_copy(text, std::locale::classic());
}

std::string LocaleMgr::GetLowerLocaleString(const std::string& key, const Arguments& arguments) const
{
    const std::string text = GetLocaleString(key, arguments);
    return text.empty() ? key : boost::to_lower_copy(text, std::locale::classic());
}

} // namespace Kestrin
