#pragma once

#include <Tezzo/DateTime.h>
#include <Tezzo/Lexical/Calendar.h>

#include <memory>

namespace Tezzo
{

class AlarmImpl;

/// Tells when a recurring schedule is next due, in local time; it wakes nobody. It never changes, so threads may
/// share it.
///
/// The constructors end with the time of day: a text ("7:30"), a `TimeSpan`, or an hour and a minute. It is taken
/// modulo one day, in whole seconds. At exactly a due time, daily and weekly alarms answer that time; monthly and
/// yearly ones the next.
class Alarm
{
public:
    DateTime NextDueTime() const { return NextDueTimeAfter(DateTime::Now()); }
    DateTime NextDueTimeAfter(const DateTime& time) const;

protected:
    explicit Alarm(std::shared_ptr<const AlarmImpl> impl) : m_impl(std::move(impl)) {}

private:
    std::shared_ptr<const AlarmImpl> m_impl;
};

class DailyAlarm : public Alarm
{
public:
    explicit DailyAlarm(const TimeSpan& time);
    explicit DailyAlarm(const std::string& time) : DailyAlarm(TimeSpan::FromString(time)) {}
    DailyAlarm(int hour, int minute) : DailyAlarm(TimeSpan(hour, minute, 0)) {}
};

class WeeklyAlarm : public Alarm
{
public:
    WeeklyAlarm(Weekday weekday, const TimeSpan& time);
    WeeklyAlarm(Weekday weekday, const std::string& time) : WeeklyAlarm(weekday, TimeSpan::FromString(time)) {}
    WeeklyAlarm(Weekday weekday, int hour, int minute) : WeeklyAlarm(weekday, TimeSpan(hour, minute, 0)) {}
};

/// A day that a month lacks means its last. A negative day counts back from the last: -1 is the day before it.
class MonthlyAlarm : public Alarm
{
public:
    MonthlyAlarm(int day, const TimeSpan& time);
    MonthlyAlarm(int day, const std::string& time) : MonthlyAlarm(day, TimeSpan::FromString(time)) {}
    MonthlyAlarm(int day, int hour, int minute) : MonthlyAlarm(day, TimeSpan(hour, minute, 0)) {}
};

/// February 29 means February 28 outside leap years.
class YearlyAlarm : public Alarm
{
public:
    template <class... Time>
    YearlyAlarm(const std::string& dayOfYear, const Time&... time) : YearlyAlarm(Lexical::DayOfYear(dayOfYear), time...)
    {}

    template <class... Time>
    YearlyAlarm(int month, int day, const Time&... time) : YearlyAlarm(Lexical::DayOfYear(month, day), time...)
    {}

private:
    YearlyAlarm(Lexical::DayOfYear date, const TimeSpan& time);
    YearlyAlarm(Lexical::DayOfYear date, const std::string& time) : YearlyAlarm(date, TimeSpan::FromString(time)) {}
    YearlyAlarm(Lexical::DayOfYear date, int hour, int minute) : YearlyAlarm(date, TimeSpan(hour, minute, 0)) {}
};

/// Always answers the latest time there is.
class NeverAlarm : public Alarm
{
public:
    NeverAlarm();
};

} // namespace Tezzo
