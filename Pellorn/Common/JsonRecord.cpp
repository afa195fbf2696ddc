#include <Vek/JsonRecord.h>

#include <Tezzo/Report.h>

#include <cmath>

namespace Vek
{

using Tezzo::Report;

bool Dejsonize(const JsonValue& json, double& out)
{
    double number = 0;
    if (!json.TryAsDouble(number) || !std::isfinite(number))
        return false;
    out = number;
    return true;
}

bool Dejsonize(const JsonValue& json, Tezzo::DateTime& out)
{
    std::string text;
    return json.GetType() == JSON_STRING && json.TryAsString(text) && out.TryParse(text);
}

void JsonReader::OnMissing(const char* key)
{
    Report::Verbose("TryParseJson", "Value not exists").Detail("  value name: %s", key);
}

void JsonReader::OnFailed(const char* key)
{
    m_isWhole = false;
    Report::Warning("TryParseJson", "Value convert failed").Detail("  json=%s, value name: %s", m_json.ToString(), key);
}

void JsonWriter::WarnIfPresent(const char* key) const
{
    if (m_json.Contains(key))
        Report::Warning("ToJson", "Value already exists").Detail("  value name: %s", key);
}

} // namespace Vek
