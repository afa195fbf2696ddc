#include <Kestrin/media/LocaleMgr.h>

#include <Kestrin/core/Script.h>

namespace Kestrin
{
namespace
{

using Arguments = LocaleMgr::Arguments;

/// The table is nil, or a count and then the arguments. They end at the first nil, whatever the count says.
Arguments ReadArguments(const LuaRef& table)
{
    const double count = table.IsNil() ? 0 : table.Get<std::optional<double>>(1).value_or(0);

    Arguments arguments;
    for (int number = 1; number <= count && !table[number + 1].IsNil(); ++number)
        arguments.push_back(table.Get<std::string>(number + 1));
    return arguments;
}

/// The table is nil, or the arguments. They end at the first nil.
Arguments ReadList(const LuaRef& table)
{
    Arguments arguments;
    for (int number = 1; !table.IsNil() && !table[number].IsNil(); ++number)
        arguments.push_back(table.Get<std::string>(number));
    return arguments;
}

std::string GetLocaleStringForLua(LocaleMgr& locale, const std::string& key, const LuaRef& list)
{
    if (!list.IsNil())
        RequireTable(list, 2, "GetLocaleString");
    return locale.GetLocaleString(key, ReadList(list));
}

std::string GetLocaleStringFromLua(LocaleMgr& locale, const std::string& key, const LuaRef& arguments)
{
    return locale.GetLocaleString(key, ReadArguments(arguments));
}

std::string GetLocaleStringFromLuaByKey(LocaleMgr& locale, const std::string& key, const std::string& tableName,
                                        const LuaRef& arguments)
{
    return locale.GetLocalStringByKey(key, tableName, ReadArguments(arguments));
}

} // namespace

void LocaleMgr::RegisterLua()
{
    RegisterComp<LocaleMgr>("LocaleMgr", "GetLocaleMgr")
        .Constructor()
        .Method("GetLocaleString", &GetLocaleStringForLua)
        .Method("GetLocaleStringFromLua", &GetLocaleStringFromLua)
        .Method("GetLocaleStringFromLuaByKey", &GetLocaleStringFromLuaByKey)
        .Method("GetLocaleID", &LocaleMgr::GetLocaleID)
        .Method("RegisterLocalizationFiles", &LocaleMgr::RegisterLocalizationFiles)
        .Method("UnregisterLocalizationFiles", &LocaleMgr::UnregisterLocalizationFiles)
        .Method("ResetSettingStrings", &LocaleMgr::ResetSettingStrings)
        .Method("SetLocale", &LocaleMgr::SetLocale);
}

} // namespace Kestrin
