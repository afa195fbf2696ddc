/*
 * Does calendar arithmetic by converting to Boost's date and time types and back. Functions that
 * need a calendar date go through CalendarDate(), which checks the range first, and results that
 * are whole days come back through Midnight(). That drops the time of day, so AddMonths() and
 * AddYears() add it again, and special values skip these steps there.
 */
#include <Tezzo/DateTime.h>

#include <Tezzo/BoostTime.h>
#include <Tezzo/Clock.h>
#include <Tezzo/Memory.h>

#include <boost/date_time/c_local_time_adjustor.hpp>
#include <boost/date_time/posix_time/conversion.hpp>

#include <algorithm>

namespace Tezzo
{
namespace
{

namespace Gregorian = boost::gregorian;
using boost::posix_time::ptime;

/// The calendar cuts its numbers to 16 bits before it checks them. A larger one must not wrap into the valid range.
unsigned short Saturate(unsigned int value)
{
    // A month of 65537 would wrap to 1; it becomes 65535 instead, which the month check refuses.
    return static_cast<unsigned short>(std::min<unsigned int>(value, MAX_UINT16));
}

Gregorian::date CalendarDate(const DateTime& time)
{
    if (time < DateTime::Min() || time > DateTime::Max())
        throw Gregorian::bad_year();
    return ToBoost(time).date();
}

DateTime Midnight(const Gregorian::date& date)
{
    return FromBoost(ptime(date));
}

} // namespace

// The time already in `date` is dropped first. A span of 25 hours leads to 01:00 on the next day.
DateTime::DateTime(const DateTime& date, const TimeSpan& timeOfDay) : DateTime(date.Date() + timeOfDay) {}

DateTime DateTime::FromDate(unsigned int year, unsigned int month, unsigned int day)
{
    // One statement each, so that the checks run in this order.
    const Gregorian::greg_year checkedYear(Saturate(year));
    const Gregorian::greg_month checkedMonth(Saturate(month));
    const Gregorian::greg_day checkedDay(Saturate(day));
    // The day is checked against its month only here: 30 February passes the three checks above
    // and throws now.
    return Midnight({checkedYear, checkedMonth, checkedDay});
}

DateTime DateTime::Now()
{
    // Clock::Local() already includes the UTC offset, so counting from 1970 gives local time.
    // Fractions of a second are cut off.
    return FromDate(1970, 1, 1) + std::chrono::floor<std::chrono::seconds>(Clock::Local());
}

DateTime DateTime::Date() const
{
    return IsSpecial() ? *this : *this - TimeOfDay();
}

DateTime DateTime::EndOfMonth() const
{
    // The result is the start of the last day, not its end.
    return Midnight(CalendarDate(*this).end_of_month());
}

TimeSpan DateTime::TimeOfDay() const
{
    return FromBoost(ToBoost(*this).time_of_day());
}

unsigned int DateTime::Year() const
{
    return CalendarDate(*this).year();
}

unsigned int DateTime::Month() const
{
    return CalendarDate(*this).month();
}

unsigned int DateTime::Day() const
{
    return CalendarDate(*this).day();
}

int DateTime::DaysUntilWeekday(unsigned int weekday) const
{
    const Gregorian::greg_weekday checkedWeekday(Saturate(weekday));
    // The count runs from 0 to 6, with Sunday as weekday 0: from a Friday to weekday 1 it is 3,
    // and to the same weekday it is 0.
    return static_cast<int>(Gregorian::days_until_weekday(CalendarDate(*this), checkedWeekday).days());
}

DateTime DateTime::AddDays(int days) const
{
    return *this + std::chrono::days(days);
}

DateTime DateTime::AddMonths(int months) const
{
    // Boost keeps to month ends: 31 January plus one month is the last day of February, and from
    // there one more gives 31 March.
    return IsSpecial() ? *this : Midnight(CalendarDate(*this) + Gregorian::months(months)) + TimeOfDay();
}

DateTime DateTime::AddYears(int years) const
{
    return IsSpecial() ? *this : Midnight(CalendarDate(*this) + Gregorian::years(years)) + TimeOfDay();
}

std::time_t DateTime::ToTimeT() const
{
    std::tm fields = boost::posix_time::to_tm(ToBoost(*this));
    // mktime() takes the fields as local time. to_tm() leaves the daylight-saving flag at -1, so
    // the C library decides it for that date.
    return std::mktime(&fields);
}

DateTime DateTime::ToUniversalTime() const
{
    const ptime universal = boost::posix_time::second_clock::universal_time();
    // Derived from the same clock reading, so the difference is the offset alone, with no time
    // passed between two readings.
    const ptime local = boost::date_time::c_local_adjustor<ptime>::utc_to_local(universal);
    return *this - FromBoost(local - universal);
}

void DateTime::ReadFromStream(MemoryReader& reader)
{
    // Separate statements fix the order of the reads, which function arguments would not. An
    // invalid date throws before *this changes.
    const auto year = reader.ReadUint16();
    const auto month = reader.ReadUint8();
    const auto day = reader.ReadUint8();
    const auto hour = reader.ReadUint8();
    const auto minute = reader.ReadUint8();
    const auto second = reader.ReadUint8();
    *this = FromDate(year, month, day) + TimeSpan(hour, minute, second);
}

DateTime DateTime::operator+(const TimeSpan& span) const
{
    return FromBoost(ToBoost(*this) + ToBoost(span));
}

DateTime DateTime::operator-(const TimeSpan& span) const
{
    return FromBoost(ToBoost(*this) - ToBoost(span));
}

TimeSpan DateTime::operator-(const DateTime& other) const
{
    return FromBoost(ToBoost(*this) - ToBoost(other));
}

} // namespace Tezzo
