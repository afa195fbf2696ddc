#pragma once

#include <cstdint>
#include <string>

namespace Tezzo
{

enum WeekdayValue : std::uint16_t
{
    SUNDAY = 0,
    MONDAY = 1,
    TUESDAY = 2,
    WEDNESDAY = 3,
    THURSDAY = 4,
    FRIDAY = 5,
    SATURDAY = 6,
};

class Weekday
{
public:
    /// "Wed" or "wednesday", in any case. Throws for any other text.
    explicit Weekday(const std::string& name);

    static bool IsValidName(const std::string& name);

    WeekdayValue Value() const { return m_value; }

private:
    WeekdayValue m_value;
};

} // namespace Tezzo
