#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Tezzo
{

class ConfigFileImpl;
class ConfigFileSectionImpl;

/// A handle on one section of a `ConfigFile`. A getter throws when the value is missing or is not of its type.
class ConstConfigFileSection
{
public:
    explicit ConstConfigFileSection(std::shared_ptr<ConfigFileSectionImpl> impl) : m_impl(std::move(impl)) {}

    bool ContainsValue(const std::string& name) const;

    /// In the order in which they were added.
    void GetAllValueNames(std::vector<std::string>& names) const;

    std::string GetStringValue(const std::string& name) const;
    std::wstring GetWstringValue(const std::string& name) const;

    /// Decimal, or hexadecimal after "0x".
    unsigned int GetUintValue(const std::string& name) const;
    int GetSintValue(const std::string& name) const;
    float GetFloatValue(const std::string& name) const;

    /// A number, "t", "true", "ok", "f" or "false".
    bool GetBoolValue(const std::string& name) const;

protected:
    std::shared_ptr<ConfigFileSectionImpl> m_impl;
};

class ConfigFileSection : public ConstConfigFileSection
{
public:
    using ConstConfigFileSection::ConstConfigFileSection;

    void SetStringValue(const std::string& name, const std::string& value);
    void SetWstringValue(const std::string& name, const std::wstring& value);
    void SetUintValue(const std::string& name, unsigned int value);
    void SetSintValue(const std::string& name, int value);
    void SetFloatValue(const std::string& name, float value);
    void SetBoolValue(const std::string& name, bool value);
};

/// An INI file: "[sections]" of "name = value" lines, with comments after '#' or ';'. Names ignore case, and the
/// values before the first header belong to the section with the empty name. Nothing falls back to a default: every
/// failure throws. Copies share the data, and all of them serve one thread at a time.
class ConfigFile
{
public:
    ConfigFile();
    explicit ConfigFile(const std::string& fileName);

    /// Replaces the content, even when it fails half-way. A name without an extension gets ".ini".
    void LoadFromFile(const std::string& fileName);

    /// Refuses, before it touches the file, content that would not read back the same.
    void SaveToFile(const std::string& fileName) const;

    /// The file last loaded or saved.
    std::string GetFileName() const;

    bool ContainsSection(const std::string& section) const;

    /// In alphabetical order.
    void GetAllSectionNames(std::vector<std::string>& names) const;

    /// Creates the section unless it exists. No other operation creates one.
    ConfigFileSection InsertSection(const std::string& section);
    ConfigFileSection GetSection(const std::string& section);
    ConstConfigFileSection GetSection(const std::string& section) const;

    std::string GetStringValue(const std::string& section, const std::string& name) const;
    std::wstring GetWstringValue(const std::string& section, const std::string& name) const;
    unsigned int GetUintValue(const std::string& section, const std::string& name) const;
    int GetSintValue(const std::string& section, const std::string& name) const;
    float GetFloatValue(const std::string& section, const std::string& name) const;
    bool GetBoolValue(const std::string& section, const std::string& name) const;

    void SetStringValue(const std::string& section, const std::string& name, const std::string& value);
    void SetWstringValue(const std::string& section, const std::string& name, const std::wstring& value);
    void SetUintValue(const std::string& section, const std::string& name, unsigned int value);
    void SetSintValue(const std::string& section, const std::string& name, int value);
    void SetFloatValue(const std::string& section, const std::string& name, float value);
    void SetBoolValue(const std::string& section, const std::string& name, bool value);

private:
    std::shared_ptr<ConfigFileImpl> m_impl;
};

} // namespace Tezzo
