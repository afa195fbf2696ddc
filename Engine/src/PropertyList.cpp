#include <Engine/PropertyList.h>

#include <tinyxml2.h>

#include <charconv>

namespace Engine
{
namespace
{

using tinyxml2::XMLElement;

struct TextOfContent
{
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(bool flag) const { return flag ? "true" : "false"; }
    std::string operator()(std::int64_t number) const { return std::to_string(number); }

    std::string operator()(double number) const
    {
        char text[512]; // Room for every double without an exponent.
        return {text, std::to_chars(text, std::end(text), number, std::chars_format::fixed).ptr};
    }

    template <typename Container>
    std::string operator()(const std::shared_ptr<Container>&) const
    {
        return {};
    }
};

bool IsNamed(const XMLElement* element, std::string_view name)
{
    return element && element->Name() == name;
}

/// Comments and CDATA sections split an element's text into several nodes.
std::string TextOf(const XMLElement& element)
{
    std::string text;
    for (const auto* node = element.FirstChild(); node; node = node->NextSibling())
        if (node->ToText())
            text += node->Value();
    return text;
}

template <typename Number>
std::optional<Value> ParseNumber(const XMLElement& element, tinyxml2::XMLError (XMLElement::*query)(Number*) const)
{
    Number number = 0;
    if ((element.*query)(&number) != tinyxml2::XML_SUCCESS)
        return std::nullopt;
    return Value(number);
}

// The XML parser limits the depth of a document, and with it this recursion.
std::optional<Value> ParseValue(const XMLElement* element);

std::optional<ValueMap> ParseDictionary(const XMLElement& dictionary)
{
    ValueMap map;
    for (const auto* key = dictionary.FirstChildElement(); key; key = key->NextSiblingElement()->NextSiblingElement())
    {
        auto value = ParseValue(key->NextSiblingElement());
        if (!IsNamed(key, "key") || !value)
            return std::nullopt;
        map.insert_or_assign(TextOf(*key), std::move(*value));
    }
    return map;
}

std::optional<Value> ParseArray(const XMLElement& array)
{
    ValueList list;
    for (const auto* item = array.FirstChildElement(); item; item = item->NextSiblingElement())
    {
        auto value = ParseValue(item);
        if (!value)
            return std::nullopt;
        list.push_back(std::move(*value));
    }
    return Value(std::move(list));
}

std::optional<Value> ParseValue(const XMLElement* element)
{
    if (IsNamed(element, "string") || IsNamed(element, "date") || IsNamed(element, "data"))
        return Value(TextOf(*element));
    if (IsNamed(element, "true") || IsNamed(element, "false"))
        return Value(IsNamed(element, "true"));
    if (IsNamed(element, "integer"))
        return ParseNumber(*element, &XMLElement::QueryInt64Text);
    if (IsNamed(element, "real"))
        return ParseNumber(*element, &XMLElement::QueryDoubleText);
    if (IsNamed(element, "array"))
        return ParseArray(*element);
    if (IsNamed(element, "dict"))
        if (auto map = ParseDictionary(*element))
            return Value(std::move(*map));
    return std::nullopt;
}

} // namespace

Value::Value(ValueMap map) : m_content(std::make_shared<const ValueMap>(std::move(map))) {}

Value::Value(ValueList list) : m_content(std::make_shared<const ValueList>(std::move(list))) {}

std::string Value::ToText() const
{
    return std::visit(TextOfContent(), m_content);
}

const ValueMap* Value::AsMap() const
{
    const auto* map = std::get_if<SharedMap>(&m_content);
    return map ? map->get() : nullptr;
}

const ValueList* Value::AsList() const
{
    const auto* list = std::get_if<SharedList>(&m_content);
    return list ? list->get() : nullptr;
}

std::optional<ValueMap> ParsePropertyList(std::string_view xml)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
        return std::nullopt;

    const XMLElement* top = document.RootElement();
    if (IsNamed(top, "plist"))
        top = top->FirstChildElement();
    return IsNamed(top, "dict") ? ParseDictionary(*top) : std::nullopt;
}

} // namespace Engine
