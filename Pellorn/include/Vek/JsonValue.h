#pragma once

#include <Vek/Stream.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vek
{

enum JsonValueType : int
{
    JSON_NULL = 0,
    JSON_INT = 1,
    JSON_UINT = 2,
    JSON_DOUBLE = 3,
    JSON_STRING = 4,
    JSON_BOOL = 5,
    JSON_ARRAY = 6,
    JSON_OBJECT = 7,
};

std::string Translate(JsonValueType type);

struct JsonValueImpl;

/// A handle on a JSON value. Copies share the value, and all of them serve one thread at a time.
///
/// Queries never throw: one that fails returns false and leaves its output as it was. Null converts to every type,
/// numbers and booleans to each other and to text, and text only to text.
class JsonValue
{
public:
    /// Null.
    JsonValue();
    explicit JsonValue(std::shared_ptr<JsonValueImpl> impl) : m_impl(std::move(impl)) {}

    // There is no move: a handle always has a value.
    JsonValue(const JsonValue&) = default;
    JsonValue& operator=(const JsonValue&) = default;

    static JsonValue FromBool(bool value);
    static JsonValue FromInt(int value);
    static JsonValue FromUint(unsigned int value);
    static JsonValue FromInt64(std::int64_t value);
    static JsonValue FromDouble(double value);
    static JsonValue FromString(const std::string& value);
    static JsonValue FromWstring(const std::wstring& value);
    static JsonValue EmptyObject();

    JsonValueType GetType() const;
    bool IsConvertibleTo(JsonValueType type) const;

    bool TryAsBool(bool& out) const;
    bool TryAsInt(int& out) const;
    bool TryAsUint(unsigned int& out) const;
    bool TryAsInt64(std::int64_t& out) const;
    bool TryAsDouble(double& out) const;
    bool TryAsString(std::string& out) const;
    bool TryAsWstring(std::wstring& out) const;

    bool Contains(const std::string& key) const;

    /// Adds a missing member as null, which converts to everything.
    bool IsMemberConvertibleTo(const std::string& key, JsonValueType type) const;

    bool QueryBool(const std::string& key, bool& out) const;
    bool QueryInt(const std::string& key, int& out) const;
    bool QueryUint(const std::string& key, unsigned int& out) const;
    bool QueryDouble(const std::string& key, double& out) const;
    bool QueryString(const std::string& key, std::string& out) const;
    bool QueryWstring(const std::string& key, std::wstring& out) const;

    // These two give independent copies.
    bool QueryValue(const std::string& key, JsonValue& out) const;
    bool QueryArray(const std::string& key, std::vector<JsonValue>& out) const;

    // The value must be an object, or null, which becomes one. Members are stored as copies.
    void SetBool(const std::string& key, bool value) { SetValue(key, FromBool(value)); }
    void SetInt(const std::string& key, int value) { SetValue(key, FromInt(value)); }
    void SetUint(const std::string& key, unsigned int value) { SetValue(key, FromUint(value)); }
    void SetDouble(const std::string& key, double value) { SetValue(key, FromDouble(value)); }
    void SetString(const std::string& key, const std::string& value) { SetValue(key, FromString(value)); }
    void SetWstring(const std::string& key, const std::wstring& value) { SetValue(key, FromWstring(value)); }
    void SetValue(const std::string& key, const JsonValue& value);
    void SetArray(const std::string& key, const std::vector<JsonValue>& values);

    /// Gives this handle a copy of its own; other handles keep the old value.
    void SetValue(const JsonValue& value);

    /// Empties an array or an object.
    void Clear();

    /// One line with its line feed; members are sorted.
    std::string ToString() const;
    std::string ToStyledString() const;

    /// Success, and otherwise the parser's message. A failure leaves whatever was built before the error.
    std::pair<bool, std::string> TryParse(const std::string& text);

    /// The stream form is the text as a string. One that does not parse is no error.
    void ReadFromStream(MemoryReader& reader) { TryParse(reader.ReadString()); }
    void WriteToStream(MemoryWriter& writer) const { writer.WriteString(ToString()); }

protected:
    std::shared_ptr<JsonValueImpl> m_impl;

    friend class JsonArray;
};

class JsonArray : public JsonValue
{
public:
    JsonArray();

    /// Shares the value. Throws unless it is an array.
    explicit JsonArray(const JsonValue& value);

    unsigned int Size() const;

    /// A copy of the element. An index beyond the end grows the array with nulls.
    JsonValue At(unsigned int index) const;

    void Append(const JsonValue& value);
};

} // namespace Vek
