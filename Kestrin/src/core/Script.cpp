#include <Kestrin/core/Script.h>

#include <Tezzo/Report.h>

#include <algorithm>
#include <string>

namespace Kestrin
{

bool AcceptCallbacks(const char* caller, const LuaRef& table, std::initializer_list<const char*> names)
{
    if (!table.IsTable())
        return false;
    const auto missing = std::ranges::find_if(names, [&](const char* name) { return !table[name].IsFunction(); });
    if (missing == names.end())
        return true;
    if (Tezzo::Report::IsFirstTime(std::string(caller) + ' ' + *missing))
        Tezzo::Report::Warning(caller, "Callback table lacks a function and is refused")
            .Detail("  function: %s", *missing);
    return false;
}

void WarnOfMissingMethod(std::string_view name)
{
    if (Tezzo::Report::IsFirstTime("CallScriptMethod " + std::string(name)))
        Tezzo::Report::Warning("CallScriptMethod", "Callback table lacks a function that is called")
            .Detail("  function: %s", std::string(name));
}

} // namespace Kestrin
