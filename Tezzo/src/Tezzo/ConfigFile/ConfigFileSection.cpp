/*
 * Gives typed access to the values of a section, which are stored as text. Getters fetch the text
 * and convert it on each call, most of them through Convert(), which turns a failed conversion
 * into a report and an exception. Setters write the number or flag as text and end in
 * SetStringValue(), so the type last written is not remembered.
 */
#include <Tezzo/ConfigFile.h>

#include "ConfigFileImpl.h"

#include <Tezzo/Lexical/NumberToText.h>
#include <Tezzo/Lexical/TextToNumber.h>
#include <Tezzo/Report.h>
#include <Tezzo/Unicode.h>

namespace Tezzo
{
namespace
{

using namespace Lexical;

// Reads a flag from a number or a word. Numbers are tried first: "0" is false and "2" is true. The
// result of Apply() tells whether the text was understood, not what it means: "false" returns true
// with `out` false, while "no" returns false.
struct StringToBoolConverter
{
    bool Apply(bool& out, const CainString& text) const
    {
        int number = 0;
        const bool isNumber = StringToIntegerConverter(10).Apply(number, text);
        out = isNumber ? number != 0 : text == "t" || text == "true" || text == "ok";
        return isNumber || out || text == "f" || text == "false";
    }
};

// T must be named by the caller, as no argument shows it. The default for `where` is evaluated at
// the call, so the exception carries the getter's line and not one in here.
template <class T>
T Convert(const ConfigFileSectionImpl& section, const std::string& name, auto converter, const char* function,
          const char* failure, std::source_location where = std::source_location::current())
{
    const auto& text = section.GetStringValue(name);
    T value{};
    if (!converter.Apply(value, text))
        Report::Fail(function, failure)
            .VerboseDetail("  sectionName: %s, valueName: %s, value: %s", section.GetName(), name, text)
            .Throw(Exception::INVALID_OPERATION, where);
    return value;
}

} // namespace

bool ConstConfigFileSection::ContainsValue(const std::string& name) const
{
    return m_impl->ContainsValue(name);
}

// Replaces the contents of `names`; the order is that in which the values were added.
void ConstConfigFileSection::GetAllValueNames(std::vector<std::string>& names) const
{
    names = m_impl->GetValueNames();
}

std::string ConstConfigFileSection::GetStringValue(const std::string& name) const
{
    return m_impl->GetStringValue(name);
}

std::wstring ConstConfigFileSection::GetWstringValue(const std::string& name) const
{
    return WidenString(GetStringValue(name));
}

unsigned int ConstConfigFileSection::GetUintValue(const std::string& name) const
{
    // The text is fetched once to choose the base and again in Convert(). A missing value already
    // throws here.
    const StringToIntegerConverter converter(CainString(GetStringValue(name)).StartsWith("0x") ? 16 : 10);
    return Convert<unsigned int>(*m_impl, name, converter, __func__, "Value can't be converted into a Uint");
}

int ConstConfigFileSection::GetSintValue(const std::string& name) const
{
    // Base 10 is fixed here; a "0x" prefix selects base 16 for GetUintValue() alone.
    return Convert<int>(*m_impl, name, StringToIntegerConverter(10), __func__, "Value can't be converted into a Sint");
}

float ConstConfigFileSection::GetFloatValue(const std::string& name) const
{
    return Convert<float>(*m_impl, name, StringToFloatingConverter(), __func__,
                          "Value can't be converted into a Float");
}

bool ConstConfigFileSection::GetBoolValue(const std::string& name) const
{
    return Convert<bool>(*m_impl, name, StringToBoolConverter(), __func__, "Value can't be converted into a Bool");
}

void ConfigFileSection::SetStringValue(const std::string& name, const std::string& value)
{
    m_impl->SetStringValue(name, value);
}

void ConfigFileSection::SetWstringValue(const std::string& name, const std::wstring& value)
{
    SetStringValue(name, NarrowString(value));
}

void ConfigFileSection::SetUintValue(const std::string& name, unsigned int value)
{
    // The text is decimal, so a value that was loaded with a "0x" prefix loses that form once it
    // is set.
    SetStringValue(name, IntegerToStringConverter<unsigned int, Dec>().Apply(value));
}

void ConfigFileSection::SetSintValue(const std::string& name, int value)
{
    SetStringValue(name, IntegerToStringConverter<int, Dec>().Apply(value));
}

void ConfigFileSection::SetFloatValue(const std::string& name, float value)
{
    SetStringValue(name, FloatingToStringConverter<float, Dec>().Apply(value));
}

void ConfigFileSection::SetBoolValue(const std::string& name, bool value)
{
    // Both words are among those that StringToBoolConverter accepts, so the flag reads back.
    SetStringValue(name, value ? "true" : "false");
}

} // namespace Tezzo
