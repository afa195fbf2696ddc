#pragma once

#include <Tezzo/Sprintf.h>
#include <Tezzo/String.h>

namespace Vek
{

template <class Enum>
struct EnumText
{
    Enum value;
    const char* text;
};

template <class Enum, std::size_t N>
std::string TextOf(Enum value, const EnumText<Enum> (&table)[N])
{
    const auto row = std::ranges::find(table, value, &EnumText<Enum>::value);
    return row != std::end(table) ? row->text : Tezzo::Sprintf("%u (unknown value)", value);
}

template <class Enum, std::size_t N>
bool ValueOf(const Tezzo::CainString& text, const EnumText<Enum> (&table)[N], Enum& out)
{
    const auto row = std::ranges::find_if(table, [&](const auto& candidate) { return text == candidate.text; });
    if (row == std::end(table))
        return false;
    out = row->value;
    return true;
}

} // namespace Vek
