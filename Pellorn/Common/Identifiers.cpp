#include <Vek/Types/Identifiers.h>

#include "EnumText.h"

namespace Vek
{

std::string ReleaseVersion::ToString() const
{
    constexpr std::array PHASES = {"000", "010", "020", "030"};
    return Tezzo::Sprintf("%s-%03u-%s", phase < PHASES.size() ? PHASES[phase] : "???", number,
                          country == COUNTRY_TW ? "TW" : "??");
}

std::string ServerId::ToString() const
{
    constexpr EnumText<ServerType> FORMATS[] = {
        {SERVER_LOG, "{Log,%u}"},         {SERVER_LOGIN, "{Login,%u}"}, {SERVER_BASE, "{Base,%u}"},
        {SERVER_SERVICE, "{Service,%u}"}, {SERVER_GAME, "{Game,%u}"},
    };
    for (const auto& [serverType, format] : FORMATS)
        if (type == serverType)
            return Tezzo::Sprintf(format, number);
    return "(unknown ServerId)";
}

bool UserNameRule::IsMaster(const std::string& name)
{
    return Tezzo::CainString(name).StartsWith("gm");
}

bool UserNameRule::IsRobot(const std::string& name)
{
    return Tezzo::CainString(name).StartsWith("automation");
}

bool UserNameRule::IsPuppet(const std::string& name)
{
    return Tezzo::CainString(name).StartsWith("VekPuppet");
}

} // namespace Vek
