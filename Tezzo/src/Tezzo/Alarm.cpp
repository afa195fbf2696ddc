/*
 * Works out when recurring alarms next fall due. The public alarm classes differ in the
 * implementation that their constructors create, and `Alarm` passes its question on to it. The
 * daily implementation finds the first candidate day; the weekly, monthly and yearly ones derive
 * from it and move on from that candidate, the last two through a search by months.
 */
#include <Tezzo/Alarm.h>

#include <Tezzo/Report.h>

namespace Tezzo
{

class AlarmImpl
{
public:
    virtual ~AlarmImpl() = default;
    virtual DateTime NextDueTimeAfter(const DateTime& time) const = 0;
};

namespace
{

constexpr std::chrono::days ONE_DAY(1);

void WarnOfDayZero(const DateTime& time)
{
    const auto text = time.ToString();
    Report::Warning("NextDueTimeAfter", "Day of month is zero ?").Detail("  inputTime: %s", text);
}

/// The first due time after `time`, trying every `step`-th month from `month` on. Days are `MonthlyAlarm`'s.
DateTime FirstDueAfter(const DateTime& time, DateTime month, int step, int day, const TimeSpan& timeOfDay)
{
    for (;; month = month.AddMonths(step))
    {
        const auto last = month.EndOfMonth();
        // A negative day counts back from the month's last day, and a day past the end becomes the
        // last one. In a 30-day month, 31 gives min(31 - 30, 0) = 0, the 30th; 12 gives -18, the
        // 12th; -1 gives the 29th.
        const int fromLast = day < 0 ? day : std::min(day - static_cast<int>(last.Day()), 0);
        // The comparison is strict: a due time equal to `time` is passed over for the next step.
        if (const auto due = last.AddDays(fromLast) + timeOfDay; time < due)
            return due;
    }
}

class DailyAlarmImpl : public AlarmImpl
{
public:
    // Drops fractions of a second and whole days but keeps the sign: 25:00:05 becomes 01:00:05.
    explicit DailyAlarmImpl(const TimeSpan& time) : m_timeOfDay(std::chrono::seconds(time.TotalSeconds()) % ONE_DAY) {}

    DateTime NextDueTimeAfter(const DateTime& time) const override
    {
        auto due = time.Date() + m_timeOfDay;
        // A negative time of day starts on the day before and may take two steps: -01:00:00, asked
        // at 23:30, tries 23:00 yesterday and today, then gives 23:00 tomorrow.
        while (due < time)
            due = due + ONE_DAY;
        return due;
    }

private:
    TimeSpan m_timeOfDay;
};

class WeeklyAlarmImpl : public DailyAlarmImpl
{
public:
    WeeklyAlarmImpl(Weekday weekday, const TimeSpan& time) : DailyAlarmImpl(time), m_weekday(weekday) {}

    DateTime NextDueTimeAfter(const DateTime& time) const override
    {
        // Counting from the daily result leaves today out once its time has passed: for Wednesday
        // 08:00, asked on Wednesday at 09:00, the count begins on Thursday.
        const auto daily = DailyAlarmImpl::NextDueTimeAfter(time);
        return daily.AddDays(daily.DaysUntilWeekday(m_weekday.Value()));
    }

private:
    Weekday m_weekday;
};

class MonthlyAlarmImpl : public DailyAlarmImpl
{
public:
    MonthlyAlarmImpl(int day, const TimeSpan& time) : DailyAlarmImpl(time), m_day(day) {}

    DateTime NextDueTimeAfter(const DateTime& time) const override
    {
        const auto daily = DailyAlarmImpl::NextDueTimeAfter(time);
        if (m_day != 0)
            return FirstDueAfter(time, daily, 1, m_day, daily.TimeOfDay());

        // With day 0 the alarm warns on each call and acts as a daily one.
        WarnOfDayZero(time);
        return daily;
    }

private:
    int m_day;
};

class YearlyAlarmImpl : public DailyAlarmImpl
{
public:
    YearlyAlarmImpl(Lexical::DayOfYear date, const TimeSpan& time) : DailyAlarmImpl(time), m_date(date) {}

    DateTime NextDueTimeAfter(const DateTime& time) const override
    {
        if (m_date.Day() == 0)
            WarnOfDayZero(time);

        const auto daily = DailyAlarmImpl::NextDueTimeAfter(time);
        // Takes the daily result's year, so late on 31 December the search begins in the new year.
        // Steps of 12 months from the 1st stay in the same month, and 29 February becomes the 28th
        // in common years. Day 0 is taken as the 1st.
        const auto month = DateTime::FromDate(daily.Year(), m_date.Month(), 1);
        return FirstDueAfter(time, month, 12, std::max<int>(m_date.Day(), 1), daily.TimeOfDay());
    }

private:
    Lexical::DayOfYear m_date;
};

class NeverAlarmImpl : public AlarmImpl
{
public:
    DateTime NextDueTimeAfter(const DateTime&) const override { return DateTime::Max(); }
};

} // namespace

DateTime Alarm::NextDueTimeAfter(const DateTime& time) const
{
    return m_impl->NextDueTimeAfter(time);
}

DailyAlarm::DailyAlarm(const TimeSpan& time) : Alarm(std::make_shared<DailyAlarmImpl>(time)) {}

WeeklyAlarm::WeeklyAlarm(Weekday weekday, const TimeSpan& time)
    : Alarm(std::make_shared<WeeklyAlarmImpl>(weekday, time))
{}

MonthlyAlarm::MonthlyAlarm(int day, const TimeSpan& time) : Alarm(std::make_shared<MonthlyAlarmImpl>(day, time)) {}

YearlyAlarm::YearlyAlarm(Lexical::DayOfYear date, const TimeSpan& time)
    : Alarm(std::make_shared<YearlyAlarmImpl>(date, time))
{}

NeverAlarm::NeverAlarm() : Alarm(std::make_shared<NeverAlarmImpl>()) {}

} // namespace Tezzo
