#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Kestrin
{

/// Facebook, through the Java side. Any thread. A callback replaces the earlier one of its kind and gets every answer
/// from then on, on a Java thread. It outlives its maker, so it must hold its target weakly.
class FacebookCross
{
public:
    using Texts = std::vector<std::string>;
    using LoginCallback = std::function<void(bool ok, const std::string& message, const std::string& code)>;
    /// The lists are of one length, and never empty.
    using FriendsCallback = std::function<void(const Texts& names, const Texts& pictureUrls)>;
    using InviteCallback = std::function<void(int count)>;
    using PostCallback = std::function<void(bool ok)>;

    /// The log-in state when the Java side tells none.
    static constexpr int LOGIN_STATE_UNKNOWN = 3;

    /// False when the Java side did not take the request. The callbacks are stored even then.
    static bool startLogin(LoginCallback onLogin, FriendsCallback onFriends, InviteCallback onInvite);
    /// This platform needs no log-out.
    static void startLogout() {}

    static int getLoginState();
    static std::string getAccessToken();
    static std::string getUserName();
    static std::string getUserId();

    static void SendPurchaseEvent(const std::string& product, const std::string& currency, const std::string& order,
                                  float amount);
    static void SendEvent(const std::string& name, float value);
    static void openPage(const std::string& page);

    /// Answered through the friends callback of the last log-in.
    static void FacebookGetFriends();
    static void PostToFBWall(const std::string& name, const std::string& caption, const std::string& description,
                             const std::string& link, const std::string& picture, PostCallback onPosted);
};

} // namespace Kestrin
