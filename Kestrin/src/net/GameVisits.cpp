#include <Kestrin/net/GameVisits.h>

#include <Kestrin/net/FindSession.h>
#include <Tezzo/Report.h>

#include <algorithm>
#include <atomic>
#include <optional>

namespace Kestrin
{

/// The callbacks of one client. It holds the client for as long as that may call them.
class GameVisits::Visit final : public Vek::IGameClientCallbacks
{
public:
    Visit(IGameObserver& observer, Vek::IUserClient& session)
        : m_observer(observer), m_client(session.CreateGameClient(this))
    {}

    ~Visit() override { m_client->DetachCallbacks(); }

    const std::shared_ptr<Vek::IGameClient>& GetClient() const { return m_client; }

    /// Neither the owner nor the session has a use for the client any more.
    bool IsOver() const { return m_client.use_count() == 1 && !IsLeaving(); }

    /// Tells whether the client was joined, and so now waits for the Base to let it go.
    bool Leave()
    {
        const bool isJoined = m_client->IsJoined();
        if (isJoined)
            m_leaveDeadline = Tezzo::Clock::Steady() + LEAVE_LIMIT;
        m_client->Leave();
        return isJoined;
    }

    bool IsLeaving() const { return m_leaveDeadline && !m_client->IsLeft(); }

    /// Starts the bound of a leave that began without `Leave`: one that the server ordered, or one that was asked for
    /// while the game was being joined and that the permit began. Tells whether it did.
    bool WatchLeave()
    {
        const bool isPermitted = m_wasJoined || m_client->GetJoinResult() == Vek::USER_JOIN_GAME_SUCCESS;
        if (m_leaveDeadline || !isPermitted || m_client->IsJoined() || m_client->IsLeft())
            return false;
        m_leaveDeadline = Tezzo::Clock::Steady() + LEAVE_LIMIT;
        return true;
    }

    void EndLeaveIfOverdue() const
    {
        if (IsLeaving() && Tezzo::Clock::Steady() >= *m_leaveDeadline)
            m_client->EndLeave();
    }

private:
    void OnJoined() override
    {
        m_wasJoined = true;
        m_observer.OnJoined(m_client->GetJoinResult());
    }
    void OnJoinFailed() override { m_observer.OnJoinFailed(m_client->GetJoinResult()); }
    void OnLeft() override { m_observer.OnLeft(m_client->GetLeaveReason()); }
    void OnCurrencyExchanged(const Vek::ExchangeReply& reply) override { m_observer.OnCurrencyExchanged(reply); }
    void OnCommand(const Vek::Command& command) override { m_observer.OnCommand(command); }
    void OnPassCommand(const Vek::Command& command) override { m_observer.OnPassCommand(command); }

    IGameObserver& m_observer;
    const std::shared_ptr<Vek::IGameClient> m_client;
    std::atomic<bool> m_wasJoined = false; ///< Set on a thread of the session.
    std::optional<Tezzo::Clock::Duration> m_leaveDeadline;
};

GameVisits::GameVisits(IGameObserver& observer) : m_observer(observer) {}

GameVisits::~GameVisits() = default;

std::shared_ptr<Vek::IGameClient> GameVisits::Begin(const std::string& themeName)
{
    const auto session = FindSession();
    if (!session)
        return nullptr;
    if (m_current && m_current->IsJoining())
    {
        constexpr auto REFUSED = Vek::USER_JOIN_GAME_TEMPORARY_NOT_ALLOW;
        Tezzo::Report::WarningOnce("Join", "A join waits for its permit; another is refused until it ends",
                                   "waiting: " + m_current->GetThemeName())
            .Detail("  themeName: %s, waiting: %s, result: %s", themeName, m_current->GetThemeName(),
                    Vek::Translate(REFUSED));
        m_observer.OnJoinFailed(REFUSED);
        return nullptr;
    }

    m_current = m_visits.emplace_back(m_observer, *session).GetClient();
    m_visits.remove_if(std::mem_fn(&Visit::IsOver));
    return m_current;
}

void GameVisits::Leave()
{
    if (!m_current)
        return;
    if (m_visits.empty())
        return m_current->Leave(); // Detached: nobody is left to hear of the end.

    // The current client is always the last visit.
    if (m_visits.back().Leave())
        m_lastLeaving = m_current;
}

std::shared_ptr<Vek::IGameClient> GameVisits::LeaveToStop()
{
    if (m_current && m_current->IsJoined())
        Leave();
    EndOverdueLeaves();
    return m_lastLeaving;
}

void GameVisits::EndOverdueLeaves()
{
    for (Visit& visit : m_visits)
    {
        if (visit.WatchLeave())
            m_lastLeaving = visit.GetClient();
        visit.EndLeaveIfOverdue();
    }
}

bool GameVisits::IsLeaving() const
{
    return std::ranges::any_of(m_visits, &Visit::IsLeaving);
}

void GameVisits::SendCommand(const Vek::Command& command, bool pass) const
{
    if (m_current)
        m_current->SendCommand(command, pass);
}

void GameVisits::Detach()
{
    m_visits.clear();
}

} // namespace Kestrin
