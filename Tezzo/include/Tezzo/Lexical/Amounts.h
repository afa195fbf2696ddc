#pragma once

#include <cstdint>
#include <string>

namespace Tezzo::Lexical
{

/// A count that prints with three digits and a unit: "999", "1.50 K", "4.00 G".
class BigUint
{
public:
    explicit BigUint(std::uint32_t value) : m_value(value) {}

    std::string ToString() const;

private:
    std::uint32_t m_value;
};

/// An amount of money that prints with up to six decimals, and none that it doesn't need.
class Currency
{
public:
    explicit Currency(double amount) : m_amount(amount) {}

    std::string ToString() const;

private:
    double m_amount;
};

} // namespace Tezzo::Lexical
