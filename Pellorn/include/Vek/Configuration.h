#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Vek
{

/// One row of the table that declares a section.
struct ConfigTuple
{
    enum Type : std::uint32_t
    {
        // A key without a default can be neither read nor set.
        BOOL = 0,
        UINT = 1,
        SINT = 2,
        FLOAT = 3,
        STRING = 4,
        WSTRING = 5,
        DEFAULT_BOOL = 6,
        DEFAULT_UINT = 7,
        DEFAULT_SINT = 8,
        DEFAULT_FLOAT = 9,
        DEFAULT_STRING = 10,
        DEFAULT_WSTRING = 11,
    };

    Type type;
    const char* name;
    std::uint32_t bits = 0; ///< The default of a flag or a number.
    const char* text = "";
    const wchar_t* wideText = L"";
};

class ConfigSectionImpl;

/// A handle on a named set of tunable values. Names ignore case. A getter throws for an unknown key and for a key of
/// another kind; a setter gives the key its own kind. Any thread.
class ConfigSection
{
public:
    struct Undetermined
    {};

    ConfigSection() = default;
    explicit ConfigSection(std::shared_ptr<ConfigSectionImpl> impl) : m_impl(std::move(impl)) {}

    /// Declares a section without keys.
    ConfigSection(const std::string& name, Undetermined) { Init(name, nullptr, 0); }

    /// Declares a section. `Configuration::GetSection` finds the first one of each name.
    void Init(const std::string& name, const ConfigTuple* rows, std::uint32_t rowCount);

    const std::string& GetName() const;

    bool GetBoolValue(const std::string& name) const;
    std::uint32_t GetUintValue(const std::string& name) const;
    std::int32_t GetSintValue(const std::string& name) const;
    float GetFloatValue(const std::string& name) const;
    std::string GetStringValue(const std::string& name) const;
    std::wstring GetWstringValue(const std::string& name) const;

    void SetBoolValue(const std::string& name, bool value);
    void SetUintValue(const std::string& name, std::uint32_t value);
    void SetSintValue(const std::string& name, std::int32_t value);
    void SetFloatValue(const std::string& name, float value);
    void SetStringValue(const std::string& name, const std::string& value);
    void SetWstringValue(const std::string& name, const std::wstring& value);

private:
    std::shared_ptr<ConfigSectionImpl> m_impl;
};

/// The declared sections. The library's own are in ConfigManager.cpp, and are there from the first call on.
struct Configuration
{
    /// Always throws: this platform has no configuration file.
    static void LoadFromFile(const std::string& path);

    static ConfigSection GetSection(const std::string& name);
};

} // namespace Vek
