#include <Tezzo/Lexical/Calendar.h>

#include <Tezzo/DateTime.h>
#include <Tezzo/Report.h>

#include <boost/regex.hpp>

namespace Tezzo
{
namespace
{

constexpr std::size_t ABBREVIATION_LENGTH = 3;
constexpr unsigned int MONTH_COUNT = 12;
constexpr unsigned int A_LEAP_YEAR = 2000;

constexpr char TIME_FORM[] = "([0-1]?[0-9]|2[0-3]):([0-5][0-9])(?::([0-5][0-9]))?";
constexpr char DAY_FORM[] = "([1-9]|0[1-9]|1[012])[/-]([1-9]|[012][0-9]|3[01])";

/// The number in a group of digits; 0 when the group took no part in the match.
unsigned int Number(const auto& group)
{
    return group.matched ? std::stoul(group.str()) : 0;
}

} // namespace

namespace Lexical
{

WeekdayTable::WeekdayTable()
{
    const std::pair<std::string, WeekdayValue> weekdays[] = {
        {"sunday", SUNDAY},     {"monday", MONDAY}, {"tuesday", TUESDAY},   {"wednesday", WEDNESDAY},
        {"thursday", THURSDAY}, {"friday", FRIDAY}, {"saturday", SATURDAY},
    };
    for (const auto& [name, value] : weekdays)
    {
        m_weekdays.emplace(name.substr(0, ABBREVIATION_LENGTH), value);
        m_weekdays.emplace(name, value);
    }
}

WeekdayValue WeekdayTable::Lookup(const std::string& name) const
{
    if (!Contains(name))
        Report::Fail("Lookup", "Not a weekday").Detail("  string: %s", name).Throw(Exception::INVALID_OPERATION);
    return m_weekdays.at(name);
}

MonthTable::MonthTable()
{
    for (unsigned int month = 1; month <= MONTH_COUNT; ++month)
    {
        std::tm date{};
        date.tm_mday = 1;
        date.tm_mon = static_cast<int>(month) - 1;

        char text[sizeof("Sun Jan  1 00:00:00 1900\n")];
        m_months.Insert({asctime_r(&date, text) + std::strlen("Sun "), ABBREVIATION_LENGTH}, month);
    }
}

TimeOfDay::TimeOfDay(const std::string& text)
{
    boost::smatch match;
    if (!boost::regex_match(text, match, boost::regex(TIME_FORM)))
        Report::Fail("TimeOfDay", "Invalid time string")
            .Detail("  timeString: %s", text)
            .Throw(Exception::INVALID_OPERATION);

    m_hour = Number(match[1]);
    m_minute = Number(match[2]);
    m_second = Number(match[3]);
}

bool TimeOfDay::Validate(const std::string& text)
{
    return boost::regex_match(text, boost::regex(TIME_FORM));
}

DayOfYear::DayOfYear(const std::string& text)
{
    boost::smatch match;
    if (!boost::regex_match(text, match, boost::regex(DAY_FORM)))
        Report::Fail("DayOfYear", "Invalid date string")
            .Detail("  dateString: %s", text)
            .Throw(Exception::INVALID_OPERATION);

    *this = DayOfYear(Number(match[1]), Number(match[2]));
}

DayOfYear::DayOfYear(unsigned int month, unsigned int day) : m_month(month), m_day(day)
{
    if (month > MONTH_COUNT || day > DateTime::FromDate(A_LEAP_YEAR, month, 1).EndOfMonth().Day())
        Report::Fail("DayOfYear", month > MONTH_COUNT ? "Month is out of range" : "Day is out of range")
            .Detail("  month: %u, day: %u", month, day)
            .Throw(Exception::INVALID_ARGUMENT);
}

bool DayOfYear::Validate(const std::string& text)
{
    return boost::regex_match(text, boost::regex(DAY_FORM));
}

} // namespace Lexical

Weekday::Weekday(const std::string& name) : m_value(Lexical::WeekdayTable::Instance()->Lookup(name)) {}

bool Weekday::IsValidName(const std::string& name)
{
    return Lexical::WeekdayTable::Instance()->Contains(name);
}

DateTime DateTime::FromMacro(const char* date, const char* time)
{
    const auto fail = [&](const char* reason, std::source_location where = std::source_location::current()) {
        Report::Fail("FromMacro", reason).Detail("  inputDate: %s", date).Throw(Exception::INVALID_ARGUMENT, where);
    };

    boost::cmatch match;
    if (!boost::regex_search(date, match, boost::regex(R"((\w{3})\s+(\d{1,2})\s+(\d{4}))")))
        fail("Parse date string failed: regex not matched");

    unsigned int month = 0;
    if (!Lexical::MonthTable().Find(match[1], month))
        fail("Parse date string failed: month is invalid");

    const auto midnight = FromDate(Number(match[3]), month, Number(match[2]));
    return midnight + TimeSpan::FromString(time);
}

} // namespace Tezzo
