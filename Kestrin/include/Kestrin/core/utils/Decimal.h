#pragma once

#include <Kestrin/core/Environment.h>
#include <Tezzo/Lexical/TextToNumber.h>
#include <Tezzo/Report.h>

#include <utility>

namespace Kestrin
{

/// Throws unless the text is a decimal number that fits the type. `what` names it in the trace.
template <class Number>
Number ReadDecimal(const std::string& text, const char* what)
{
    long long number = 0;
    if (!Tezzo::Lexical::StringToIntegerConverter(10).Apply(number, text) || !std::in_range<Number>(number))
        Tezzo::Report::Fail("ReadDecimal", "Not a number in range")
            .Detail("  %s: %s", what, text)
            .Throw(Tezzo::Exception::INVALID_ARGUMENT);
    return static_cast<Number>(number);
}

template <class Number>
Number ReadDecimalSetting(const char* tag)
{
    return ReadDecimal<Number>(ReadSetting(tag), tag);
}

} // namespace Kestrin
