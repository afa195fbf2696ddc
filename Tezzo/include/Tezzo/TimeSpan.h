#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <limits>
#include <string>

namespace Tezzo
{

/// A signed length of time, counted in microseconds.
///
/// Three counts are reserved, here and in DateTime. Arithmetic treats them by the rules of Boost.Date_Time;
/// comparison treats them as the numbers they are.
class TimeSpan
{
public:
    static constexpr std::int64_t PLUS_INFINITY = std::numeric_limits<std::int64_t>::max();
    static constexpr std::int64_t MINUS_INFINITY = std::numeric_limits<std::int64_t>::min();
    static constexpr std::int64_t NOT_A_DATE_TIME = PLUS_INFINITY - 1;

    constexpr TimeSpan() = default;

    /// From any whole duration of the standard library: `TimeSpan span = 1500ms;`.
    template <class Rep, class Period>
    constexpr TimeSpan(std::chrono::duration<Rep, Period> length) : m_count(std::chrono::microseconds(length).count())
    {}

    /// One negative part makes the whole span negative.
    TimeSpan(int hours, int minutes, int seconds);

    static constexpr TimeSpan FromCount(std::int64_t count) { return std::chrono::microseconds(count); }

    /// Reads "[-]hours:minutes:seconds.fraction", where the later fields may be missing. Throws Boost's errors.
    static TimeSpan FromString(const std::string& text);

    constexpr std::int64_t Count() const { return m_count; }
    constexpr bool IsSpecial() const { return m_count == MINUS_INFINITY || m_count >= NOT_A_DATE_TIME; }

    // The components are truncated toward zero and carry the sign of the span.
    constexpr std::int64_t Hours() const { return TotalSeconds() / 3600; }
    constexpr int Minutes() const { return static_cast<int>(TotalSeconds() / 60 % 60); }
    constexpr int Seconds() const { return static_cast<int>(TotalSeconds() % 60); }
    constexpr int Fraction() const { return static_cast<int>(m_count % std::micro::den); }
    constexpr std::int64_t TotalSeconds() const { return m_count / std::micro::den; }

    /// "07:08:09", with six more digits when there are microseconds.
    std::string ToString() const;

    TimeSpan operator+(const TimeSpan& other) const;
    TimeSpan operator-(const TimeSpan& other) const;
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t m_count = 0;
};

} // namespace Tezzo
