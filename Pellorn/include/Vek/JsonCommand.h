#pragma once

#include <Vek/Command.h>
#include <Vek/JsonRecord.h>

namespace Vek
{

template <class T>
bool Command::ReadJson(T& out, const std::string& key) const
{
    if (m_readPosition >= m_contentLength)
        return false;

    const auto json = ReadContent<JsonValue>();
    key.empty() ? Dejsonize(json, out) : Detail::FindFromJson(json, key, out);
    return true;
}

/// A command whose content is JSON texts.
class JsonCommand : public Command
{
public:
    /// Takes a copy of the command's content, unread.
    JsonCommand(std::uint8_t type, const Command& content)
        : Command(type, content.GetContent(), static_cast<std::uint32_t>(content.GetContentLength()))
    {}

    JsonValue ReadJson() const { return ReadContent<JsonValue>(); }
};

/// A kind and one JSON text.
struct JCommand
{
    std::uint8_t kind = 0;
    std::string content;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, kind, content); }

    /// False only when the text does not parse.
    template <class T>
    bool ReadObject(const std::string& field, T& data) const
    {
        return ParseJson(content, field, data);
    }

    /// Throws when the text does not parse. A missing member leaves the record's defaults.
    template <class T>
    T ReadObject(const std::string& field) const
    {
        T data{};
        Tezzo::Check(ReadObject(field, data), "ReadObject", "Vek::ParseJson( content, field, data )");
        return data;
    }

    /// Adds a member to the text, behind those it has.
    template <class T>
    void WriteObject(const char* field, const T& value)
    {
        Merge(MakeJson(field, value));
    }

private:
    void Merge(const std::string& object);
};

struct JsonSerializer
{
    /// Skips one JSON text, and throws when it does not parse.
    static void Deserialize(MemoryReader& reader, EmptyType&);
};

} // namespace Vek
