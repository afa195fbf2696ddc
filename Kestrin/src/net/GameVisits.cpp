#include <Kestrin/net/GameVisits.h>

#include <Kestrin/net/FindSession.h>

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
    bool IsOver() const { return m_client.use_count() == 1; }

private:
    void OnJoined() override { m_observer.OnJoined(m_client->GetJoinResult()); }
    void OnJoinFailed() override { m_observer.OnJoinFailed(m_client->GetJoinResult()); }
    void OnLeft() override { m_observer.OnLeft(m_client->GetLeaveReason()); }
    void OnCurrencyExchanged(const Vek::ExchangeReply& reply) override { m_observer.OnCurrencyExchanged(reply); }
    void OnCommand(const Vek::Command& command) override { m_observer.OnCommand(command); }
    void OnPassCommand(const Vek::Command& command) override { m_observer.OnPassCommand(command); }

    IGameObserver& m_observer;
    const std::shared_ptr<Vek::IGameClient> m_client;
};

GameVisits::GameVisits(IGameObserver& observer) : m_observer(observer) {}

GameVisits::~GameVisits() = default;

std::shared_ptr<Vek::IGameClient> GameVisits::Begin()
{
    const auto session = FindSession();
    if (!session)
        return nullptr;

    m_current = m_visits.emplace_back(m_observer, *session).GetClient();
    m_visits.remove_if(std::mem_fn(&Visit::IsOver));
    return m_current;
}

void GameVisits::Leave() const
{
    if (m_current)
        m_current->Leave();
}

const std::shared_ptr<Vek::IGameClient>& GameVisits::LeaveToStop()
{
    if (m_current && m_current->IsJoined())
    {
        m_leavingToStop = m_current;
        m_leaveDeadline = Tezzo::Clock::Steady() + LEAVE_LIMIT;
        m_current->Leave();
    }
    else if (m_leavingToStop && !m_leavingToStop->IsLeft() && Tezzo::Clock::Steady() >= m_leaveDeadline)
        m_leavingToStop->EndLeave();
    return m_leavingToStop;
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
