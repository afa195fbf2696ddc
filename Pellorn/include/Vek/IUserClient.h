#pragma once

#include <Vek/Command.h>
#include <Vek/ConnectParameters.h>
#include <Vek/Types/ServiceEvent.h>
#include <Vek/Types/SessionRecords.h>
#include <Vek/Types/UserRecords.h>

namespace Vek
{

class GooglePlayModel;
class IGameClient;
class IGameClientCallbacks;
class IServiceClientForUser;

/// What the session tells the app, on the session's own threads. The two threads keep no order between them.
class IUserClientCallbacks
{
public:
    virtual ~IUserClientCallbacks() = default;

    // On the socket thread.

    /// The session proposes whether to try again, and after how many milliseconds; the app may change both.
    virtual void OnConnectFailed(bool& reconnect, std::uint32_t& delay) = 0;
    virtual void OnConnected() = 0;
    virtual void OnFoundThemes(const std::vector<ThemeInfo>& themes) = 0;
    virtual void OnReplyWebPage(const std::string& url, WebPageKind kind, bool flag) = 0;
    /// The text is empty when the Base has refused the code.
    virtual void OnReplyLcEncode(const std::string& text, std::uint8_t kind, bool flag) = 0;

    /// The user's record, and every command that the session does not know.
    virtual void OnCommand(const Command& command) = 0;

    // On the worker thread.

    virtual void OnAccessDenied() = 0;
    virtual void OnDisconnected() = 0;
    virtual void OnServiceEvent(const std::shared_ptr<ServiceEvent>& event) = 0;
    virtual void OnReplyCareerStats(const CareerStats& stats) = 0;
};

struct Installation
{
    std::string keyPath;
    std::string installPath;
};

/// The user's session with the platform, good for one log-in. Any thread.
///
/// Releasing the last pointer returns at once, and no callback begins after it; a thread of the session manager then
/// logs out and waits for the session's threads. A service channel holds such a pointer.
class IUserClient
{
public:
    /// How long a log-out waits for the Base to close the link before the session closes it, in milliseconds. Joined
    /// games are left first, for a second at most. Both fit in the host's grace of 5 s.
    static constexpr std::uint32_t LOG_OUT_LIMIT = 2000;

    /// In thread-pool mode the session has no threads: its owner calls `MainProcess` in place of the socket thread,
    /// and the pool stands in for the worker thread.
    static std::shared_ptr<IUserClient> Create(IUserClientCallbacks* callbacks, bool threadPoolMode);

    static bool IsLobbyInstalled();
    static Installation GetInstallation();

    virtual ~IUserClient() = default;

    /// Throws for an empty user name, and when called again.
    virtual void Connect(const ConnectParameters& parameters) = 0;

    /// Logs out in order. Unless the session is connecting or connected, it only traces.
    virtual void Disconnect() = 0;

    /// Ends the session without a word to the server.
    virtual void ForceDisconnect() = 0;

    /// One pass over the connections, from one thread at a time. Only the owner of a session in thread-pool mode calls
    /// it.
    virtual void MainProcess() = 0;

    /// No callback begins from now on, and those on other threads have returned.
    virtual void DetachCallbacks() = 0;

    virtual bool IsUnconnected() const = 0;
    virtual bool IsConnecting() const = 0;
    virtual bool IsConnected() const = 0;
    virtual bool IsDisconnecting() const = 0;
    virtual bool IsDisconnected() const = 0;
    virtual bool IsActive() const = 0;
    virtual bool CanDelete() const = 0;

    virtual ConnectParameters GetConnectParameters() const = 0;
    virtual AccessDenyReason GetAccessDenyReason() const = 0;
    virtual UserDisconnectReason GetDisconnectReason() const = 0;

    /// From 0, the best, to 4.
    virtual std::uint32_t GetNetworkQuality() const = 0;

    virtual UserProfile GetUserProfile() const = 0;
    virtual UserStatus GetUserStatus() const = 0;
    virtual ContestRecharge GetContestRecharge() const = 0;
    virtual UserCurrenciesCredit GetUserCurrenciesCredit() const = 0;
    virtual bool IsAlias() const { return false; }

    std::uint32_t GetAccountId() const { return GetUserProfile().accountId; }
    std::string GetUserName() const { return GetUserProfile().username; }
    std::wstring GetNickname() const { return GetUserProfile().nickname; }

    /// Throws for a currency that the user does not hold.
    virtual std::int64_t GetMoney(CurrencyType type) const = 0;
    virtual bool IsCurrency(const std::string& prizeCode) const = 0;

    /// Gives the last refill result, and tells whether it is one that has not been taken before.
    virtual bool TakeDailyRefillResult(DailyRefillResult& out) = 0;

    // Requests wait, in order, until the session is connected.
    virtual void FindThemes(const std::string& gameName) = 0;
    virtual void QueryCareerStats(const std::string& gameName) = 0;
    virtual void LaunchWebPage(WebPageKind kind, std::uint32_t flags) = 0;
    virtual void QueryLcEncode(std::uint8_t kind, bool flag) = 0;
    virtual void QueryDepositRelativeStats(const std::string& text) = 0;
    virtual void SendCommandToBase(const Command& command) = 0;

    /// Only one game can be joining at a time: the answer goes to the client that was last created or asked to join.
    virtual std::shared_ptr<IGameClient> CreateGameClient(IGameClientCallbacks* callbacks) = 0;

    /// The one channel of the service. It and the session hold each other until `ReleaseAllServiceClients`.
    virtual std::shared_ptr<IServiceClientForUser> CreateServiceClient(ServiceType type) = 0;
    virtual void ReleaseAllServiceClients() = 0;

    /// The one store client. It opens the finance channel, and hears replies until `ReleaseAllServiceClients`.
    virtual std::shared_ptr<GooglePlayModel> RequireGooglePlayModel() = 0;
};

class IUserClientConcealed
{
public:
    /// Releasing a connected session is no longer worth a warning.
    static constexpr std::uint32_t QUIET_RELEASE = 1;

    virtual ~IUserClientConcealed() = default;
    virtual void QuietTrace(std::uint32_t level) = 0;
};

} // namespace Vek
