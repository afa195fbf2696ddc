#include <Kestrin/core/SettingXML.h>

#include <tinyxml2.h>

namespace Kestrin
{
namespace
{

using tinyxml2::XMLElement;

const XMLElement* FindEnvironment(const tinyxml2::XMLDocument& document, const std::string& name)
{
    const XMLElement* root = document.Error() ? nullptr : document.RootElement();
    const XMLElement* element = root ? root->FirstChildElement() : nullptr;
    while (element && element->Name() != name)
        element = element->NextSiblingElement();
    return element;
}

/// Unlike `GetText`, this does not look behind a leading comment.
const char* LeadingText(const XMLElement& element)
{
    const tinyxml2::XMLNode* first = element.FirstChild();
    return first && first->ToText() ? first->Value() : "";
}

} // namespace

void SettingXML::LoadSetting(const std::string& text, const std::string& environment)
{
    tinyxml2::XMLDocument document;
    document.Parse(text.c_str());
    const XMLElement* selected = FindEnvironment(document, environment);

    const std::lock_guard lock(m_mutex);
    m_values.clear();
    if (!selected)
        return;

    m_environment = environment;
    for (const XMLElement* setting = selected->FirstChildElement(); setting; setting = setting->NextSiblingElement())
        m_values.emplace(setting->Name(), LeadingText(*setting));
}

std::string SettingXML::GetTagData(const std::string& tag) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_values.find(tag);
    return found == m_values.end() ? std::string() : found->second;
}

std::string SettingXML::GetEnvironment() const
{
    const std::lock_guard lock(m_mutex);
    return m_environment;
}

} // namespace Kestrin
