#pragma once

#include <Tezzo/Lexical/DottedText.h>

#include <concepts>
#include <limits>

namespace Tezzo::Lexical
{

/// Two decimal numbers with a separator between them, as in "7-9".
template <std::unsigned_integral T, char Separator>
struct IntegerPair
{
    T first = 0;
    bool isFirstOutOfRange = false;
    T second = 0;
    bool isSecondOutOfRange = false;

    /// A number that does not fit fails the parse; it is stored as the largest T, with its flag set.
    bool TryParse(const std::string& text)
    {
        const auto at = text.find(Separator);
        return at != std::string::npos && Read(text.substr(0, at), first, isFirstOutOfRange) &&
               Read(text.substr(at + 1), second, isSecondOutOfRange);
    }

private:
    static bool Read(const std::string& text, T& value, bool& isOutOfRange)
    {
        const auto number = ParseDecimal(text);
        if (!number)
            return false;

        isOutOfRange = *number > std::numeric_limits<T>::max();
        value = isOutOfRange ? std::numeric_limits<T>::max() : static_cast<T>(*number);
        return !isOutOfRange;
    }
};

} // namespace Tezzo::Lexical
