#pragma once

#include <Tezzo/String.h>

#include <map>
#include <memory>
#include <vector>

namespace Tezzo
{

/// The values of one section, as texts.
class ConfigFileSectionImpl
{
public:
    explicit ConfigFileSectionImpl(std::string name) : m_name(std::move(name)) {}

    const std::string& GetName() const { return m_name; }
    const std::vector<std::string>& GetValueNames() const { return m_valueNames; }
    bool ContainsValue(const std::string& name) const { return m_values.contains(name); }

    const std::string& GetStringValue(const std::string& name) const;
    void SetStringValue(const std::string& name, const std::string& value);

    /// Throws when the section has the name.
    void AddValue(const std::string& name, const std::string& value);

    /// The section's lines, ending with an empty one.
    std::string ToIniText() const;

private:
    std::string m_name;
    std::map<CainString, std::string> m_values;
    std::vector<std::string> m_valueNames;
};

/// The sections of a file, and how they are loaded and saved.
class ConfigFileImpl
{
public:
    using Section = std::shared_ptr<ConfigFileSectionImpl>;

    ConfigFileImpl() { InsertSection(""); }

    void LoadFromIniFile(const std::string& fileName);
    void SaveToIniFile(const std::string& fileName);
    const std::string& GetFileName() const { return m_fileName; }

    bool ContainsSection(const std::string& name) const { return m_sections.contains(name); }
    std::vector<std::string> GetAllSectionNames() const;
    Section GetSection(const std::string& name) const;

    /// Also makes it the section that loaded values go to.
    Section InsertSection(const std::string& name);

private:
    void Clear() { *this = {}; }
    void LoadLine(const std::string& text);

    std::string m_fileName;
    Section m_currentSection;
    std::map<CainString, Section> m_sections;
    std::vector<Section> m_sectionOrder;
};

} // namespace Tezzo
