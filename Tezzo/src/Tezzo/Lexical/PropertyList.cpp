#include <Tezzo/Lexical/PropertyList.h>

#include <Tezzo/Lexical/StringList.h>
#include <Tezzo/Report.h>
#include <Tezzo/String.h>

#include <boost/regex.hpp>

#include <map>

namespace Tezzo::Lexical
{

Property::Property(const std::string& text)
{
    const boost::regex form(R"(\s*(\w+?)\s*=\s*([A-Za-z0-9_!#$%&'*+,./?@\\]+?)\s*)");
    if (boost::smatch match; boost::regex_match(text, match, form))
        *this = Property(match[1], match[2]);
}

std::string Property::ToString() const
{
    return Sprintf("%s=%s", m_name, m_value);
}

class PropertyListImpl
{
public:
    explicit PropertyListImpl(const std::string& text)
    {
        for (const auto& token : StringList(text, ";"))
            if (!AnsiString(token).Trim().empty())
                Add(token);
    }

    const std::map<CainString, std::string>& Properties() const { return m_properties; }

private:
    void Add(const std::string& token)
    {
        const Property property(token);
        if (property.GetName().empty())
            Report::Fail("PropertyListImpl", "Not a valid property")
                .Detail("  token: %s", token)
                .Throw(Exception::INVALID_OPERATION);

        if (!m_properties.emplace(property.GetName(), property.GetValue()).second)
            Report::Fail("PropertyListImpl", "Duplicate property")
                .Detail("  property: %s", property.ToString())
                .Throw(Exception::INVALID_OPERATION);
    }

    std::map<CainString, std::string> m_properties;
};

PropertyList::PropertyList(const std::string& text)
{
    try
    {
        m_impl = std::make_shared<PropertyListImpl>(text);
    }
    catch (...)
    {
        Report::Fail("PropertyList").Detail("  inputString: %s", text).Rethrow();
    }
}

bool PropertyList::HasValue(const std::string& name) const
{
    return m_impl->Properties().contains(name);
}

std::string PropertyList::GetValue(const std::string& name) const
{
    if (!HasValue(name))
        Report::Fail("GetValue", "Property not found").Detail("  name: %s", name).Throw(Exception::INVALID_OPERATION);
    return m_impl->Properties().at(name);
}

ConstEnumerator<Property> PropertyList::GetProperties() const
{
    std::vector<Property> properties;
    for (const auto& [name, value] : m_impl->Properties())
        properties.emplace_back(name, value);
    return Enumerate(std::move(properties));
}

} // namespace Tezzo::Lexical
