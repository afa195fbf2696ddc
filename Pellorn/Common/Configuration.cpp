#include <Vek/Configuration.h>

#include "ConfigManager.h"

#include <Tezzo/Report.h>

namespace Vek
{
namespace
{

using Tezzo::Report;

/// Sessions may still be stopping when the registry is destroyed at exit. They get the defaults.
auto WithRegistry(auto use)
{
    if (auto* manager = ConfigManager::Instance())
        return use(*manager);
    ConfigManager defaults;
    return use(defaults);
}

auto WithValue(ConfigSectionImpl& section, const char* function, const std::string& name, auto use)
{
    try
    {
        const auto lock = section.Lock();
        return use(section.GetValue(name));
    }
    catch (...)
    {
        Report::Fail(function).Detail("  sectionName: %s, valueName: %s", section.GetName(), name).Rethrow();
    }
}

template <class T>
T Get(ConfigSectionImpl& section, const char* function, const std::string& name)
{
    return WithValue(section, function, name, [](const ConfigValue& stored) { return boost::get<T>(stored); });
}

void Set(ConfigSectionImpl& section, const char* function, const std::string& name, const ConfigValue& value)
{
    WithValue(section, function, name, [&](ConfigValue& stored) { stored = value; });
}

} // namespace

void Configuration::LoadFromFile(const std::string&)
{
    constexpr char REASON[] = "Tezzo::IniFileView uses boost::regex and doesn't support GCC";
    throw Tezzo::Exception("LoadFromFile", Tezzo::Sprintf("Not implemented: %s", REASON));
}

ConfigSection Configuration::GetSection(const std::string& name)
{
    try
    {
        return ConfigSection(WithRegistry([&](ConfigManager& registry) { return registry.GetSection(name); }));
    }
    catch (...)
    {
        Report::Fail("GetSection").Detail("  sectionName: %s", name).Rethrow();
    }
}

void ConfigSection::Init(const std::string& name, const ConfigTuple* rows, std::uint32_t rowCount)
{
    try
    {
        m_impl = WithRegistry([&](ConfigManager& registry) { return registry.CreateSection(name, {rows, rowCount}); });
    }
    catch (...)
    {
        Report::Fail("Init", "Create ConfigSection failed").Detail("  sectionName: %s", name).Rethrow();
    }
}

const std::string& ConfigSection::GetName() const
{
    return m_impl->GetName();
}

bool ConfigSection::GetBoolValue(const std::string& name) const
{
    return Get<bool>(*m_impl, __func__, name);
}

std::uint32_t ConfigSection::GetUintValue(const std::string& name) const
{
    return Get<std::uint32_t>(*m_impl, __func__, name);
}

std::int32_t ConfigSection::GetSintValue(const std::string& name) const
{
    return Get<std::int32_t>(*m_impl, __func__, name);
}

float ConfigSection::GetFloatValue(const std::string& name) const
{
    return Get<float>(*m_impl, __func__, name);
}

std::string ConfigSection::GetStringValue(const std::string& name) const
{
    return Get<std::string>(*m_impl, __func__, name);
}

std::wstring ConfigSection::GetWstringValue(const std::string& name) const
{
    return Get<std::wstring>(*m_impl, __func__, name);
}

void ConfigSection::SetBoolValue(const std::string& name, bool value)
{
    Set(*m_impl, __func__, name, value);
}

void ConfigSection::SetUintValue(const std::string& name, std::uint32_t value)
{
    Set(*m_impl, __func__, name, value);
}

void ConfigSection::SetSintValue(const std::string& name, std::int32_t value)
{
    Set(*m_impl, __func__, name, value);
}

void ConfigSection::SetFloatValue(const std::string& name, float value)
{
    Set(*m_impl, __func__, name, value);
}

void ConfigSection::SetStringValue(const std::string& name, const std::string& value)
{
    Set(*m_impl, __func__, name, value);
}

void ConfigSection::SetWstringValue(const std::string& name, const std::wstring& value)
{
    Set(*m_impl, __func__, name, value);
}

} // namespace Vek
