#include <Tezzo/Lexical/Amounts.h>

#include <Tezzo/Sprintf.h>

namespace Tezzo::Lexical
{
namespace
{

/// The thresholds are decimal and the divisors binary, so that no number takes four digits.
constexpr struct
{
    std::uint32_t threshold;
    std::uint32_t divisor;
    const char* text;
} UNITS[] = {{1'000'000'000, 1 << 30, " G"}, {1'000'000, 1 << 20, " M"}, {1'000, 1 << 10, " K"}};

} // namespace

std::string BigUint::ToString() const
{
    for (const auto& [threshold, divisor, text] : UNITS)
    {
        if (m_value < threshold)
            continue;
        const float quotient = static_cast<float>(m_value) / static_cast<float>(divisor);
        const bool showsPoint = m_value % divisor != 0 && quotient < 100;
        return Sprintf(showsPoint ? "%#.3g%s" : "%.3g%s", quotient, text);
    }
    return std::to_string(m_value);
}

std::string Currency::ToString() const
{
    auto text = Sprintf("%.6f", m_amount);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.'))
        text.pop_back();
    return text;
}

} // namespace Tezzo::Lexical
