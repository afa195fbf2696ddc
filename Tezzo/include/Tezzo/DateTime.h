#pragma once

#include <Tezzo/TimeSpan.h>

#include <ctime>

namespace Tezzo
{

class MemoryReader;

/// A local date and time of day in the years 1400 to 9999, counted in microseconds since Julian day 0.
///
/// The calendar and its range errors (all of them std::out_of_range) are Boost.Date_Time's. Arithmetic is not
/// checked: a value outside those years, like a reserved count of TimeSpan, fails at its first calendar query.
class DateTime
{
public:
    /// The latest time there is.
    constexpr DateTime() : m_count(MAX_COUNT) {}

    /// Midnight of `date` plus `timeOfDay`, which may be negative or longer than a day.
    DateTime(const DateTime& date, const TimeSpan& timeOfDay);

    static constexpr DateTime Min() { return DateTime(MIN_COUNT); }
    static constexpr DateTime Max() { return DateTime(MAX_COUNT); }
    static constexpr DateTime FromCount(std::int64_t count) { return DateTime(count); }
    static DateTime FromDate(unsigned int year, unsigned int month, unsigned int day);

    /// From the compiler's `__DATE__` and `__TIME__`.
    static DateTime FromMacro(const char* date, const char* time);

    /// The current local time, in whole seconds.
    static DateTime Now();

    constexpr std::int64_t Count() const { return m_count; }
    constexpr bool IsSpecial() const { return TimeSpan::FromCount(m_count).IsSpecial(); }

    /// Midnight at the start of the day.
    DateTime Date() const;
    /// Midnight at the start of the month's last day.
    DateTime EndOfMonth() const;
    TimeSpan TimeOfDay() const;

    unsigned int Year() const;
    unsigned int Month() const;
    unsigned int Day() const;

    /// 0 to 6 days, to a weekday from 0 (Sunday) to 6.
    int DaysUntilWeekday(unsigned int weekday) const;

    // These keep the time of day. The last day of a month stays the last, and a day that the new month lacks becomes
    // it.
    DateTime AddDays(int days) const;
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    /// "2024-03-05"
    std::string ToDateString() const;
    /// "2024-03-05 07:08:09", with six more digits when there are microseconds.
    std::string ToString() const;
    /// "2024-03-05 07:08"
    std::string ToStringWithoutSecond() const;
    /// Takes the flags of strftime, and %f and %F for the microseconds.
    std::string Format(const std::string& format) const;

    std::time_t ToTimeT() const;
    /// Shifts by the offset that is in force now, not by that of the value's own date.
    DateTime ToUniversalTime() const;

    /// Reads what ToString writes, and some looser forms. Other text is reported and leaves the value as it was.
    bool TryParse(const std::string& text);

    /// Reads a 16-bit year, then month, day, hour, minute and second as one byte each.
    void ReadFromStream(MemoryReader& reader);

    DateTime operator+(const TimeSpan& span) const;
    DateTime operator-(const TimeSpan& span) const;
    TimeSpan operator-(const DateTime& other) const;
    constexpr auto operator<=>(const DateTime&) const = default;

private:
    static constexpr std::int64_t MIN_COUNT = 192'879'360'000'000'000; // 1400-01-01 00:00:00
    static constexpr std::int64_t MAX_COUNT = 464'269'103'999'999'999; // 9999-12-31 23:59:59.999999

    constexpr explicit DateTime(std::int64_t count) : m_count(count) {}

    std::int64_t m_count;
};

} // namespace Tezzo
