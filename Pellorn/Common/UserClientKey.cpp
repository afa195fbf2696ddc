#include <Vek/ConnectParameters.h>

#include <Vek/JsonRecord.h>

namespace Vek
{

JsonValue UserClientKey::ToJson() const
{
    // The servers take the game kind as unsigned, sign extension and all.
    const auto unsignedKind = static_cast<unsigned int>(gameKind);
    return JsonWriter().Write("gk", unsignedKind).Write("uct", clientType).Write("vr", version).Json();
}

bool UserClientKey::TryParseJson(const JsonValue& json)
{
    return JsonReader(json).Read("gk", gameKind).Read("uct", clientType).Read("vr", version).IsWhole();
}

} // namespace Vek
