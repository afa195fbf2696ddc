/*
 * Parses and writes single INI lines. Format() checks its own output with Parse(), so a change to
 * the parsing rules also changes which entries can be saved.
 */
#include "IniLine.h"

#include <Tezzo/Sprintf.h>
#include <Tezzo/String.h>

namespace Tezzo
{

std::string IniLine::Content(const std::string& text)
{
    bool isQuoted = false;
    // Comment signs within quotes do not count: a = "x;y" ; note keeps the text up to the second
    // quote.
    const auto comment = std::ranges::find_if(text, [&](char c) {
        isQuoted ^= c == '"';
        return !isQuoted && (c == '#' || c == ';');
    });
    return AnsiString(text.begin(), comment).Trim();
}

IniLine IniLine::Parse(const std::string& text)
{
    const AnsiString content = Content(text);
    if (content.empty())
        return {BLANK};
    if (content.starts_with('[') && content.ends_with(']'))
        return {HEADER, content.Substring(1, content.size() - 2).Trim()};

    const auto equals = content.find('=');
    if (equals == std::string::npos)
        return {MALFORMED};
    // The first equals sign splits, so a = b=c has the value b=c. Trimming before unquoting keeps
    // blanks inside the quotes.
    return {VALUE, content.Substring(0, equals).Trim(),
            content.Substring(equals + 1, std::string::npos).Trim().Unquote('"')};
}

std::optional<std::string> IniLine::Format() const
{
    const auto readsBack = [&](const std::string& text) {
        return text.find('\n') == std::string::npos && Parse(text) == *this;
    };

    auto text = kind == HEADER ? Sprintf("[%s]", name) : Sprintf("%s = %s", name, value);
    // The value a;b would read back as a, so it gets quotes.
    if (kind == VALUE && (value.find(' ') != std::string::npos || !readsBack(text)))
        text = Sprintf("%s = \"%s\"", name, value);
    return readsBack(text) ? std::optional(text) : std::nullopt;
}

} // namespace Tezzo
