#pragma once

#include <functional>
#include <string>

namespace Kestrin
{

/// LINE, through the Java side. Any thread.
class LineCross
{
public:
    /// A failed sign-in gives its message in place of the token.
    using LoginCallback = std::function<void(bool ok, const std::string& token, const std::string& code)>;

    /// False when the Java side did not take the request. Either way the callback replaces the earlier one and gets
    /// every answer from now on, on a Java thread. It outlives its maker, so it must hold its target weakly.
    static bool StartLineLogin(const std::string& channelId, LoginCallback onLogin);

    static void ShareMsg(const std::string& text, const std::string& link);
};

} // namespace Kestrin
