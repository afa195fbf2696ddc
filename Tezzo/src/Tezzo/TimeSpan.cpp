#include <Tezzo/TimeSpan.h>

#include <Tezzo/BoostTime.h>

#include <boost/date_time/posix_time/time_formatters.hpp>
#include <boost/date_time/posix_time/time_parsers.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include <algorithm>
#include <string_view>

namespace Tezzo
{
namespace
{

/// Boost reads the minutes and the seconds into 16-bit numbers, and its conversion overflows a signed int on a field
/// of more than five characters that holds anything but digits after a sign, such as " 12345". Its fields lie between
/// any of "-:,.", which it drops wherever they stand.
bool HasUnreadableMinutesOrSeconds(std::string_view text)
{
    constexpr std::string_view DELIMITERS = "-:,.";
    constexpr std::size_t SAFE_LENGTH = 5;

    const auto isUnreadable = [](std::string_view field) {
        if (field.size() <= SAFE_LENGTH)
            return false;
        if (field.front() == '+')
            field.remove_prefix(1);
        return !std::ranges::all_of(field, [](char c) { return c >= '0' && c <= '9'; });
    };

    std::size_t at = text.find_first_not_of(DELIMITERS);
    for (int field = 0; field < 3 && at != std::string_view::npos; ++field)
    {
        const std::size_t end = std::min(text.find_first_of(DELIMITERS, at), text.size());
        if (field > 0 && isUnreadable(text.substr(at, end - at)))
            return true;
        at = text.find_first_not_of(DELIMITERS, end);
    }
    return false;
}

} // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds)
    : TimeSpan(FromBoost(boost::posix_time::time_duration(hours, minutes, seconds)))
{}

TimeSpan TimeSpan::FromString(const std::string& text)
{
    if (HasUnreadableMinutesOrSeconds(text))
        throw boost::bad_lexical_cast();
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
