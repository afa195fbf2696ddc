#pragma once

#include <Sandbox/Platform.h>

namespace Sandbox
{

/// The Base server's side of a session: the user's record and balances, the services' states, the list of themes,
/// log-in codes, and games that echo every command and pass command, giving those pass commands that reach scripts
/// their type as their kind before what they carried. Make it with `Platform::Add`, and reach it through
/// `Platform::Run` while clients are connected.
class Lobby
{
public:
    enum Currency : std::uint32_t
    {
        CHIPS = 2,
        GOLD_COINS = 7,
    };

    /// The prize code of gold coins. Unlike the others, it does not end in the currency's number.
    static constexpr char GOLD_COIN_CODE[] = "00060005";

    struct Theme
    {
        std::uint32_t id;
        std::string name;
        std::u16string title;
    };

    struct Account
    {
        std::uint32_t id = 0;
        std::map<std::uint32_t, std::int64_t> balances = {{CHIPS, 10'000'000}, {GOLD_COINS, 0}};
    };

    explicit Lobby(Platform& platform);

    /// Opened at first use.
    Account& GetAccount(const std::string& userName);

    /// Changes a balance of the client's user, and tells the client.
    void Credit(Connection& client, std::uint32_t currency, std::int64_t amount);

    static Frame ServiceState(std::uint8_t service, std::uint8_t state);
    static Frame JoinAnswer(std::uint8_t result, std::uint32_t gameIndex, const Theme& theme);
    /// A leave that is granted names the theme that was left; a rejected one names none.
    static Frame LeaveAnswer(bool isRejected, std::uint32_t gameIndex, const std::string& themeName);

    static inline const std::vector<Theme> DEFAULT_THEMES = {{10001, "Echo", u"Echo Hall"},
                                                             {20001, "Dice", u"Dice Table"}};

    std::vector<Theme> themes = DEFAULT_THEMES;

    /// Reported as available at registration: the message, admin and finance services.
    std::vector<std::uint8_t> services = {1, 2, 5};

private:
    void Register(Connection& client, const Frame&);
    void ListThemes(Connection& client, const Frame&);
    void Join(Connection& client, const Frame& request);
    void Leave(Connection& client, const Frame& request);
    void Exchange(Connection& client, const Frame& request);
    void IssueLoginCode(Connection& client, const Frame& request);
    std::string DescribeUser(const std::string& userName);

    Platform& m_platform;
    std::map<std::string, Account> m_accounts;
    std::map<Connection*, std::map<std::uint32_t, Theme>> m_joined; ///< By game index.
    std::uint32_t m_lastListId = 0;
};

} // namespace Sandbox
