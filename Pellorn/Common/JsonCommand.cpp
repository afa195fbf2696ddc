#include <Vek/JsonCommand.h>

#include <Tezzo/String.h>

namespace Vek
{

void JCommand::Merge(const std::string& object)
{
    const auto members = Tezzo::AnsiString(content.substr(0, content.rfind('}'))).Trim();
    if (members.empty() || members == "{")
        content = object;
    else
        content = content.substr(0, content.rfind('}')) + ',' + object.substr(object.find('{') + 1);
}

void JsonSerializer::Deserialize(MemoryReader& reader, EmptyType&)
{
    const bool result = JsonValue().TryParse(reader.ReadString()).first;
    TEZZO_CHECK(true == result);
}

} // namespace Vek
