#pragma once

#include <Kestrin/core/Environment.h>
#include <Tezzo/Lexical/TextToNumber.h>
#include <Tezzo/Report.h>

#include <optional>
#include <utility>

namespace Kestrin
{

/// The number in a decimal text, unless it is none or does not fit the type.
template <class Number>
std::optional<Number> ParseDecimal(const std::string& text)
{
    long long number = 0;
    if (!Tezzo::Lexical::StringToIntegerConverter(10).Apply(number, text) || !std::in_range<Number>(number))
        return std::nullopt;
    return static_cast<Number>(number);
}

/// Throws unless the text is a decimal number that fits the type, with a sentence that names it as `what`.
template <class Number>
Number ReadDecimal(const std::string& text, const char* what)
{
    const std::optional<Number> number = ParseDecimal<Number>(text);
    if (!number)
        Tezzo::Report::Fail("ReadDecimal", "Not a number in range")
            .Detail("  %s: %s", what, text)
            .Throw(Tezzo::Sprintf("%s is not a decimal number from %d to %u: \"%s\"", what,
                                  static_cast<long long>(std::numeric_limits<Number>::min()),
                                  static_cast<unsigned long long>(std::numeric_limits<Number>::max()), text)
                       .c_str());
    return *number;
}

/// What a script author is told of a setting that cannot be used: the first problem found, empty while there is none.
class SettingProblem
{
public:
    /// The setting's value, or nothing after it has noted why it cannot be used.
    std::optional<std::string> Text(const char* tag);

    /// The setting's number, or nothing after it has noted why it cannot be used. A value that is no number in the
    /// type's range is named in a warning, once.
    template <class Number>
    std::optional<Number> Decimal(const char* tag)
    {
        const std::optional<std::string> text = Text(tag);
        if (!text)
            return std::nullopt;
        if (const std::optional<Number> number = ParseDecimal<Number>(*text))
            return number;
        NoteWrongValue(tag, *text, "a decimal number", std::numeric_limits<Number>::min(),
                       std::numeric_limits<Number>::max());
        return std::nullopt;
    }

    /// Notes a value that is there but wrong, and names it in a warning, once.
    void NoteWrongValue(const char* tag, const std::string& value, const char* expected);

    bool IsFound() const { return !m_sentence.empty(); }
    const std::string& GetSentence() const { return m_sentence; }

private:
    void NoteWrongValue(const char* tag, const std::string& value, const char* expected, long long least,
                        unsigned long long most);
    void Note(std::string sentence);

    std::string m_sentence;
};

/// A number setting. Throws, after a warning that names the setting, when it is missing or no number of the type.
template <class Number>
Number ReadDecimalSetting(const char* tag)
{
    SettingProblem problem;
    if (const std::optional<Number> number = problem.Decimal<Number>(tag))
        return *number;
    throw Tezzo::Exception("ReadDecimalSetting", problem.GetSentence());
}

} // namespace Kestrin
