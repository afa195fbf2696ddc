#include <Vek/JsonValue.h>

#include <Tezzo/Report.h>
#include <Tezzo/Unicode.h>

#include <boost/locale/utf.hpp>
#include <json/json.h>

namespace Vek
{

struct JsonValueImpl : Json::Value
{
    explicit JsonValueImpl(Json::Value value) : Json::Value(std::move(value)) {}
};

namespace
{

JsonValue Own(Json::Value value)
{
    return JsonValue(std::make_shared<JsonValueImpl>(std::move(value)));
}

template <class T, class Accessor>
bool Convert(const Json::Value& value, Json::ValueType type, Accessor accessor, T& out)
{
    if (!value.isConvertibleTo(type))
        return false;
    out = (value.*accessor)();
    return true;
}

template <class T>
bool Query(const JsonValue& json, const std::string& key, bool (JsonValue::*convert)(T&) const, T& out)
{
    JsonValue member;
    return json.QueryValue(key, member) && (member.*convert)(out);
}

bool FitsInt64(const Json::Value& value)
{
    constexpr double LIMIT = 0x1p63;

    if (value.type() == Json::realValue)
        return value.asDouble() > -LIMIT && value.asDouble() < LIMIT;
    return value.type() != Json::uintValue || value.isInt64();
}

namespace utf = boost::locale::utf;

constexpr utf::code_point REPLACEMENT_CHARACTER = 0xFFFD;

/// Where the text stops being well-formed UTF-8, or its end.
std::string_view::const_iterator FindMalformed(std::string_view text)
{
    for (auto next = text.begin(); next != text.end();)
    {
        const auto start = next;
        const utf::code_point point = utf::utf_traits<char>::decode(next, text.end());
        if (point == utf::illegal || point == utf::incomplete)
            return start;
    }
    return text.end();
}

/// Each byte that begins no well-formed sequence becomes U+FFFD, as on the way to Java.
std::string MendText(std::string_view text)
{
    std::string mended;
    mended.reserve(text.size());
    for (auto next = text.begin(); next != text.end();)
    {
        const auto start = next;
        utf::code_point point = utf::utf_traits<char>::decode(next, text.end());
        if (point == utf::illegal || point == utf::incomplete)
        {
            point = REPLACEMENT_CHARACTER;
            next = start + 1;
        }
        utf::utf_traits<char>::encode(point, std::back_inserter(mended));
    }
    return mended;
}

bool IsWellFormed(std::string_view text)
{
    return FindMalformed(text) == text.end();
}

/// The text of a string value, or the name of an object's member, read in place.
std::string_view TextOf(const Json::Value& value)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    return value.getString(&begin, &end) ? std::string_view(begin, static_cast<std::size_t>(end - begin))
                                         : std::string_view();
}

std::string_view NameOf(const Json::ValueConstIterator& member)
{
    const char* end = nullptr;
    const char* begin = member.memberName(&end);
    return begin ? std::string_view(begin, static_cast<std::size_t>(end - begin)) : std::string_view();
}

bool IsWellFormed(const Json::Value& value)
{
    if (value.isString())
        return IsWellFormed(TextOf(value));
    for (auto member = value.begin(); member != value.end(); ++member)
        if ((value.isObject() && !IsWellFormed(NameOf(member))) || !IsWellFormed(*member))
            return false;
    return true;
}

/// A copy whose texts and names are mended. Names that become one are one member: that of the last name in byte order,
/// the one that a reader keeps of a repeated name.
Json::Value Mend(const Json::Value& value)
{
    if (!value.isString() && !value.isArray() && !value.isObject())
        return value;
    Json::Value mended = value.isString() ? Json::Value(MendText(TextOf(value))) : Json::Value(value.type());
    for (auto member = value.begin(); member != value.end(); ++member)
        if (value.isObject())
            mended[MendText(NameOf(member))] = Mend(*member);
        else
            mended.append(Mend(*member));
    for (const auto placement : {Json::commentBefore, Json::commentAfterOnSameLine, Json::commentAfter})
        if (value.hasComment(placement))
            mended.setComment(value.getComment(placement), placement);
    return mended;
}

/// What the writers write: valid UTF-8, which the JSON text must be, whatever bytes were stored.
template <class Writer>
std::string Write(const Json::Value& value)
{
    return IsWellFormed(value) ? Writer().write(value) : Writer().write(Mend(value));
}

} // namespace

std::string Translate(JsonValueType type)
{
    constexpr std::array NAMES = {"NULL", "INT", "UINT", "DOUBLE", "STRING", "BOOL", "ARRAY", "OBJECT"};
    return static_cast<std::size_t>(type) < NAMES.size() ? NAMES[type] : Tezzo::Sprintf("%u (uknonwn type)", type);
}

JsonValue::JsonValue() : JsonValue(Own({})) {}

JsonValue JsonValue::FromBool(bool value)
{
    return Own(value);
}

JsonValue JsonValue::FromInt(int value)
{
    return Own(value);
}

JsonValue JsonValue::FromUint(unsigned int value)
{
    return Own(value);
}

JsonValue JsonValue::FromInt64(std::int64_t value)
{
    return Own(value);
}

JsonValue JsonValue::FromDouble(double value)
{
    return Own(value);
}

JsonValue JsonValue::FromString(const std::string& value)
{
    return Own(value);
}

JsonValue JsonValue::FromWstring(const std::wstring& value)
{
    return Own(Tezzo::NarrowString(value));
}

JsonValue JsonValue::EmptyObject()
{
    return Own(Json::objectValue);
}

JsonValueType JsonValue::GetType() const
{
    return static_cast<JsonValueType>(m_impl->type());
}

bool JsonValue::IsConvertibleTo(JsonValueType type) const
{
    return type >= JSON_NULL && type <= JSON_OBJECT && m_impl->isConvertibleTo(static_cast<Json::ValueType>(type));
}

bool JsonValue::TryAsBool(bool& out) const
{
    return Convert(*m_impl, Json::booleanValue, &Json::Value::asBool, out);
}

bool JsonValue::TryAsInt(int& out) const
{
    return Convert(*m_impl, Json::intValue, &Json::Value::asInt, out);
}

bool JsonValue::TryAsUint(unsigned int& out) const
{
    return Convert(*m_impl, Json::uintValue, &Json::Value::asUInt, out);
}

bool JsonValue::TryAsInt64(std::int64_t& out) const
{
    return FitsInt64(*m_impl) && Convert(*m_impl, Json::realValue, &Json::Value::asInt64, out);
}

bool JsonValue::TryAsDouble(double& out) const
{
    return Convert(*m_impl, Json::realValue, &Json::Value::asDouble, out);
}

bool JsonValue::TryAsString(std::string& out) const
{
    return Convert(*m_impl, Json::stringValue, &Json::Value::asString, out);
}

bool JsonValue::TryAsWstring(std::wstring& out) const
{
    try
    {
        std::string bytes;
        if (!TryAsString(bytes))
            return false;
        out = Tezzo::WidenString(bytes);
        return true;
    }
    catch (const Tezzo::Exception&)
    {
        return false;
    }
}

bool JsonValue::Contains(const std::string& key) const
{
    return m_impl->isObject() && m_impl->isMember(key);
}

bool JsonValue::IsMemberConvertibleTo(const std::string& key, JsonValueType type) const
{
    return m_impl->isConvertibleTo(Json::objectValue) && Own((*m_impl)[key]).IsConvertibleTo(type);
}

bool JsonValue::QueryBool(const std::string& key, bool& out) const
{
    return Query(*this, key, &JsonValue::TryAsBool, out);
}

bool JsonValue::QueryInt(const std::string& key, int& out) const
{
    return Query(*this, key, &JsonValue::TryAsInt, out);
}

bool JsonValue::QueryUint(const std::string& key, unsigned int& out) const
{
    return Query(*this, key, &JsonValue::TryAsUint, out);
}

bool JsonValue::QueryDouble(const std::string& key, double& out) const
{
    return Query(*this, key, &JsonValue::TryAsDouble, out);
}

bool JsonValue::QueryString(const std::string& key, std::string& out) const
{
    return Query(*this, key, &JsonValue::TryAsString, out);
}

bool JsonValue::QueryWstring(const std::string& key, std::wstring& out) const
{
    return Query(*this, key, &JsonValue::TryAsWstring, out);
}

bool JsonValue::QueryValue(const std::string& key, JsonValue& out) const
{
    if (!Contains(key))
        return false;
    out = Own((*m_impl)[key]);
    return true;
}

bool JsonValue::QueryArray(const std::string& key, std::vector<JsonValue>& out) const
{
    JsonValue member;
    if (!QueryValue(key, member) || !member.IsConvertibleTo(JSON_ARRAY))
        return false;

    out.clear();
    for (const auto& element : *member.m_impl)
        out.push_back(Own(element));
    return true;
}

void JsonValue::SetValue(const std::string& key, const JsonValue& value)
{
    (*m_impl)[key] = Json::Value(*value.m_impl);
}

void JsonValue::SetArray(const std::string& key, const std::vector<JsonValue>& values)
{
    JsonArray array;
    for (const auto& value : values)
        array.Append(value);
    SetValue(key, array);
}

void JsonValue::SetValue(const JsonValue& value)
{
    *this = Own(*value.m_impl);
}

void JsonValue::Clear()
{
    m_impl->clear();
}

std::string JsonValue::ToString() const
{
    return Write<Json::FastWriter>(*m_impl);
}

std::string JsonValue::ToStyledString() const
{
    return Write<Json::StyledWriter>(*m_impl);
}

std::pair<bool, std::string> JsonValue::TryParse(const std::string& text)
{
    try
    {
        Json::Reader reader;
        if (reader.parse(text, *m_impl))
            return {true, {}};
        return {false, reader.getFormattedErrorMessages()};
    }
    catch (const Json::Exception& e) // Nested too deeply.
    {
        return {false, e.what()};
    }
}

JsonArray::JsonArray() : JsonValue(Own(Json::arrayValue)) {}

JsonArray::JsonArray(const JsonValue& value) : JsonValue(value)
{
    if (GetType() != JSON_ARRAY)
        Tezzo::Report::Fail("JsonArray", "Can't cast from a non-array JsonValue")
            .Throw(Tezzo::Exception::INVALID_ARGUMENT);
}

unsigned int JsonArray::Size() const
{
    return m_impl->size();
}

JsonValue JsonArray::At(unsigned int index) const
{
    return Own((*m_impl)[index]);
}

void JsonArray::Append(const JsonValue& value)
{
    m_impl->append(Json::Value(*value.m_impl));
}

} // namespace Vek
