#include <Tezzo/TimeSpan.h>

#include <Tezzo/BoostTime.h>

#include <boost/date_time/posix_time/time_formatters.hpp>
#include <boost/date_time/posix_time/time_parsers.hpp>

namespace Tezzo
{

TimeSpan::TimeSpan(int hours, int minutes, int seconds)
    : TimeSpan(FromBoost(boost::posix_time::time_duration(hours, minutes, seconds)))
{}

TimeSpan TimeSpan::FromString(const std::string& text)
{
    return FromBoost(boost::posix_time::duration_from_string(text));
}

std::string TimeSpan::ToString() const
{
    return boost::posix_time::to_simple_string(ToBoost(*this));
}

TimeSpan TimeSpan::operator+(const TimeSpan& other) const
{
    return FromBoost(ToBoost(*this) + ToBoost(other));
}

TimeSpan TimeSpan::operator-(const TimeSpan& other) const
{
    return FromBoost(ToBoost(*this) - ToBoost(other));
}

} // namespace Tezzo
