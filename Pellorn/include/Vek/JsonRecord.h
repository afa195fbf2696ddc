#pragma once

// Records in JSON. A record joins in through the members `TryParseJson` and `ToJson`.

#include <Tezzo/DateTime.h>
#include <Vek/JsonValue.h>

namespace Vek
{

/// Fills a field of any type. False when the value does not convert; a plain field is then left as it was.
template <class T>
bool Dejsonize(const JsonValue& json, T& out)
{
    if constexpr (requires { out.TryParseJson(json); })
        return out.TryParseJson(json);
    else if constexpr (std::is_same_v<T, bool>)
        return json.TryAsBool(out);
    else if constexpr (std::is_same_v<T, std::string>)
        return json.TryAsString(out);
    else if constexpr (std::is_same_v<T, std::wstring>)
        return json.TryAsWstring(out);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return json.TryAsInt64(out);
    else if constexpr (std::is_same_v<T, unsigned int>)
        return json.TryAsUint(out);
    else if constexpr (std::is_same_v<T, int>)
        return json.TryAsInt(out);
    else if constexpr (std::is_enum_v<T>)
    {
        int number = 0;
        return json.TryAsInt(number) && (out = static_cast<T>(number), true);
    }
    else
    {
        // A narrow integer takes the unsigned numbers that fit it, whatever its own sign.
        unsigned int number = 0;
        return json.TryAsUint(number) && std::in_range<T>(number) && (out = static_cast<T>(number), true);
    }
}

/// Takes finite numbers only.
bool Dejsonize(const JsonValue& json, double& out);
bool Dejsonize(const JsonValue& json, Tezzo::DateTime& out);

/// Sizes the list to the array and fills every element in place.
template <class T>
bool Dejsonize(const JsonValue& json, std::vector<T>& out)
{
    if (json.GetType() != JSON_ARRAY)
        return false;

    const JsonArray array(json);
    out.resize(array.Size());
    bool isWhole = true;
    for (unsigned int i = 0; i < array.Size(); ++i)
        isWhole &= Dejsonize(array.At(i), out[i]);
    return isWhole;
}

template <class T>
JsonValue Jsonize(const T& value)
{
    if constexpr (requires { value.ToJson(); })
        return value.ToJson();
    else if constexpr (std::is_same_v<T, bool>)
        return JsonValue::FromBool(value);
    else if constexpr (std::is_convertible_v<T, std::string>)
        return JsonValue::FromString(value);
    else if constexpr (std::is_same_v<T, std::wstring>)
        return JsonValue::FromWstring(value);
    else if constexpr (std::is_same_v<T, Tezzo::DateTime>)
        return JsonValue::FromString(value.ToString());
    else if constexpr (std::is_unsigned_v<T>)
        return JsonValue::FromUint({value});
    else
        return JsonValue::FromInt64({value});
}

template <class T>
JsonValue Jsonize(const std::vector<T>& values)
{
    JsonArray array;
    for (const auto& value : values)
        array.Append(Jsonize(value));
    return array;
}

namespace Detail
{

template <class T>
bool FindFromJson(const JsonValue& json, const std::string& key, T& out)
{
    JsonValue member;
    return json.QueryValue(key, member) && Dejsonize(member, out);
}

template <class T>
void AddToJson(JsonValue& json, const std::string& key, const T& value)
{
    json.SetValue(key, Jsonize(value));
}

} // namespace Detail

/// The body of a `TryParseJson`: `return JsonReader(json).Read("id", id).Read("name", name).IsWhole();`.
/// A missing member is no failure, and one that does not convert does not stop the others. Both are traced.
class JsonReader
{
public:
    explicit JsonReader(const JsonValue& json) : m_json(json) {}

    template <class T>
    JsonReader& Read(const char* key, T& field)
    {
        if (!m_json.Contains(key))
            OnMissing(key);
        else if (!Detail::FindFromJson(m_json, key, field))
            OnFailed(key);
        return *this;
    }

    bool IsWhole() const { return m_isWhole; }

private:
    static void OnMissing(const char* key);
    void OnFailed(const char* key);

    JsonValue m_json;
    bool m_isWhole = true;
};

/// The body of a `ToJson`: `return JsonWriter().Write("id", id).Write("name", name).Json();`.
class JsonWriter
{
public:
    template <class T>
    JsonWriter& Write(const char* key, const T& field)
    {
        WarnIfPresent(key);
        Detail::AddToJson(m_json, key, field);
        return *this;
    }

    JsonValue Json() const { return m_json; }

private:
    void WarnIfPresent(const char* key) const;

    JsonValue m_json;
};

/// Fills the record from one member of a JSON text, as far as that goes. False only when the text does not parse.
template <class T>
bool ParseJson(const std::string& text, const std::string& key, T& record)
{
    JsonValue json;
    if (!json.TryParse(text).first)
        return false;
    Detail::FindFromJson(json, key, record);
    return true;
}

template <class T>
std::string MakeJson(const T& record)
{
    return Jsonize(record).ToString();
}

/// The text of an object with one member.
template <class T>
std::string MakeJson(const char* key, const T& value)
{
    return JsonWriter().Write(key, value).Json().ToString();
}

} // namespace Vek
