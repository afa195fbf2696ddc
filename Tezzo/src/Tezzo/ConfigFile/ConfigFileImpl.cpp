/*
 * Holds sections of text values and moves them between memory and an INI file. Loading passes each
 * line through IniLine::Parse() and adds to the current section, which a header line switches;
 * saving joins the text of the sections in the order they were inserted. Sections and values are
 * each kept twice, in a map for look-up and in a vector for order, and both must change together.
 */
#include "ConfigFileImpl.h"

#include "IniLine.h"

#include <Tezzo/File.h>
#include <Tezzo/FileSystem.h>
#include <Tezzo/Report.h>

namespace Tezzo
{

// The reference points into the map: adding other values leaves it valid, and setting this value
// changes the text it refers to.
const std::string& ConfigFileSectionImpl::GetStringValue(const std::string& name) const
{
    if (!ContainsValue(name))
        Report::Fail("GetStringValue", "Value not found")
            .VerboseDetail("  sectionName: %s, valueName: %s", m_name, name)
            .Throw(Exception::INVALID_OPERATION);
    return m_values.at(name);
}

void ConfigFileSectionImpl::SetStringValue(const std::string& name, const std::string& value)
{
    if (ContainsValue(name))
        m_values.at(name) = value;
    else
        AddValue(name, value);
}

void ConfigFileSectionImpl::AddValue(const std::string& name, const std::string& value)
{
    // On a duplicate the first value stays, and the throw comes before the name could enter the
    // list twice.
    if (!m_values.emplace(name, value).second)
        Report::Fail("AddValue", "Duplicated value name")
            .VerboseDetail("  sectionName: %s, valueName: %s", m_name, name)
            .Throw(Exception::INVALID_OPERATION);
    m_valueNames.push_back(name);
}

std::string ConfigFileSectionImpl::ToIniText() const
{
    const auto format = [&](const IniLine& line) {
        const auto text = line.Format();
        // No text comes back for an entry that would be read differently, and one such entry makes
        // the whole save fail.
        if (!text)
            Report::Fail("SaveToIniFile", "Entry would not read back")
                .VerboseDetail("  sectionName: %s, valueName: %s", m_name, line.kind == IniLine::VALUE ? line.name : "")
                .Throw(Exception::INVALID_ARGUMENT);
        return *text + '\n';
    };

    auto text = m_name.empty() ? "" : format({IniLine::HEADER, m_name});
    for (const auto& name : m_valueNames)
        text += format({IniLine::VALUE, name, m_values.at(name)});
    return text + '\n';
}

void ConfigFileImpl::LoadFromIniFile(const std::string& fileName)
{
    // The path is copied before Clear(), which also resets m_fileName, in case `fileName` refers
    // to that member.
    FileSystem::Path path = fileName;
    if (path.GetExtension().empty())
        path = path.AppendExtension(".ini");

    Clear();
    InputFile file(path, File::MODE_READ_TEXT);
    for (unsigned int number = 1; !file.IsEndOfFile(); ++number)
    {
        const auto text = file.ReadLine('\n');
        try
        {
            LoadLine(text);
        }
        catch (...)
        {
            Report::Fail("LoadFromIniFile").VerboseDetail("  line: %u : %s", number, IniLine::Content(text)).Rethrow();
        }
    }
    // Set last, so a failed load leaves no file name, only the lines read up to the failure.
    m_fileName = path;
}

void ConfigFileImpl::LoadLine(const std::string& text)
{
    const auto line = IniLine::Parse(text);
    // A repeated header goes on with the earlier section: [a], [b], [a] gives two sections, and
    // values under both [a] lines land in one.
    if (line.kind == IniLine::HEADER)
        InsertSection(line.name);
    else if (line.kind == IniLine::VALUE)
        m_currentSection->AddValue(line.name, line.value);
    else if (line.kind == IniLine::MALFORMED)
        Report::Fail("LoadFromIniFile", "Syntax error").Throw(Exception::INVALID_OPERATION);
}

void ConfigFileImpl::SaveToIniFile(const std::string& fileName)
{
    std::string text;
    // The whole text is built before the file is opened, so an entry that can't be written leaves
    // the existing file untouched.
    for (const auto& section : m_sectionOrder)
        text += section->ToIniText();

    OutputFile file(fileName, File::MODE_WRITE_TEXT);
    file.WriteText(text);
    file.Close();
    m_fileName = fileName;
}

std::vector<std::string> ConfigFileImpl::GetAllSectionNames() const
{
    std::vector<std::string> names;
    // The names come in the map's order, not in the order of the file.
    for (const auto& [name, section] : m_sections)
        names.push_back(name);
    return names;
}

ConfigFileImpl::Section ConfigFileImpl::GetSection(const std::string& name) const
{
    if (!ContainsSection(name))
        Report::Fail("GetSection", "Section not found")
            .VerboseDetail("  sectionName: %s", name)
            .Throw(Exception::INVALID_OPERATION);
    return m_sections.at(name);
}

ConfigFileImpl::Section ConfigFileImpl::InsertSection(const std::string& name)
{
    // The map and the order list share one section object, so a change through either shows in
    // both.
    if (!ContainsSection(name))
        m_sections.emplace(name, m_sectionOrder.emplace_back(std::make_shared<ConfigFileSectionImpl>(name)));
    return m_currentSection = m_sections.at(name);
}

} // namespace Tezzo
