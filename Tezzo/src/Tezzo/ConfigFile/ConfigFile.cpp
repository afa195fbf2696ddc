/*
 * Forwards calls to a ConfigFileImpl and adds context to the exceptions that come back. Access to
 * a value by section and name goes through AccessValue(), which finds the section, wraps it in a
 * ConfigFileSection and calls the matching member there, so the conversion rules live in that
 * class. A failure below is thus reported where it arises and once more here, with the arguments
 * of the outer call.
 */
#include <Tezzo/ConfigFile.h>

#include "ConfigFileImpl.h"

#include <Tezzo/Report.h>

namespace Tezzo
{
namespace
{

/// Makes a call. An exception that passes gets one more report, to which `explain` adds the details.
auto WithTrail(const char* function, auto call, auto explain)
{
    try
    {
        // This also serves calls without a result, since a void expression may be returned.
        return call();
    }
    catch (...)
    {
        auto report = Report::Fail(function);
        explain(report);
        // The bare throw passes on the same exception object, so its type and contents survive the
        // extra report.
        throw;
    }
}

/// Calls a getter or a setter of a section.
auto AccessValue(const ConfigFileImpl& file, const char* function, auto accessor, const std::string& section,
                 const std::string& name, const auto&... value)
{
    // `value` is empty for a getter and holds one item for a setter. The section must exist for
    // both: GetSection() throws on an unknown name and does not create it.
    return WithTrail(
        function, [&] { return (ConfigFileSection(file.GetSection(section)).*accessor)(name, value...); },
        [&](Report& report) { report.VerboseDetail("  sectionName: %s, valueName: %s", section, name); });
}

} // namespace

ConfigFile::ConfigFile() : m_impl(std::make_shared<ConfigFileImpl>()) {}

// The delegated constructor makes m_impl before the load needs it. A failed load throws out of
// this constructor.
ConfigFile::ConfigFile(const std::string& fileName) : ConfigFile()
{
    LoadFromFile(fileName);
}

void ConfigFile::LoadFromFile(const std::string& fileName)
{
    // __func__ is passed from outside the lambdas, because inside one it would name the lambda's
    // call operator.
    WithTrail(
        __func__, [&] { m_impl->LoadFromIniFile(fileName); },
        [&](Report& report) { report.Detail("  fileName: %s", fileName); });
}

// The const covers the pointer, not the object behind it: a successful save changes what
// GetFileName() returns.
void ConfigFile::SaveToFile(const std::string& fileName) const
{
    WithTrail(
        __func__, [&] { m_impl->SaveToIniFile(fileName); },
        [&](Report& report) { report.Detail("  fileName: %s", fileName); });
}

std::string ConfigFile::GetFileName() const
{
    return m_impl->GetFileName();
}

bool ConfigFile::ContainsSection(const std::string& section) const
{
    return m_impl->ContainsSection(section);
}

void ConfigFile::GetAllSectionNames(std::vector<std::string>& names) const
{
    // The list is complete before it replaces `names`, so a failure to build it leaves the
    // caller's vector as it was.
    WithTrail(
        __func__, [&] { names = m_impl->GetAllSectionNames(); }, [](Report&) {});
}

// A section that exists already is returned with its values; it is neither emptied nor an error.
ConfigFileSection ConfigFile::InsertSection(const std::string& section)
{
    return WithTrail(
        __func__, [&] { return ConfigFileSection(m_impl->InsertSection(section)); },
        [&](Report& report) { report.Detail("  sectionName: %s", section); });
}

ConfigFileSection ConfigFile::GetSection(const std::string& section)
{
    return WithTrail(
        __func__, [&] { return ConfigFileSection(m_impl->GetSection(section)); },
        [&](Report& report) { report.VerboseDetail("  sectionName: %s", section); });
}

ConstConfigFileSection ConfigFile::GetSection(const std::string& section) const
{
    // The temporary copy is not const, so this picks the other overload instead of calling itself.
    return ConfigFile(*this).GetSection(section);
}

std::string ConfigFile::GetStringValue(const std::string& section, const std::string& name) const
{
    return AccessValue(*m_impl, __func__, &ConfigFileSection::GetStringValue, section, name);
}

std::wstring ConfigFile::GetWstringValue(const std::string& section, const std::string& name) const
{
    return AccessValue(*m_impl, __func__, &ConfigFileSection::GetWstringValue, section, name);
}

unsigned int ConfigFile::GetUintValue(const std::string& section, const std::string& name) const
{
    return AccessValue(*m_impl, __func__, &ConfigFileSection::GetUintValue, section, name);
}

int ConfigFile::GetSintValue(const std::string& section, const std::string& name) const
{
    return AccessValue(*m_impl, __func__, &ConfigFileSection::GetSintValue, section, name);
}

float ConfigFile::GetFloatValue(const std::string& section, const std::string& name) const
{
    return AccessValue(*m_impl, __func__, &ConfigFileSection::GetFloatValue, section, name);
}

bool ConfigFile::GetBoolValue(const std::string& section, const std::string& name) const
{
    return AccessValue(*m_impl, __func__, &ConfigFileSection::GetBoolValue, section, name);
}

// The value need not exist yet, as the section adds a missing one.
void ConfigFile::SetStringValue(const std::string& section, const std::string& name, const std::string& value)
{
    AccessValue(*m_impl, __func__, &ConfigFileSection::SetStringValue, section, name, value);
}

void ConfigFile::SetWstringValue(const std::string& section, const std::string& name, const std::wstring& value)
{
    AccessValue(*m_impl, __func__, &ConfigFileSection::SetWstringValue, section, name, value);
}

void ConfigFile::SetUintValue(const std::string& section, const std::string& name, unsigned int value)
{
    AccessValue(*m_impl, __func__, &ConfigFileSection::SetUintValue, section, name, value);
}

void ConfigFile::SetSintValue(const std::string& section, const std::string& name, int value)
{
    AccessValue(*m_impl, __func__, &ConfigFileSection::SetSintValue, section, name, value);
}

void ConfigFile::SetFloatValue(const std::string& section, const std::string& name, float value)
{
    AccessValue(*m_impl, __func__, &ConfigFileSection::SetFloatValue, section, name, value);
}

// The value is kept as text, so after setting true, GetStringValue() gives "true" for the same
// name.
void ConfigFile::SetBoolValue(const std::string& section, const std::string& name, bool value)
{
    AccessValue(*m_impl, __func__, &ConfigFileSection::SetBoolValue, section, name, value);
}

} // namespace Tezzo
