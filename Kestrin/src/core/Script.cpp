#include <Kestrin/core/Script.h>

#include <Tezzo/Report.h>

#include <string>

namespace Kestrin
{

void WarnOfMissingMethod(std::string_view name)
{
    if (Tezzo::Report::IsFirstTime("CallScriptMethod " + std::string(name)))
        Tezzo::Report::Warning("CallScriptMethod", "Callback table lacks a function that is called")
            .Detail("  function: %s", std::string(name));
}

} // namespace Kestrin
