#include <Kestrin/core/Script.h>

#include <Tezzo/Report.h>

#include <set>

namespace Kestrin
{

void WarnOfMissingMethod(std::string_view name)
{
    static std::set<std::string, std::less<>> named;
    if (named.emplace(name).second)
        Tezzo::Report::Warning("CallScriptMethod", "Callback table lacks a function that is called")
            .Detail("  function: %s", std::string(name));
}

} // namespace Kestrin
