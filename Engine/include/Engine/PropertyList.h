#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Engine
{

class Value;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueList = std::vector<Value>;

/// One value of a property list. It never changes, and copies share its dictionary or array.
class Value
{
public:
    explicit Value(std::string text = {}) : m_content(std::move(text)) {}
    explicit Value(bool flag) : m_content(flag) {}
    explicit Value(std::int64_t number) : m_content(number) {}
    explicit Value(double number) : m_content(number) {}
    explicit Value(ValueMap map);
    explicit Value(ValueList list);
    Value(const char*) = delete; // It would become a boolean.

    /// A number in decimal, a boolean as "true" or "false", a dictionary or an array as the empty text.
    std::string ToText() const;

    /// Null when the value is of another kind.
    const ValueMap* AsMap() const;
    const ValueList* AsList() const;

private:
    using SharedMap = std::shared_ptr<const ValueMap>;
    using SharedList = std::shared_ptr<const ValueList>;

    std::variant<std::string, bool, std::int64_t, double, SharedMap, SharedList> m_content;
};

/// The top dictionary of an XML property list, or nothing when the text is not one. Dates and data are read as their
/// text; of equal keys the last one counts. Any thread.
std::optional<ValueMap> ParsePropertyList(std::string_view xml);

} // namespace Engine
