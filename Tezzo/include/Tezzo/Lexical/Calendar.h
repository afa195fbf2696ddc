#pragma once

#include <Tezzo/Concurrent/ConcurrentMap.h>
#include <Tezzo/Singleton.h>
#include <Tezzo/String.h>
#include <Tezzo/Weekday.h>

#include <map>

namespace Tezzo::Lexical
{

/// English weekday names, whole or cut to three letters, in any case.
class WeekdayTable : public Singleton<WeekdayTable, LONGEVITY_SERVICE>
{
public:
    WeekdayTable();

    /// Throws for a name that is not in the table.
    WeekdayValue Lookup(const std::string& name) const;
    bool Contains(const std::string& name) const { return m_weekdays.contains(name); }

private:
    std::map<CainString, WeekdayValue> m_weekdays;
};

/// The C library's three-letter month names, in any case.
class MonthTable
{
public:
    MonthTable();

    /// Stores 1 to 12, or returns false and leaves `month` as it was.
    bool Find(const std::string& name, unsigned int& month) const { return m_months.Find(name, month); }

private:
    ConcurrentMap<CainString, unsigned int> m_months;
};

/// "7:05" or "07:05:30".
class TimeOfDay
{
public:
    TimeOfDay() = default;
    explicit TimeOfDay(const std::string& text);

    static bool Validate(const std::string& text);

    unsigned int Hour() const { return m_hour; }
    unsigned int Minute() const { return m_minute; }
    unsigned int Second() const { return m_second; }

private:
    unsigned int m_hour = 0;
    unsigned int m_minute = 0;
    unsigned int m_second = 0;
};

/// "12/25" or "02-29": a day that some year has, or day 0 of a month.
class DayOfYear
{
public:
    DayOfYear() = default;
    explicit DayOfYear(const std::string& text);
    DayOfYear(unsigned int month, unsigned int day);

    /// Judges the form only: "2/31" has it.
    static bool Validate(const std::string& text);

    unsigned int Month() const { return m_month; }
    unsigned int Day() const { return m_day; }

private:
    unsigned int m_month = 1;
    unsigned int m_day = 1;
};

} // namespace Tezzo::Lexical
