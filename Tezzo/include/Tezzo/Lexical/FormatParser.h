#pragma once

#include <boost/function.hpp>

#include <string>

namespace Tezzo::Lexical
{

/// Expands patterns in which a percent sign and a letter stand for a value.
class FormatParser
{
public:
    /// Gives the text for a letter, or sets `failed` to leave the placeholder as it stands.
    using Callback = boost::function<std::string(char letter, bool& failed)>;

    explicit FormatParser(const Callback& callback);

    /// What replaces a placeholder is not searched again.
    std::string Apply(const std::string& text) const;

private:
    Callback m_callback;
};

} // namespace Tezzo::Lexical
