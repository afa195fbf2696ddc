#include <Tezzo/DateTime.h>

#include <Tezzo/BoostTime.h>
#include <Tezzo/Mutex.h>
#include <Tezzo/Report.h>
#include <Tezzo/Singleton.h>
#include <Tezzo/Sprintf.h>

#include <boost/date_time/posix_time/posix_time_io.hpp>
#include <boost/date_time/posix_time/time_parsers.hpp>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string_view>

namespace Tezzo
{
namespace Lexical
{

/// Writes times by free format strings through one stream, which callers on any thread take in turn.
class DateTimeFormatter
{
public:
    DateTimeFormatter() { m_stream.imbue(std::locale(std::locale::classic(), m_facet)); }

    std::string Format(const boost::posix_time::ptime& time, const std::string& format)
    {
        const Mutex::UniqueLock lock(m_mutex);
        m_facet->format(format.c_str());
        m_stream.str("");
        m_stream << time;
        return m_stream.str();
    }

private:
    Mutex m_mutex;
    boost::posix_time::time_facet* m_facet = new boost::posix_time::time_facet; // The stream's locale owns it.
    std::stringstream m_stream;
};

} // namespace Lexical

namespace
{

bool IsDigits(std::string_view field)
{
    return std::ranges::all_of(field, [](char c) { return c >= '0' && c <= '9'; });
}

bool IsLetters(std::string_view field)
{
    return std::ranges::all_of(field, [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

/// Asks `isGood` of each field between the separators, with its number; empty fields do not count.
template <class Check>
bool AreFieldsGood(std::string_view text, std::string_view separators, const Check& isGood)
{
    std::size_t number = 0;
    for (std::size_t begin = 0; begin <= text.size();)
    {
        const std::size_t end = std::min(text.find_first_of(separators, begin), text.size());
        if (end > begin && !isGood(number++, text.substr(begin, end - begin)))
            return false;
        begin = end + 1;
    }
    return true;
}

/// The form that the parser reads: a date of fields split by any of ",-./" (the month may be a name), a blank, and a
/// time of day of fields split by any of "-:,.". The parser converts a field before it looks at its characters, and a
/// field such as "!12345" overflows inside that conversion, so no other character may reach it.
bool HasDateTimeForm(std::string_view text)
{
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return false;

    const auto isDateField = [](std::size_t number, std::string_view field) {
        return IsDigits(field) || (number == 1 && IsLetters(field));
    };
    const auto isTimeField = [](std::size_t, std::string_view field) { return IsDigits(field); };
    return AreFieldsGood(text.substr(0, blank), ",-./", isDateField) &&
           AreFieldsGood(text.substr(blank + 1), "-:,.", isTimeField);
}

std::optional<DateTime> Parse(const std::string& text)
{
    if (!HasDateTimeForm(text))
        return std::nullopt;
    try
    {
        return FromBoost(boost::posix_time::time_from_string(text));
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

} // namespace

std::string DateTime::ToDateString() const
{
    return Sprintf("%4u-%02u-%02u", Year(), Month(), Day());
}

std::string DateTime::ToString() const
{
    return ToDateString() + ' ' + TimeOfDay().ToString();
}

std::string DateTime::ToStringWithoutSecond() const
{
    const TimeSpan time = TimeOfDay();
    return ToDateString() + ' ' + Sprintf("%02u:%02u", time.Hours(), time.Minutes());
}

std::string DateTime::Format(const std::string& format) const
{
    if (auto* shared = Singleton<Lexical::DateTimeFormatter, LONGEVITY_SERVICE>::Instance())
        return shared->Format(ToBoost(*this), format);
    return Lexical::DateTimeFormatter().Format(ToBoost(*this), format); // The process is exiting.
}

bool DateTime::TryParse(const std::string& text)
{
    // The parser sets no limit to the hours, so they can carry a valid date out of the calendar.
    const std::optional<DateTime> parsed = Parse(text);
    if (!parsed || *parsed < Min() || *parsed > Max())
    {
        Report::Fail("TryParse", "time_from_string() throws").Detail("  input: %s", text);
        return false;
    }
    *this = *parsed;
    return true;
}

} // namespace Tezzo
