#pragma once

// Conversions to and from Boost.Date_Time. Its headers are heavy: include this one in source files only.

#include <Tezzo/DateTime.h>

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace Tezzo
{

inline boost::posix_time::ptime ToBoost(const DateTime& time)
{
    return boost::posix_time::ptime::time_rep_type(time.Count());
}

inline boost::posix_time::time_duration ToBoost(const TimeSpan& span)
{
    return ToBoost(DateTime::FromCount(span.Count())) - ToBoost(DateTime::FromCount(0));
}

inline TimeSpan FromBoost(const boost::posix_time::time_duration& duration)
{
    return TimeSpan::FromCount(duration.ticks());
}

inline DateTime FromBoost(const boost::posix_time::ptime& time)
{
    return DateTime::FromCount((time - ToBoost(DateTime::FromCount(0))).ticks());
}

} // namespace Tezzo
